// The child windows of the Win32 backend's control services: what each call leaves the child window
// in, and what each notification of a child reaches the child's sink as.
#include "backend_fixture.h"

#include <commctrl.h>

#include "desktop.h"

namespace zavirok::win32_contract {
namespace {

ui::WindowStyle dialog_style() {
  ui::WindowStyle style;
  style.caption = "Controls";
  style.topmost = true;
  return style;
}

// A form with a scroll bar (1 to 100 at 55, like the speed bar) and a drop-down list of two
// entries, both shown; the form is shown and active.
class ChildrenTest : public BackendTest {
 protected:
  // The children get their values while the form is still hidden, and the entries come before the
  // selection, since index 0 needs an entry to select. The wait for activation matters to the
  // focus tests, and a failed assertion here keeps the test body from running.
  void SetUp() override {
    form_ = create(dialog_style(), form_sink_);
    windows().set_bounds(form_, {201, 119}, {171, 120});
    bar_ = controls().create_child(form_, ui::ChildKind::scroll_bar, bar_sink_);
    controls().set_child_bounds(bar_, {8, 8, 161, 24});
    controls().set_tab_stop(bar_, true);
    controls().set_scroll_info(bar_, 1, 100, 0, 55);
    list_ = controls().create_child(form_, ui::ChildKind::combo_box, list_sink_);
    controls().set_child_bounds(list_, {8, 56, 161, 77});
    controls().set_tab_stop(list_, true);
    controls().set_items(list_, {"White-Red-White", "Red-Green"});
    controls().set_selection(list_, 0);
    controls().set_child_visible(bar_, true);
    controls().set_child_visible(list_, true);
    windows().show(form_, ui::WindowState::normal);
    ASSERT_TRUE(pump_until([&] { return GetActiveWindow() == hwnd(form_); }));
    bar_window_ = FindWindowExA(hwnd(form_), nullptr, "ScrollBar", nullptr);
    list_window_ = FindWindowExA(hwnd(form_), nullptr, "ComboBox", nullptr);
    ASSERT_NE(bar_window_, nullptr);
    ASSERT_NE(list_window_, nullptr);
  }

