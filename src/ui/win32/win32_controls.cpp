#include "ui/win32/win32_controls.h"

#include <commctrl.h>

#include "ui/win32/backend.h"

namespace ui::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 1;
// Rows of the list that drops down below a drop-down list's field.
constexpr int kDropDownRows = 8;
constexpr int kDropDownRowHeight = 16;

HWND hwnd(Handle handle) { return reinterpret_cast<HWND>(handle); }
Handle handle_of(HWND window) { return reinterpret_cast<Handle>(window); }

bool is_thumb_code(int code) { return code == SB_THUMBTRACK || code == SB_THUMBPOSITION; }

// Wine's drop-down list swallows every Alt key combination (its WM_SYSKEYDOWN returns 0 for all
// but Alt+Up and Alt+Down), so Alt+F4 would never reach the system while the list has the focus.
// The default window procedure turns Alt+F4 into the window's Close command, as on Windows.
bool pass_alt_f4_past_the_list(HWND list, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message != WM_SYSKEYDOWN || wparam != VK_F4) return false;
  result = DefWindowProcA(list, message, wparam, lparam);
  return true;
}

// A screen device context with a font selected, given back when it goes.
class ScreenDc {
 public:
  explicit ScreenDc(HFONT font) : dc_(GetDC(nullptr)), previous_(SelectObject(dc_, font)) {}
  ~ScreenDc() {
    SelectObject(dc_, previous_);
    ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace

Win32Controls::Win32Controls(HINSTANCE instance, Fonts& fonts, Guard guard)
    : instance_(instance), fonts_(fonts), guard_(std::move(guard)) {
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&classes);
}

Win32Controls::~Win32Controls() {
  for (const auto& [child, record] : children_) DestroyWindow(child);
  for (const auto& [parent, record] : parents_) {
    RemoveWindowSubclass(parent, &Win32Controls::parent_procedure, kSubclassId);
    if (record.tooltip != nullptr) DestroyWindow(record.tooltip);
  }
}

Win32Controls::Child* Win32Controls::find(HWND child) {
  const auto it = children_.find(child);
  return it == children_.end() ? nullptr : &it->second;
}

Handle Win32Controls::create_child(WindowHandle parent, ChildKind kind, ChildSink& sink) {
  HWND owner = hwnd(parent);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  const char* window_class = "SCROLLBAR";
  if (kind == ChildKind::scroll_bar) {
    style |= SBS_HORZ;
  } else {
    window_class = "COMBOBOX";
    style |= CBS_DROPDOWNLIST | WS_VSCROLL;
  }
  // A new child goes to the bottom of its siblings' order, which is the order Tab follows.
  HWND child = CreateWindowExA(0, window_class, "", style, 0, 0, 0, 0, owner,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(next_id_++)), instance_, nullptr);
  if (child == nullptr) throw Error("Error creating window");
  if (parents_.find(owner) == parents_.end()) {
    SetWindowSubclass(owner, &Win32Controls::parent_procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    parents_[owner] = {};
  }
  children_[child] = {owner, kind, &sink, false};
  if (kind == ChildKind::combo_box) {
    SetWindowSubclass(child, &Win32Controls::list_procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  }
  return handle_of(child);
}

void Win32Controls::destroy_child(Handle child) {
  HWND window = hwnd(child);
  Child* record = find(window);
  if (record == nullptr) return;
  if (record->has_tool) set_tooltip(child, "");
  children_.erase(window);
  DestroyWindow(window);
}

void Win32Controls::set_child_bounds(Handle child, const Rect& bounds) {
  HWND window = hwnd(child);
  const Child* record = find(window);
  if (record == nullptr) return;
  int height = bounds.height();
  // A drop-down list's window reaches down over its list; the system sizes the field itself.
  if (record->kind == ChildKind::combo_box) height += kDropDownRows * kDropDownRowHeight + 2;
  SetWindowPos(window, nullptr, bounds.left, bounds.top, bounds.width(), height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Controls::set_child_visible(Handle child, bool visible) {
  if (find(hwnd(child)) == nullptr) return;
  ShowWindow(hwnd(child), visible ? SW_SHOWNA : SW_HIDE);
}

void Win32Controls::set_child_font(Handle child, const FontSpec& font) {
  if (find(hwnd(child)) == nullptr) return;
  SendMessageA(hwnd(child), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.get(font)), TRUE);
}

void Win32Controls::set_tab_stop(Handle child, bool tab_stop) {
  if (find(hwnd(child)) == nullptr) return;
  HWND window = hwnd(child);
  LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  style = tab_stop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  SetWindowLongPtrA(window, GWL_STYLE, style);
}

void Win32Controls::set_focus(Handle child) {
  HWND window = hwnd(child);
  const Child* record = find(window);
  if (record == nullptr) return;
  if (GetActiveWindow() == record->parent) SetFocus(window);
}

bool Win32Controls::has_focus(Handle child) { return find(hwnd(child)) != nullptr && GetFocus() == hwnd(child); }

void Win32Controls::set_scroll_info(Handle bar, int minimum, int maximum, int page, int position) {
  if (find(hwnd(bar)) == nullptr) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = minimum;
  info.nMax = maximum;
  info.nPage = static_cast<UINT>(page);
  info.nPos = position;
  SetScrollInfo(hwnd(bar), SB_CTL, &info, TRUE);
}

void Win32Controls::set_items(Handle combo, const std::vector<std::string>& items) {
  if (find(hwnd(combo)) == nullptr) return;
  HWND window = hwnd(combo);
  SendMessageA(window, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items) {
    SendMessageA(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
}

void Win32Controls::set_selection(Handle combo, int index) {
  if (find(hwnd(combo)) == nullptr) return;
  SendMessageA(hwnd(combo), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int Win32Controls::selection(Handle combo) {
  if (find(hwnd(combo)) == nullptr) return -1;
  return static_cast<int>(SendMessageA(hwnd(combo), CB_GETCURSEL, 0, 0));
}

HWND Win32Controls::tooltip_of(HWND parent) {
  Parent& record = parents_[parent];
  if (record.tooltip == nullptr) {
    const DWORD style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX;
    record.tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, instance_, nullptr);
  }
  return record.tooltip;
}

// The tool is the child window itself (TTF_IDISHWND); the tooltip watches the child's mouse
// messages on its own (TTF_SUBCLASS).
void Win32Controls::set_tooltip(Handle child, std::string_view text) {
  HWND window = hwnd(child);
  Child* record = find(window);
  if (record == nullptr) return;
  HWND tooltip = tooltip_of(record->parent);
  if (tooltip == nullptr) return;
  std::string copy(text);
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
  tool.hwnd = record->parent;
  tool.uId = reinterpret_cast<UINT_PTR>(window);
  tool.hinst = instance_;
  tool.lpszText = copy.data();
  if (copy.empty()) {
    if (record->has_tool) SendMessageA(tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    record->has_tool = false;
  } else if (record->has_tool) {
    SendMessageA(tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    record->has_tool = SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
  }
}

Size Win32Controls::text_extent(std::string_view text, const FontSpec& font) {
  ScreenDc dc(fonts_.get(font));
  SIZE extent{};
  GetTextExtentPoint32A(dc.get(), text.data(), static_cast<int>(text.size()), &extent);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc.get(), &metrics);
  return {static_cast<int>(extent.cx), static_cast<int>(metrics.tmHeight)};
}

// --- The parent's messages ----------------------------------------------------------------------

void Win32Controls::release_parent(HWND parent) {
  RemoveWindowSubclass(parent, &Win32Controls::parent_procedure, kSubclassId);
  for (auto it = children_.begin(); it != children_.end();) {
    it = it->second.parent == parent ? children_.erase(it) : std::next(it);
  }
  parents_.erase(parent);
}

LRESULT CALLBACK Win32Controls::list_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                               DWORD_PTR) {
  LRESULT result = 0;
  if (pass_alt_f4_past_the_list(window, message, wparam, lparam, result)) return result;
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, &Win32Controls::list_procedure, kSubclassId);
  return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT CALLBACK Win32Controls::parent_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                                 DWORD_PTR self) {
  return reinterpret_cast<Win32Controls*>(self)->parent_message(window, message, wparam, lparam);
}

LRESULT Win32Controls::parent_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_HSCROLL: {
      HWND bar = reinterpret_cast<HWND>(lparam);
      Child* record = find(bar);
      if (record == nullptr || record->kind != ChildKind::scroll_bar) break;
      const int code = LOWORD(wparam);
      if (code < SB_LINELEFT || code > SB_ENDSCROLL) return 0;
      // The thumb's position comes from the scroll bar itself: the message carries only 16 bits.
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_POS | SIF_TRACKPOS;
      GetScrollInfo(bar, SB_CTL, &info);
      const int position = is_thumb_code(code) ? info.nTrackPos : info.nPos;
      ChildSink* sink = record->sink;
      guard_([&] { sink->scroll_event(static_cast<ScrollCode>(code), position); });
      return 0;
    }
    case WM_COMMAND: {
      HWND control = reinterpret_cast<HWND>(lparam);
      if (control == nullptr) {
        // Enter and Escape: the dialog manager looks for a default or a cancel button; the forms
        // have neither, so nothing happens.
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) return 0;
        break;
      }
      Child* record = find(control);
      if (record == nullptr) break;
      if (record->kind == ChildKind::combo_box && HIWORD(wparam) == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
        ChildSink* sink = record->sink;
        guard_([&] { sink->selection_change_event(index); });
      }
      return 0;
    }
    case WM_NCDESTROY: {
      parents_[window].tooltip = nullptr;  // an owned popup: the system destroys it with its owner
      release_parent(window);
      return DefSubclassProc(window, message, wparam, lparam);
    }
    default:
      break;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace ui::win32
