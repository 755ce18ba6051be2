// Native child controls on Win32: SCROLLBAR and COMBOBOX child windows of the program's forms,
// comctl32 tooltips, and the keyboard focus on a child.
//
// The children's notifications (WM_HSCROLL, WM_COMMAND) go to their parent, the form, whose
// window procedure belongs to the backend; they are taken off by subclassing the parent window
// (SetWindowSubclass) the first time it gets a child, so the form's procedure never sees them.
//
// A form's children are made only once one of them is needed, as WaitingChildren decides.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/backend_controls.h"
#include "ui/waiting_children.h"
#include "ui/win32/dpi.h"

namespace ui::win32 {

class Fonts;
class CommonControls;

class Win32Controls final : public ControlServices {
 public:
  // Runs a form-library handler from inside a window procedure: an exception must not cross the
  // system's frames, so the backend keeps it and throws it again after DispatchMessage.
  using Guard = std::function<void(const std::function<void()>& handler)>;

  Win32Controls(HINSTANCE instance, Fonts& fonts, const DpiFunctions& dpi, Guard guard);
  ~Win32Controls() override;
  Win32Controls(const Win32Controls&) = delete;
  Win32Controls& operator=(const Win32Controls&) = delete;

  Handle create_child(WindowHandle parent, ChildKind kind, ChildSink& sink) override;
  void destroy_child(Handle child) override;
  void set_child_bounds(Handle child, const Rect& bounds) override;
  void set_child_visible(Handle child, bool visible) override;
  void set_child_font(Handle child, const FontSpec& font) override;
  void set_tab_stop(Handle child, bool tab_stop) override;
  void set_focus(Handle child) override;
  bool has_focus(Handle child) override;
  void set_scroll_info(Handle bar, int minimum, int maximum, int page, int position) override;
  void set_items(Handle combo, const std::vector<std::string>& items) override;
  void set_selection(Handle combo, int index) override;
  int selection(Handle combo) override;
  void set_tooltip(Handle child, std::string_view text) override;
  Size text_extent(std::string_view text, const FontSpec& font) override;

  // The parent now stands at `dpi` (WM_DPICHANGED): its tooltip writes in the system's status font
  // scaled to that DPI. A tooltip comes with that font at the system's DPI, and one made for a
  // parent at another DPI is given the scaled font as it is made.
  void follow_dpi(HWND parent, int dpi);

 private:
  struct Child {
    HWND parent = nullptr;
    ChildKind kind = ChildKind::scroll_bar;
    ChildSink* sink = nullptr;  // not owned
    int id = 0;                 // the child window's control id
    HWND window = nullptr;      // none until the parent's children are made
    bool has_tool = false;
  };
  // What the subclass keeps of a parent window, once its children are made.
  struct Parent {
    HWND tooltip = nullptr;  // owned: destroyed with the last child or with the parent
  };

  static LRESULT CALLBACK list_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                         DWORD_PTR self);
  static LRESULT CALLBACK parent_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                           DWORD_PTR self);
  LRESULT parent_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  HWND tooltip_of(HWND parent);
  void release_parent(HWND parent);
  void forget_children(HWND parent);
  Child* find(Handle child);
  Child* find_window(HWND window);

  // Makes the windows of every child of `parent` that has none, in the order the children were
  // created. A parent that is gone takes its children with it. False when `child` has no window
  // afterwards.
  bool make_windows(HWND parent, Handle child);
  void make_window(Handle handle, Child& child);
  void apply_font(HWND window, const FontSpec& font);
  void apply_bounds(const Child& child, const Rect& bounds);
  // Makes a drop-down list's closed field `height` pixels high where its font makes it another.
  static void fit_closed_field(HWND combo, int height);
  void apply_tab_stop(HWND window, bool tab_stop);
  void apply_tooltip(Child& child, std::string_view text);
  // Sizes the tooltip's text for its parent's DPI (see follow_dpi).
  void apply_tooltip_font(HWND tooltip, int dpi);
  CommonControls& common();

  HINSTANCE instance_;
  Fonts& fonts_;
  const DpiFunctions& dpi_;
  Guard guard_;
  std::unique_ptr<CommonControls> common_;  // loaded with the first child window
  std::map<Handle, Child> children_;        // keyed by control id, so in creation order
  WaitingChildren waiting_;                 // when the children's windows are made
  std::map<HWND, Parent> parents_;          // the parents whose children have windows
  int next_id_ = 100;                       // child ids clear of IDOK and IDCANCEL
};

}  // namespace ui::win32