  // TearDown destroys the form before these members go away, so the sinks outlive the windows that
  // report to them.
  RecordingWindowSink form_sink_;
  RecordingChildSink bar_sink_;
  RecordingChildSink list_sink_;
  ui::WindowHandle form_ = 0;
  ui::Handle bar_ = 0;
  ui::Handle list_ = 0;
  HWND bar_window_ = nullptr;
  HWND list_window_ = nullptr;
};

ui::Rect child_rect(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  // GetWindowRect answers in screen coordinates; mapping the rectangle as two points from the
  // screen to the parent gives client coordinates, the ones set_child_bounds was given.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return rect_of(r);
}

TEST_F(ChildrenTest, children_are_windows_of_their_form_where_they_were_placed_in_tab_order) {
  EXPECT_EQ(GetParent(bar_window_), hwnd(form_));
  EXPECT_EQ(describe(child_rect(bar_window_)), "(8, 8, 161, 24)");
  // SBS_HORZ is 0 and cannot be tested as a bit, so the bar counts as horizontal when the vertical
  // bit is missing.
  EXPECT_NE(GetWindowLongPtrA(bar_window_, GWL_STYLE) & SBS_VERT, SBS_VERT);
  EXPECT_TRUE(IsWindowVisible(bar_window_));
  EXPECT_NE(GetWindowLongPtrA(bar_window_, GWL_STYLE) & WS_TABSTOP, 0);
  // The combo box kind is a value in the low two bits, not a set of flags: CBS_DROPDOWNLIST is 3,
  // and the other kinds, 1 and 2, share its bits.
  EXPECT_EQ(GetWindowLongPtrA(list_window_, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  EXPECT_TRUE(IsWindowVisible(list_window_));
  const ui::Rect list = child_rect(list_window_);
  // The height is left out of the comparison because a combo box sets the height of its field
  // itself; the width is 161 - 8 = 153.
  EXPECT_EQ(describe(ui::Point{list.left, list.top}), "(8, 56)");
  EXPECT_EQ(list.width(), 153);
  RECT field{};
  GetWindowRect(list_window_, &field);
  RECT dropped{};
  SendMessageA(list_window_, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_GT(dropped.bottom, field.bottom + 4 * 16) << "the list drops down rows of entries below its field";
  // The dialog manager follows the order of sibling windows, so the bar has to come directly
  // before the list.
  EXPECT_EQ(GetNextWindow(bar_window_, GW_HWNDNEXT), list_window_) << "Tab goes from the bar to the list";
}

TEST_F(ChildrenTest, scroll_info_and_selection_are_the_childrens) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(bar_window_, SB_CTL, &info);
  EXPECT_EQ(info.nMin, 1);
  EXPECT_EQ(info.nMax, 100);
  EXPECT_EQ(info.nPage, 0u);
  EXPECT_EQ(info.nPos, 55);
  EXPECT_EQ(SendMessageA(list_window_, CB_GETCOUNT, 0, 0), 2);
  char text[64] = {};
  SendMessageA(list_window_, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Red-Green");

  controls().set_selection(list_, 1);
  EXPECT_EQ(SendMessageA(list_window_, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(controls().selection(list_), 1);
  // The selection is changed past the services here, which shows that selection asks the control
  // and does not return the index last set.
  SendMessageA(list_window_, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(controls().selection(list_), 0);
}

TEST_F(ChildrenTest, a_hidden_child_is_not_visible) {
  controls().set_child_visible(list_, false);
  EXPECT_FALSE(IsWindowVisible(list_window_));
  controls().set_child_visible(list_, true);
  EXPECT_TRUE(IsWindowVisible(list_window_));
}

TEST_F(ChildrenTest, the_focus_goes_to_a_child_of_the_active_form_only) {
  controls().set_focus(list_);
  EXPECT_EQ(GetFocus(), list_window_);
  EXPECT_TRUE(controls().has_focus(list_));
  EXPECT_FALSE(controls().has_focus(bar_));

  const ForeignWindow foreign({500, 400, 700, 500});
  SetForegroundWindow(foreign.get());
  ASSERT_TRUE(pump_until([&] { return GetActiveWindow() == foreign.get(); }));
  // SetFocus on a child of an inactive form would activate that form, so this request must leave
  // both the active window and the focus as they are.
  controls().set_focus(bar_);
  EXPECT_EQ(GetActiveWindow(), foreign.get()) << "the focus must not activate the form";
  EXPECT_FALSE(controls().has_focus(bar_));
}

struct ScrollCase {
  const char* name;
  WORD code;
  std::vector<std::string> calls;
};

void PrintTo(const ScrollCase& c, std::ostream* out) { *out << c.name; }

// Outside a drag the thumb's position is the bar's.
const ScrollCase kScrollCodes[] = {
    {"line_left", SB_LINELEFT, {"scroll line_left 55"}},
    {"line_right", SB_LINERIGHT, {"scroll line_right 55"}},
    {"page_left", SB_PAGELEFT, {"scroll page_left 55"}},
    {"page_right", SB_PAGERIGHT, {"scroll page_right 55"}},
    {"thumb_position", SB_THUMBPOSITION, {"scroll thumb_position 55"}},
    {"thumb_track", SB_THUMBTRACK, {"scroll thumb_track 55"}},
    {"left", SB_LEFT, {"scroll left 55"}},
    {"right", SB_RIGHT, {"scroll right 55"}},
    {"end_scroll", SB_ENDSCROLL, {"scroll end_scroll 55"}},
    {"a_code_no_scroll_bar_sends", SB_ENDSCROLL + 1, {}},
};

class ScrollNotification : public ChildrenTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollNotification, reaches_the_bars_sink_with_the_bars_position) {
  const ScrollCase& c = GetParam();
  // The message's own position is 16 bits wide and not the one that counts.
  const LRESULT result =
      SendMessageA(hwnd(form_), WM_HSCROLL, MAKEWPARAM(c.code, 77), reinterpret_cast<LPARAM>(bar_window_));
  // The message carried 77 while the bar stands at 55, so a line ending in 55 proves that the
  // position was read from the bar. SendMessageA returns after the form has handled the message,
  // so no pumping is needed.
  EXPECT_EQ(bar_sink_.calls, c.calls);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(list_sink_.calls.empty());
  EXPECT_TRUE(form_sink_.calls_of("mouse").empty());
}

// Case names become part of the test names, so they have to be unique and may contain just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Win32Backend, ScrollNotification, ::testing::ValuesIn(kScrollCodes),
                         [](const auto& test) { return std::string(test.param.name); });

// A press on the thumb, a move to the right and a release, queued together: the bar tracks
// the thumb in a loop of its own inside the press's dispatch.
TEST_F(ChildrenTest, dragging_the_thumb_reports_the_position_it_is_dragged_to) {
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetScrollBarInfo(bar_window_, OBJID_CLIENT, &info));
  // The thumb's ends are offsets along the bar, so the bar's left edge is added to their middle to
  // get a screen position.
  const int thumb_x = info.rcScrollBar.left + (info.xyThumbTop + info.xyThumbBottom) / 2;
  const int thumb_y = (info.rcScrollBar.top + info.rcScrollBar.bottom) / 2;
  // Wine's X11 driver may still hand on a pointer position of X's from before the move, so the move
  // is given again until the pointer is there.
  ASSERT_TRUE(pump_until([&] {
    POINT at{};
    GetCursorPos(&at);
    if (at.x == thumb_x && at.y == thumb_y) return true;
    e2e::move_mouse_to(thumb_x, thumb_y);
    return false;
  }));

  // The release has to be in the queue before the press is dispatched: the bar's own loop ends
  // with it, and pump would not return without it.
  INPUT drag[3]{};
  drag[0].type = INPUT_MOUSE;
  drag[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  drag[1].type = INPUT_MOUSE;
  drag[1].mi.dx = 30;  // to the right; how far the pointer goes depends on its acceleration
  drag[1].mi.dwFlags = MOUSEEVENTF_MOVE;
  drag[2].type = INPUT_MOUSE;
  drag[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(SendInput(3, drag, sizeof(INPUT)), 3u);
  ASSERT_TRUE(pump_until([&] {
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for a prefix. The end_scroll line is the last one of a drag.
    return !bar_sink_.calls.empty() && bar_sink_.calls.back().rfind("scroll end_scroll", 0) == 0;
  })) << ::testing::PrintToString(bar_sink_.calls);

  // The thumb went right of 55; the bar itself stays at 55 until the program moves it.
  ASSERT_GE(bar_sink_.calls.size(), 3u);
  // The number of track lines depends on how the pointer moves, so the last three lines are
  // counted from the end; the size check above keeps the index valid.
  const std::string track = bar_sink_.calls.end()[-3];
  const std::string released = bar_sink_.calls.end()[-2];
  ASSERT_EQ(track.rfind("scroll thumb_track ", 0), 0u) << track;
  // The number after the prefix is the position: "scroll thumb_track 70" gives 70. It is then
  // compared with the release line, since pointer acceleration rules out a fixed value.
  const int dragged_to = std::stoi(track.substr(std::string("scroll thumb_track ").size()));
  EXPECT_GT(dragged_to, 55);
  EXPECT_LE(dragged_to, 100);
  EXPECT_EQ(released, "scroll thumb_position " + std::to_string(dragged_to));
  EXPECT_EQ(bar_sink_.calls.back(), "scroll end_scroll 55");
}

struct CommandCase {
  const char* name;
  WORD notification;
  std::vector<std::string> calls;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

const CommandCase kListNotifications[] = {
    {"selection_change", CBN_SELCHANGE, {"selection_change 1"}},
    {"drop_down", CBN_DROPDOWN, {}},
    {"close_up", CBN_CLOSEUP, {}},
    {"focus", CBN_SETFOCUS, {}},
    {"selection_ended", CBN_SELENDOK, {}},
};

class ListNotification : public ChildrenTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ListNotification, reaches_the_lists_sink_only_for_a_change_of_selection_with_the_lists_selection) {
  const CommandCase& c = GetParam();
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the sink is still empty after it. Moving from 0 to 1
  // shows that the reported index is the list's own, as the message carries none.
  SendMessageA(list_window_, CB_SETCURSEL, 1, 0);
  const auto id = static_cast<WORD>(GetDlgCtrlID(list_window_));

  SendMessageA(hwnd(form_), WM_COMMAND, MAKEWPARAM(id, c.notification), reinterpret_cast<LPARAM>(list_window_));

  EXPECT_EQ(list_sink_.calls, c.calls);
  EXPECT_TRUE(bar_sink_.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Win32Backend, ListNotification, ::testing::ValuesIn(kListNotifications),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ChildrenTest, picking_an_entry_with_the_keyboard_reaches_the_lists_sink) {
  controls().set_focus(list_);
  ASSERT_EQ(GetFocus(), list_window_);

  e2e::press_key(VK_DOWN);
  ASSERT_TRUE(pump_until([&] { return !list_sink_.calls.empty(); }));

  EXPECT_EQ(list_sink_.calls, std::vector<std::string>{"selection_change 1"});
}

TEST_F(ChildrenTest, tab_moves_the_focus_from_the_bar_to_the_list_and_back) {
  controls().set_focus(bar_);
  ASSERT_EQ(GetFocus(), bar_window_);

  e2e::press_key(VK_TAB);
  ASSERT_TRUE(pump_until([&] { return GetFocus() == list_window_; }));
  // The form has two tab stops, so Tab from the list wraps round to the bar.
  e2e::press_key(VK_TAB);
  ASSERT_TRUE(pump_until([&] { return GetFocus() == bar_window_; }));
  EXPECT_TRUE(form_sink_.calls_of("key_down").empty()) << "Tab went to the dialog manager, not to the form";
}

TEST_F(ChildrenTest, alt_f4_with_the_focus_on_the_list_is_a_close_request_of_the_form) {
  controls().set_focus(list_);
  ASSERT_EQ(GetFocus(), list_window_);
  form_sink_.clear();

  // The key is posted to the list, where the focus is, so the backend has to turn a child's key
  // into a request of the form. The request alone must not destroy the form, which is checked
  // last.
  PostMessageA(list_window_, WM_SYSKEYDOWN, VK_F4, 0x203E0001);
  ASSERT_TRUE(pump_until([&] { return !form_sink_.calls_of("close_request").empty(); }));
  EXPECT_TRUE(IsWindow(hwnd(form_)));
}

TEST_F(ChildrenTest, a_tooltip_of_the_form_holds_the_childs_text) {
  controls().set_tooltip(bar_, "Speed - 46");

  HWND tooltip = nullptr;
  for (HWND w = FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); w != nullptr;
       w = FindWindowExA(nullptr, w, TOOLTIPS_CLASSA, nullptr)) {
    // Tooltips are top-level windows, so the search covers those of the whole desktop and picks
    // the one owned by this form.
    if (GetWindow(w, GW_OWNER) == hwnd(form_)) tooltip = w;
  }
  ASSERT_NE(tooltip, nullptr);
  ASSERT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
  char text[80] = {};
  TOOLINFOA tool{};
  // This size leaves out the last field of the structure, which versions of the common controls
  // before 6 do not accept.
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.hwnd = hwnd(form_);
  tool.uId = reinterpret_cast<UINT_PTR>(bar_window_);
  tool.lpszText = text;
  SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(text, "Speed - 46");

  controls().set_tooltip(bar_, "Speed - 1");
  SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(text, "Speed - 1");
  // The count stays at 1, so the second text replaced the first instead of adding another tool.
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);

  controls().set_tooltip(bar_, "");
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

TEST_F(ChildrenTest, a_destroyed_child_has_no_window) {
  controls().destroy_child(bar_);
  EXPECT_FALSE(IsWindow(bar_window_));
  EXPECT_TRUE(IsWindow(list_window_));
}

}  // namespace
}  // namespace zavirok::win32_contract
