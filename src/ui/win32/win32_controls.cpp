/*
 * Creates and drives the scroll bars, drop-down lists and tooltips that sit on form windows. A
 * child starts as a record under a handle, and what it is told is kept in `waiting_` until its
 * window is needed; make_windows then creates the parent's waiting children together and replays
 * it to them. From then on the setters send straight to the control. The parent window is
 * subclassed before its waiting children are made, so that their notifications come back through
 * parent_message and reach the child's sink inside `guard_`. When the parent is destroyed, its
 * records go with it.
 */
#include "ui/win32/win32_controls.h"

#include <commctrl.h>

#include "ui/dialog_keys.h"
#include "ui/tooltip_calls.h"
#include "ui/win32/backend.h"

namespace ui::win32 {

namespace {

// A subclass is known by its procedure and this id together, so removing it takes the same pair;
// lists and parents can share the id because their procedures differ.
constexpr UINT_PTR kSubclassId = 1;

HWND hwnd(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }
WindowHandle handle_of(HWND window) { return reinterpret_cast<WindowHandle>(window); }

bool is_thumb_code(int code) { return code == SB_THUMBTRACK || code == SB_THUMBPOSITION; }

// Wine's drop-down list swallows every Alt key combination (its WM_SYSKEYDOWN returns 0 for all
// but Alt+Up and Alt+Down), so Alt+F4 would never reach the system while the list has the focus.
// The default window procedure turns Alt+F4 into the window's Close command, as on Windows.
bool pass_alt_f4_past_the_list(HWND list, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message != WM_SYSKEYDOWN || wparam != VK_F4) return false;
  // Calling the default procedure directly skips the list's own class procedure, which
  // DefSubclassProc would still reach.
  result = DefWindowProcA(list, message, wparam, lparam);
  return true;
}

// A screen device context with a font selected, given back when it goes.
class ScreenDc {
 public:
  explicit ScreenDc(HFONT font) : dc_(GetDC(nullptr)), previous_(SelectObject(dc_, font)) {}
  ~ScreenDc() {
    // The font belongs to the Fonts cache and outlives this object, so it is only deselected,
    // before the context goes back.
    SelectObject(dc_, previous_);
    ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC get() const { return dc_; }

 private:
  // Declared before `previous_`, and so initialized first: selecting the font needs the context.
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace

// comctl32, loaded with the first child window: the tooltip class and the subclassing of windows.
class CommonControls {
 public:
  CommonControls() : module_(LoadLibraryA("comctl32.dll")) {
    if (module_ == nullptr) throw Error("Error creating window");
    set_window_subclass = function<decltype(&::SetWindowSubclass)>("SetWindowSubclass");
    remove_window_subclass = function<decltype(&::RemoveWindowSubclass)>("RemoveWindowSubclass");
    def_subclass_proc = function<decltype(&::DefSubclassProc)>("DefSubclassProc");
    const auto init = function<decltype(&::InitCommonControlsEx)>("InitCommonControlsEx");
    if (set_window_subclass == nullptr || remove_window_subclass == nullptr || def_subclass_proc == nullptr ||
        init == nullptr) {
      // A constructor that throws gets no destructor call, so the library is given back here.
      FreeLibrary(module_);
      throw Error("Error creating window");
    }
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof classes;
    // This set includes the tooltip class, which tooltip_of creates its windows from.
    classes.dwICC = ICC_WIN95_CLASSES;
    init(&classes);
  }
  // The function pointers below are dead after this, so no window may still be subclassed through
  // them.
  ~CommonControls() { FreeLibrary(module_); }
  CommonControls(const CommonControls&) = delete;
  CommonControls& operator=(const CommonControls&) = delete;

  decltype(&::SetWindowSubclass) set_window_subclass = nullptr;
  decltype(&::RemoveWindowSubclass) remove_window_subclass = nullptr;
  decltype(&::DefSubclassProc) def_subclass_proc = nullptr;

 private:
  // A name the library doesn't export comes back as null through both casts; the constructor
  // checks for that.
  template <class Function>
  Function function(const char* name) {
    // Through a function type without parameters, which any function pointer may be cast to.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
  }

  HMODULE module_;
};

Win32Controls::Win32Controls(HINSTANCE instance, Fonts& fonts, const DpiFunctions& dpi, Guard guard)
    : instance_(instance), fonts_(fonts), dpi_(dpi), guard_(std::move(guard)) {}

// The children go first, while the library their subclass procedure calls is still loaded. Parents
// may live on, so each loses its subclass; otherwise its next message would be sent to a destroyed
// object.
Win32Controls::~Win32Controls() {
  for (const auto& [handle, record] : children_) {
    if (record.window != nullptr) DestroyWindow(record.window);
  }
  for (const auto& [parent, record] : parents_) {
    // `common_` is set whenever there is a parent entry, because make_windows loads the library
    // before it adds one.
    common_->remove_window_subclass(parent, &Win32Controls::parent_procedure, kSubclassId);
    if (record.tooltip != nullptr) DestroyWindow(record.tooltip);
  }
}

CommonControls& Win32Controls::common() {
  if (common_ == nullptr) common_ = std::make_unique<CommonControls>();
  return *common_;
}

Win32Controls::Child* Win32Controls::find(Handle child) {
  const auto it = children_.find(child);
  return it == children_.end() ? nullptr : &it->second;
}

Win32Controls::Child* Win32Controls::find_window(HWND window) {
  // Children still waiting have a null window, so a null argument would otherwise match the first
  // of them.
  if (window == nullptr) return nullptr;
  for (auto& [handle, record] : children_) {
    if (record.window == window) return &record;
  }
  return nullptr;
}

// The handle and the control id are the same number, taken from one counter that only goes up, so
// a destroyed child's handle is not given out again. The window is made here only if `waiting_`
// says so; otherwise it comes with make_windows.
Handle Win32Controls::create_child(WindowHandle parent, ChildKind kind, ChildSink& sink) {
  const Handle handle = static_cast<Handle>(next_id_);
  Child& record = children_[handle] = {hwnd(parent), kind, &sink, next_id_++, nullptr, false};
  if (waiting_.add(handle, parent)) make_window(handle, record);
  return handle;
}

// Drops the records only. The system destroys child windows along with their parent, so no
// DestroyWindow is needed.
void Win32Controls::forget_children(HWND parent) {
  for (auto it = children_.begin(); it != children_.end();) {
    it = it->second.parent == parent ? children_.erase(it) : std::next(it);
  }
  waiting_.remove_parent(handle_of(parent));
}

// Makes the windows of all the parent's waiting children, not just the one asked for, so that they
// are created in one sequence. The result says whether `child` has a window now. When the parent
// is gone, its records are erased, and pointers from find() are no longer valid.
bool Win32Controls::make_windows(HWND parent, Handle child) {
  if (!IsWindow(parent)) {
    forget_children(parent);
    return false;
  }
  if (parents_.find(parent) == parents_.end()) {
    // Done once for each parent, with the entry in `parents_` as the mark, and before the children
    // exist, so that their first notifications already pass through parent_procedure.
    common().set_window_subclass(parent, &Win32Controls::parent_procedure, kSubclassId,
                                 reinterpret_cast<DWORD_PTR>(this));
    parents_[parent] = {};
  }
  // at() throws for an unknown handle, so `waiting_` and `children_` have to be kept in step
  // wherever a child is removed.
  for (const Handle handle : waiting_.open(handle_of(parent))) make_window(handle, children_.at(handle));
  const Child* record = find(child);
  return record != nullptr && record->window != nullptr;
}

// The window gets what the child was told, in the order a child made at once is told it.
void Win32Controls::make_window(Handle handle, Child& child) {
  // Without WS_VISIBLE and with zero size, the window stays unseen until the replay gives it its
  // bounds and shows it.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  const char* window_class = "SCROLLBAR";
  if (child.kind == ChildKind::scroll_bar) {
    style |= SBS_HORZ;
  } else {
    window_class = "COMBOBOX";
    style |= CBS_DROPDOWNLIST | WS_VSCROLL;
  }
  CommonControls& library = common();
  // A new child goes to the bottom of its siblings' order, which is the order Tab follows.
  HWND window = CreateWindowExA(0, window_class, "", style, 0, 0, 0, 0, child.parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(child.id)), instance_, nullptr);
  if (window == nullptr) throw Error("Error creating window");
  // Has to be set before the replay, which calls back into this object and needs the window to
  // send to.
  child.window = window;
  if (child.kind == ChildKind::combo_box) {
    library.set_window_subclass(window, &Win32Controls::list_procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  }
  waiting_.replay(handle, *this);
}

void Win32Controls::destroy_child(Handle child) {
  Child* record = find(child);
  if (record == nullptr) return;
  // Kept in a local because the record is erased before the window is destroyed.
  HWND window = record->window;
  // The tooltip knows its tool by the child's window handle, so the tool is removed while that
  // window still exists.
  if (window != nullptr && record->has_tool) apply_tooltip(*record, "");
  // With the record gone first, a notification sent during DestroyWindow finds no child, and the
  // sink is not called.
  children_.erase(child);
  waiting_.remove(child);
  if (window != nullptr) DestroyWindow(window);
}

void Win32Controls::apply_bounds(const Child& child, const Rect& bounds) {
  // A drop-down list's window height includes the opened list, so it is computed from the closed
  // field's height; fit_closed_field then corrects the field itself.
  const int height = child.kind == ChildKind::combo_box ? drop_down_window_height(bounds.height()) : bounds.height();
  // SWP_NOZORDER keeps the place among the siblings, and with it the Tab order.
  SetWindowPos(child.window, nullptr, bounds.left, bounds.top, bounds.width(), height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (child.kind == ChildKind::combo_box) fit_closed_field(child.window, bounds.height());
}

// A drop-down list sizes its closed field from its font: with the dialog's font at 96 dpi that is
// the height the design asks for, and nothing is changed. A font scaled to another DPI gives a
// field a few pixels off the design scaled; the selection field's item height takes up the
// difference (CB_SETITEMHEIGHT of item -1), so the field is as high as it was asked to be. The
// field's borders may follow the item's height too, so the difference is measured again after
// each step, a few steps at most.
void Win32Controls::fit_closed_field(HWND combo, int height) {
  constexpr int kSteps = 4;
  for (int step = 0; step < kSteps; ++step) {
    RECT closed{};
    GetWindowRect(combo, &closed);
    const int difference = height - static_cast<int>(closed.bottom - closed.top);
    if (difference == 0) return;
    const LRESULT item = SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    // Stops when the height can't be read, or when the change would leave an item height of zero
    // or less.
    if (item == CB_ERR || item + difference <= 0) return;
    // Goes half the way, rounded away from zero so that each step moves by at least 1. If the
    // borders don't change, a field 3 pixels too low gets 2, then 1, and the third pass finds no
    // difference; one 3 pixels too high gets -2, then -1.
    const LRESULT wanted = item + (difference > 0 ? (difference + 1) / 2 : (difference - 1) / 2);
    SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted);
  }
}

void Win32Controls::set_child_bounds(Handle child, const Rect& bounds) {
  Child* record = find(child);
  // `waiting_` sees each call first, and its answer decides whether the window is told now. The
  // other setters go through the same gate, so a new one must too, or it would send to a null
  // window.
  if (record == nullptr || !waiting_.bounds(child, bounds)) return;
  apply_bounds(*record, bounds);
}

void Win32Controls::set_child_visible(Handle child, bool visible) {
  Child* record = find(child);
  if (record == nullptr) return;
  const WaitingChildren::Visibility visibility = waiting_.visible(child, visible);
  // Showing a child is what can bring about the windows of the whole parent, as `waiting_`
  // decides.
  if (visibility.make_windows) make_windows(record->parent, child);
  // SW_SHOWNA shows the control without activating it, so the focus stays where it is.
  if (visibility.now) ShowWindow(record->window, visible ? SW_SHOWNA : SW_HIDE);
}

void Win32Controls::apply_font(HWND window, const FontSpec& font) {
  // WM_SETFONT doesn't hand over the font: the control only uses the handle, and the cache has to
  // keep it for as long as the control lives.
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.get(font)), TRUE);
}

void Win32Controls::set_child_font(Handle child, const FontSpec& font) {
  Child* record = find(child);
  if (record == nullptr || !waiting_.font(child, font)) return;
  apply_font(record->window, font);
}

void Win32Controls::apply_tab_stop(HWND window, bool tab_stop) {
  LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  // Only this one bit changes. The dialog manager reads the style when Tab is pressed, so the new
  // value needs no repaint or repositioning.
  style = tab_stop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  SetWindowLongPtrA(window, GWL_STYLE, style);
}

void Win32Controls::set_tab_stop(Handle child, bool tab_stop) {
  Child* record = find(child);
  if (record == nullptr || !waiting_.tab_stop(child, tab_stop)) return;
  apply_tab_stop(record->window, tab_stop);
}

void Win32Controls::set_focus(Handle child) {
  Child* record = find(child);
  if (record == nullptr) return;
  if (record->window == nullptr && !make_windows(record->parent, child)) return;
  // Looked up again, because making the windows runs other code that may have changed the records.
  record = find(child);
  // SetFocus would also activate the child's parent, so the focus moves only when that form is
  // already the active window.
  if (GetActiveWindow() == record->parent) SetFocus(record->window);
}

bool Win32Controls::has_focus(Handle child) {
  const Child* record = find(child);
  // GetFocus returns null when no window of this thread has the focus; without the check before
  // it, a waiting child would then count as focused.
  return record != nullptr && record->window != nullptr && GetFocus() == record->window;
}

void Win32Controls::set_scroll_info(Handle bar, int minimum, int maximum, int page, int position) {
  Child* record = find(bar);
  if (record == nullptr || !waiting_.scroll_info(bar, minimum, maximum, page, position)) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = minimum;
  info.nMax = maximum;
  // The page shortens the reachable range: with 0 to 100 and a page of 10, the thumb stops at 91.
  info.nPage = static_cast<UINT>(page);
  info.nPos = position;
  SetScrollInfo(record->window, SB_CTL, &info, TRUE);
}

void Win32Controls::set_items(Handle combo, const std::vector<std::string>& items) {
  Child* record = find(combo);
  if (record == nullptr || !waiting_.items(combo, items)) return;
  // Emptying the list also clears its selection, so the selection has to be set again after the
  // items.
  SendMessageA(record->window, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items) {
    SendMessageA(record->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
}

void Win32Controls::set_selection(Handle combo, int index) {
  Child* record = find(combo);
  if (record == nullptr || !waiting_.selection(combo, index)) return;
  // An index of -1 clears the selection. The message causes no CBN_SELCHANGE, so the sink hears
  // only of the user's choices, not of this call.
  SendMessageA(record->window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// The list itself knows what a run of selections comes to, so it is asked.
int Win32Controls::selection(Handle combo) {
  Child* record = find(combo);
  if (record == nullptr) return -1;
  // A waiting list has nothing to ask, so its window is made first. An unknown child or a lost
  // parent gives -1, the same value as CB_ERR, which the list returns when nothing is selected.
  if (record->window == nullptr && !make_windows(record->parent, combo)) return -1;
  return static_cast<int>(SendMessageA(find(combo)->window, CB_GETCURSEL, 0, 0));
}

// Each parent has one tooltip window for all its children, made when first needed. If creation
// fails, the entry stays null, and the next call tries again.
HWND Win32Controls::tooltip_of(HWND parent) {
  Parent& record = parents_[parent];
  if (record.tooltip == nullptr) {
    const DWORD style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX;
    record.tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, instance_, nullptr);
    // The tooltip's own font already fits the system's DPI, so it is replaced only for a window at
    // another one.
    if (const int dpi = dpi_.window_dpi(parent); record.tooltip != nullptr && dpi != dpi_.system_dpi()) {
      apply_tooltip_font(record.tooltip, dpi);
    }
  }
  return record.tooltip;
}

// A parent without a tooltip needs nothing here: tooltip_of reads the window's DPI when it makes
// one.
void Win32Controls::follow_dpi(HWND parent, int dpi) {
  const auto it = parents_.find(parent);
  if (it != parents_.end() && it->second.tooltip != nullptr) apply_tooltip_font(it->second.tooltip, dpi);
}

void Win32Controls::apply_tooltip_font(HWND tooltip, int dpi) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return;
  const LOGFONTA& status = metrics.lfStatusFont;
  // The metrics are for the system's DPI, so the height is scaled from there: -12 at 96 becomes
  // -18 at 144. The sign is kept, and with it the meaning of a character height.
  const FontSpec font{status.lfFaceName, MulDiv(status.lfHeight, dpi, dpi_.system_dpi()), kWindowText};
  SendMessageA(tooltip, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.get(font)), TRUE);
}

// The tool is the child window itself (TTF_IDISHWND); the tooltip watches the child's mouse
// messages on its own (TTF_SUBCLASS).
void Win32Controls::apply_tooltip(Child& child, std::string_view text) {
  HWND tooltip = tooltip_of(child.parent);
  if (tooltip == nullptr) return;
  // The structure wants a writable, terminated string, and a string_view need not end in a null;
  // the copy lives until the messages below have returned.
  std::string copy(text);
  TOOLINFOA tool{};
  // The size without the structure's last, later member; comctl32 before version 6 refuses the
  // larger one.
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
  tool.hwnd = child.parent;
  tool.uId = reinterpret_cast<UINT_PTR>(child.window);
  tool.hinst = instance_;
  tool.lpszText = copy.data();
  switch (tooltip_call(child.has_tool, copy)) {
    case TooltipCall::none:
      break;
    case TooltipCall::add_tool:
      // Taken from the tooltip's answer, so that after a failed add the next text tries to add the
      // tool again instead of updating one that isn't there.
      child.has_tool = SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
      break;
    case TooltipCall::update_text:
      SendMessageA(tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
      break;
    case TooltipCall::remove_tool:
      SendMessageA(tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
      child.has_tool = false;
      break;
  }
}

void Win32Controls::set_tooltip(Handle child, std::string_view text) {
  Child* record = find(child);
  if (record == nullptr || !waiting_.tooltip(child, text)) return;
  apply_tooltip(*record, text);
}

Size Win32Controls::text_extent(std::string_view text, const FontSpec& font) {
  ScreenDc dc(fonts_.get(font));
  SIZE extent{};
  GetTextExtentPoint32A(dc.get(), text.data(), static_cast<int>(text.size()), &extent);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc.get(), &metrics);
  // The height is the font's, not the text's, so an empty string still measures one line high.
  return {static_cast<int>(extent.cx), static_cast<int>(metrics.tmHeight)};
}

// --- The parent's messages ----------------------------------------------------------------------

void Win32Controls::release_parent(HWND parent) {
  common_->remove_window_subclass(parent, &Win32Controls::parent_procedure, kSubclassId);
  forget_children(parent);
  parents_.erase(parent);
}

LRESULT CALLBACK Win32Controls::list_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                               DWORD_PTR self) {
  LRESULT result = 0;
  if (pass_alt_f4_past_the_list(window, message, wparam, lparam, result)) return result;
  const CommonControls& library = *reinterpret_cast<Win32Controls*>(self)->common_;
  // WM_NCDESTROY is the last message a window gets, so the subclass is removed here; the message
  // itself is still passed on below.
  if (message == WM_NCDESTROY) library.remove_window_subclass(window, &Win32Controls::list_procedure, kSubclassId);
  return library.def_subclass_proc(window, message, wparam, lparam);
}

LRESULT CALLBACK Win32Controls::parent_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                                 DWORD_PTR self) {
  return reinterpret_cast<Win32Controls*>(self)->parent_message(window, message, wparam, lparam);
}

// Returning 0 ends a message here, while `break` passes it on to the procedure the parent had
// before.
LRESULT Win32Controls::parent_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_HSCROLL: {
      HWND bar = reinterpret_cast<HWND>(lparam);
      Child* record = find_window(bar);
      if (record == nullptr || record->kind != ChildKind::scroll_bar) break;
      const int code = LOWORD(wparam);
      // Codes outside the known range are dropped, so the cast to ScrollCode below gets only
      // values from SB_LINELEFT to SB_ENDSCROLL.
      if (code < SB_LINELEFT || code > SB_ENDSCROLL) return 0;
      // The thumb's position comes from the scroll bar itself: the message carries only 16 bits.
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_POS | SIF_TRACKPOS;
      GetScrollInfo(bar, SB_CTL, &info);
      // The tracking position counts only while the thumb is dragged. For the other codes the bar
      // has not moved by itself: a click on the right arrow at 40 reports 40, and the bar stays
      // there until set_scroll_info is called.
      const int position = is_thumb_code(code) ? info.nTrackPos : info.nPos;
      // Copied out of the record, because the handler may destroy the child and the record with
      // it.
      ChildSink* sink = record->sink;
      guard_([&] { sink->scroll_event(static_cast<ScrollCode>(code), position); });
      return 0;
    }
    case WM_COMMAND: {
      HWND control = reinterpret_cast<HWND>(lparam);
      // Enter and Escape, as the dialog manager turns them into a default or a cancel button's
      // command.
      if (DialogKeys::is_button_command(LOWORD(wparam), control != nullptr)) return 0;
      if (control == nullptr) break;
      Child* record = find_window(control);
      if (record == nullptr) break;
      if (record->kind == ChildKind::combo_box && HIWORD(wparam) == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
        ChildSink* sink = record->sink;
        guard_([&] { sink->selection_change_event(index); });
      }
      // The other notifications of a known child end here as well, and the form's own procedure
      // doesn't see them.
      return 0;
    }
    case WM_NCDESTROY: {
      parents_[window].tooltip = nullptr;  // an owned popup: the system destroys it with its owner
      // The child windows are already destroyed at this point, so only the subclass and the
      // records are left to clear.
      release_parent(window);
      // The form's own procedure still has to get this message, although the subclass has just
      // been removed.
      return common_->def_subclass_proc(window, message, wparam, lparam);
    }
    default:
      break;
  }
  return common_->def_subclass_proc(window, message, wparam, lparam);
}

}  // namespace ui::win32
