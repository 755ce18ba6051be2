// Each window message the Win32 backend handles, sent to one of the program's windows, and the
// one call its sink must get for it (or none), with what the window procedure must answer.
#include <windowsx.h>

#include <stdexcept>

#include "backend_fixture.h"

namespace zavirok::win32_contract {
namespace {

// Sets the caption alone; border, boxes and topmost keep the defaults of ui::WindowStyle, so the
// tests that use this style lean on those defaults too.
ui::WindowStyle framed_style() {
  ui::WindowStyle style;
  style.caption = "Contract";
  return style;
}

// The opposite extreme to framed_style: no border, no boxes, topmost. The tests of this file make
// such windows without showing them, so it also stands for a window that exists but is hidden.
ui::WindowStyle full_screen_style() {
  ui::WindowStyle style;
  style.border = ui::BorderStyle::none;
  style.system_menu = false;
  style.minimize_box = false;
  style.topmost = true;
  style.maximized_area = ui::MaximizedArea::whole_monitor;
  return style;
}

// MAKELONG keeps the low 16 bits of x and y, x in the low half. (-5, -7) becomes 0xFFFB and
// 0xFFF9, together 0xFFF9FFFB. The step through DWORD stops a negative y from filling the upper
// half of a 64-bit LPARAM with ones. The receiver must read each half as a signed 16-bit number to
// get -5 and -7 back, which also makes 32767 the largest coordinate that survives.
LPARAM coordinates(int x, int y) { return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(x, y))); }

// One row of kInputMessages, filled in by position, so the order of the fields is part of the
// table. The lparam may be a pointer, as in the dpi_change row; what it points to must then live
// as long as the tests, which is why that rectangle stands at namespace scope.
struct MessageCase {
  const char* name;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  // An empty list is a claim of its own: the message must reach the sink as no call at all.
  std::vector<std::string> calls;  // what the sink hears of it, in order
  // Mostly 0, but Win32 wants TRUE for a handled side button, and a nonzero answer to
  // WM_ERASEBKGND says that the background needs no more erasing.
  LRESULT result;                  // what the window procedure answers
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

// The rectangle the system suggests with a DPI change: its message carries a pointer to it.
const RECT kSuggestedAtNewDpi{120, 130, 420, 355};

// Input that reaches a window as one message and must reach its sink as one call. Coordinates are
// signed: a pointer left of or above the client area (a captured drag) gives negative ones.
const MessageCase kInputMessages[] = {
    {"left_button_down", WM_LBUTTONDOWN, MK_LBUTTON, coordinates(10, 20), {"mouse_down left (10, 20)"}, 0},
    {"right_button_down", WM_RBUTTONDOWN, MK_RBUTTON, coordinates(11, 21), {"mouse_down right (11, 21)"}, 0},
    {"middle_button_down", WM_MBUTTONDOWN, MK_MBUTTON, coordinates(12, 22), {"mouse_down middle (12, 22)"}, 0},
    {"side_button_down",
     WM_XBUTTONDOWN,
     MAKEWPARAM(0, XBUTTON1),
     coordinates(13, 23),
     {"mouse_down extra (13, 23)"},
     TRUE},
    {"second_side_button_down",
     WM_XBUTTONDOWN,
     MAKEWPARAM(0, XBUTTON2),
     coordinates(3, 4),
     {"mouse_down extra (3, 4)"},
     TRUE},
    {"left_button_up", WM_LBUTTONUP, 0, coordinates(14, 24), {"mouse_up left (14, 24)"}, 0},
    {"right_button_up", WM_RBUTTONUP, 0, coordinates(15, 25), {"mouse_up right (15, 25)"}, 0},
    {"middle_button_up", WM_MBUTTONUP, 0, coordinates(16, 26), {"mouse_up middle (16, 26)"}, 0},
    {"side_button_up", WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), coordinates(17, 27), {"mouse_up extra (17, 27)"}, TRUE},
    {"mouse_move", WM_MOUSEMOVE, 0, coordinates(30, 40), {"mouse_move (30, 40)"}, 0},
    {"mouse_move_left_of_and_above_the_client_area",
     WM_MOUSEMOVE,
     MK_LBUTTON,
     coordinates(-5, -7),
     {"mouse_move (-5, -7)"},
     0},
    {"button_down_right_of_and_below_the_client_area",
     WM_LBUTTONDOWN,
     MK_LBUTTON,
     coordinates(32767, 1500),
     {"mouse_down left (32767, 1500)"},
     0},
    {"key_down", WM_KEYDOWN, 'A', 0x001E0001, {"key_down 65"}, 0},
    {"escape_key_down", WM_KEYDOWN, VK_ESCAPE, 0x00010001, {"key_down 27"}, 0},
    {"alt_key_down", WM_SYSKEYDOWN, VK_MENU, 0x20380001, {"key_down 18"}, 0},
    {"key_up_is_not_a_key_press", WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001), {}, 0},
    {"character_is_not_a_key_press", WM_CHAR, 'a', 0x001E0001, {}, 0},
    {"double_click_is_no_second_press", WM_LBUTTONDBLCLK, MK_LBUTTON, coordinates(1, 2), {}, 0},
    {"close", WM_CLOSE, 0, 0, {"close_request"}, 0},
    {"display_change", WM_DISPLAYCHANGE, 24, coordinates(1024, 768), {"display_change"}, 0},
    {"dpi_change",
     WM_DPICHANGED,
     MAKEWPARAM(144, 144),
     reinterpret_cast<LPARAM>(&kSuggestedAtNewDpi),
     {"dpi_change 144 (120, 130, 420, 355)"},
     0},
    {"erase_background_is_left_to_the_paint", WM_ERASEBKGND, 0, 0, {}, 1},
};

// Joins the backend fixture to the table, so that both tests below run once for every row of
// kInputMessages.
class WindowMessage : public BackendTest, public ::testing::WithParamInterface<MessageCase> {};

// The message is sent straight to the window procedure, with no real input behind it, and the
// sink's whole record is compared with the row. A doubled call fails just as a missing one does.
TEST_P(WindowMessage, reaches_the_sink_as_one_call) {
  const MessageCase& c = GetParam();
  RecordingWindowSink sink;
  const ui::WindowHandle window = create_shown(framed_style(), sink, {200, 150});
  // Making and showing the window brings calls of its own; they must be gone before the message is
  // sent, since the record is compared as a whole.
  sink.clear();

  // For a window of the calling thread SendMessage runs the window procedure directly and returns
  // its answer, which a posted message could not give.
  const LRESULT result = SendMessageA(hwnd(window), c.message, c.wparam, c.lparam);
  // Handles whatever the message left in the queue, so that a late second call would still show up
  // in the comparison.
  pump();

  EXPECT_EQ(sink.calls, c.calls);
  EXPECT_EQ(result, c.result);
  // The default window procedure destroys a window on WM_CLOSE, so the close row fails here if the
  // message is passed on to it.
  EXPECT_TRUE(IsWindow(hwnd(window))) << "a close request must leave the window to the form library";
}

// The same rows against a window that was made but not shown, and with the other style: neither
// visibility nor border may change what the sink hears or what is answered.
TEST_P(WindowMessage, reaches_the_sink_of_a_hidden_window_the_same_way) {
  const MessageCase& c = GetParam();
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(full_screen_style(), sink);
  sink.clear();

  const LRESULT result = SendMessageA(hwnd(window), c.message, c.wparam, c.lparam);
  pump();

  EXPECT_EQ(sink.calls, c.calls);
  EXPECT_EQ(result, c.result);
}

// The row's name becomes part of the test's name, so names must be unique in the table and hold
// letters, digits and underscores alone.
INSTANTIATE_TEST_SUITE_P(Win32Backend, WindowMessage, ::testing::ValuesIn(kInputMessages),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Activation -----------------------------------------------------------------------------------

// What the window that loses activation is told: WM_ACTIVATE's low word says whether the window
// is activated or deactivated (the high word is the minimized flag), lparam names the other window.
struct ActivationCase {
  const char* name;
  // Goes into the low word of wparam: WA_INACTIVE, WA_ACTIVE or WA_CLICKACTIVE.
  WORD state;
  // Goes into the high word. With WA_INACTIVE and 1 the whole wparam is 0x00010000, which is not
  // zero although the window is being deactivated; the low word has to be looked at alone.
  WORD minimized;
  // A kind and not a handle, because no window exists yet when the table is built; the test turns
  // it into a handle.
  enum class Other { none, own_window, foreign_window } other;
  bool deactivates;
};

void PrintTo(const ActivationCase& c, std::ostream* out) { *out << c.name; }

// Both states occur with the minimized flag set and clear, so a reading of the flag as part of the
// state fails in one of the rows.
const ActivationCase kActivations[] = {
    {"deactivated_for_another_window_of_the_program", WA_INACTIVE, 0, ActivationCase::Other::own_window, true},
    {"deactivated_for_a_window_of_another_program", WA_INACTIVE, 0, ActivationCase::Other::foreign_window, true},
    {"deactivated_for_no_window", WA_INACTIVE, 0, ActivationCase::Other::none, true},
    {"deactivated_while_minimized", WA_INACTIVE, 1, ActivationCase::Other::own_window, true},
    {"activated", WA_ACTIVE, 0, ActivationCase::Other::own_window, false},
    {"activated_by_a_click", WA_CLICKACTIVE, 0, ActivationCase::Other::foreign_window, false},
    {"activated_while_minimized", WA_ACTIVE, 1, ActivationCase::Other::none, false},
};

class Activation : public BackendTest, public ::testing::WithParamInterface<ActivationCase> {};

// Sends WM_ACTIVATE by hand, without a real change of activation, so that the pairings of state,
// flag and other window can be tried whatever the desktop does.
TEST_P(Activation, deactivation_alone_reaches_the_sink_naming_the_program_window_that_gains_it) {
  const ActivationCase& c = GetParam();
  RecordingWindowSink sink;
  RecordingWindowSink other_sink;
  const ui::WindowHandle window = create(framed_style(), sink);
  const ui::WindowHandle own_other = create(framed_style(), other_sink);
  // Made for every row, even those that do not name it, and alive until the test ends, so its
  // handle is still valid when the message carries it.
  const ForeignWindow foreign({500, 400, 700, 500});
  // Stays null for Other::none, which is how Win32 says that no window is known on the other side.
  HWND other = nullptr;
  if (c.other == ActivationCase::Other::own_window) other = hwnd(own_other);
  if (c.other == ActivationCase::Other::foreign_window) other = foreign.get();

  SendMessageA(hwnd(window), WM_ACTIVATE, MAKEWPARAM(c.state, c.minimized), reinterpret_cast<LPARAM>(other));
  pump();

  std::vector<std::string> expected;
  // For an activation the list stays empty, and the comparison below then demands that no
  // deactivate call was made.
  if (c.deactivates) {
    // Another program's window and no window at all look the same to the sink: both are named 0.
    const ui::WindowHandle named = c.other == ActivationCase::Other::own_window ? own_other : 0;
    expected.push_back("deactivate " + std::to_string(named));
  }
  // Just the deactivate calls are compared, since handling an activation can bring others, such as
  // one about the focus.
  EXPECT_EQ(sink.calls_of("deactivate"), expected);
}

INSTANTIATE_TEST_SUITE_P(Win32Backend, Activation, ::testing::ValuesIn(kActivations),
                         [](const auto& test) { return std::string(test.param.name); });

// The counterpart to the sent messages above: here the system itself moves the activation, and the
// handle it passes must be turned into that of the second window.
TEST_F(BackendTest, showing_a_second_window_deactivates_the_first_naming_the_second) {
  RecordingWindowSink first_sink;
  RecordingWindowSink second_sink;
  const ui::WindowHandle first = create(framed_style(), first_sink);
  const ui::WindowHandle second = create(framed_style(), second_sink);
  // The two windows lie side by side, the first client area being 200 wide from about 100 and the
  // second frame starting at 400, so neither covers the other.
  windows().set_bounds(first, {100, 100}, {200, 100});
  windows().set_bounds(second, {400, 100}, {200, 100});
  windows().show(first, ui::WindowState::normal);
  // The first window must really be in front before its record is cleared; otherwise there would
  // be no activation for it to lose.
  ASSERT_TRUE(pump_until([&] { return GetForegroundWindow() == hwnd(first); }));
  first_sink.clear();

  windows().show(second, ui::WindowState::normal);
  ASSERT_TRUE(pump_until([&] { return !first_sink.calls_of("deactivate").empty(); }));

  EXPECT_EQ(first_sink.calls_of("deactivate"), std::vector<std::string>{"deactivate " + std::to_string(second)});
  // The window that gains the activation must not be told of a loss, not even while it was being
  // made and shown.
  EXPECT_TRUE(second_sink.calls_of("deactivate").empty());
  EXPECT_EQ(GetForegroundWindow(), hwnd(second));
}

// The foreign window is not one of the backend's, so its handle may not leak into the call; the
// sink is told 0.
TEST_F(BackendTest, activating_another_programs_window_deactivates_naming_no_window) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create_shown(framed_style(), sink, {200, 100});
  ASSERT_TRUE(pump_until([&] { return GetForegroundWindow() == hwnd(window); }));
  sink.clear();

  const ForeignWindow foreign({500, 400, 700, 500});
  SetForegroundWindow(foreign.get());
  ASSERT_TRUE(pump_until([&] { return !sink.calls_of("deactivate").empty(); }));

  EXPECT_EQ(sink.calls_of("deactivate"), std::vector<std::string>{"deactivate 0"});
}

// Two gains of the focus are counted, the one at the first showing and the one on coming back from
// another window, and each must give exactly one call.
TEST_F(BackendTest, a_window_the_system_gives_the_focus_to_hears_of_it_each_time) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create_shown(framed_style(), sink, {200, 100});
  ASSERT_TRUE(pump_until([&] { return !sink.calls_of("focus_in").empty(); }));
  EXPECT_EQ(sink.calls_of("focus_in").size(), 1u);
  EXPECT_EQ(GetFocus(), hwnd(window));

  const ForeignWindow foreign({500, 400, 700, 500});
  SetForegroundWindow(foreign.get());
  // Waits until the focus has truly gone elsewhere. If the record were cleared and the window
  // called back too early, there might be no second gain to hear of.
  ASSERT_TRUE(pump_until([&] { return GetForegroundWindow() == foreign.get(); }));
  sink.clear();

  SetForegroundWindow(hwnd(window));
  ASSERT_TRUE(pump_until([&] { return !sink.calls_of("focus_in").empty(); }));
  EXPECT_EQ(sink.calls_of("focus_in").size(), 1u);
  EXPECT_EQ(GetFocus(), hwnd(window));
}

// --- The maximized area ------------------------------------------------------------------------

// The system asks a window where and how large it is when maximized, in a record it has filled
// with its own answer; the window may change it.
struct MaximizedAreaCase {
  const char* name;
  ui::MaximizedArea area;
  bool covers_the_whole_monitor;
};

void PrintTo(const MaximizedAreaCase& c, std::ostream* out) { *out << c.name; }

const MaximizedAreaCase kMaximizedAreas[] = {
    {"whole_monitor", ui::MaximizedArea::whole_monitor, true},
    {"work_area", ui::MaximizedArea::work_area, false},
};

// Inside this namespace the plain name now means the fixture; the style's type has to be written
// ui::MaximizedArea, as the table does.
class MaximizedArea : public BackendTest, public ::testing::WithParamInterface<MaximizedAreaCase> {};

TEST_P(MaximizedArea, is_what_the_window_answers_when_the_system_asks) {
  const MaximizedAreaCase& c = GetParam();
  RecordingWindowSink sink;
  // Both rows start from the borderless style and differ in maximized_area alone, so a different
  // answer can come from nothing else.
  ui::WindowStyle style = full_screen_style();
  style.maximized_area = c.area;
  const ui::WindowHandle window = create(style, sink);
  MINMAXINFO info{};
  // Values that no screen would give, so that a record left alone can be told from one that was
  // filled in with a real work area.
  info.ptMaxPosition = {-7, -9};
  info.ptMaxSize = {11, 13};

  // The record is changed in place through the pointer in lparam; the answer is read from it and
  // not from the result of the call.
  SendMessageA(hwnd(window), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));

  if (c.covers_the_whole_monitor) {
    EXPECT_EQ(describe(ui::Point{info.ptMaxPosition.x, info.ptMaxPosition.y}), "(0, 0)");
    // The size is taken from the system instead of being written down, so this row holds on a
    // screen of any size.
    EXPECT_EQ(describe(ui::Point{info.ptMaxSize.x, info.ptMaxSize.y}),
              describe(ui::Point{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
  } else {
    EXPECT_EQ(describe(ui::Point{info.ptMaxPosition.x, info.ptMaxPosition.y}), "(-7, -9)") << "the system's answer";
    EXPECT_EQ(describe(ui::Point{info.ptMaxSize.x, info.ptMaxSize.y}), "(11, 13)") << "the system's answer";
  }
}

INSTANTIATE_TEST_SUITE_P(Win32Backend, MaximizedArea, ::testing::ValuesIn(kMaximizedAreas),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Display changes --------------------------------------------------------------------------

// The system tells every top-level window of a change of the display; a switch to the mode in force
// is a change too, and the only one a screen of Xvfb makes.
TEST_F(BackendTest, a_change_of_the_display_reaches_every_window_of_the_program_hidden_ones_too) {
  // The record below asks for 1024 x 768, which is a switch to the mode in force just when the
  // screen already has that width.
  if (GetSystemMetrics(SM_CXSCREEN) != 1024) GTEST_SKIP() << "made for the 1024 x 768 screen";
  RecordingWindowSink shown_sink;
  RecordingWindowSink hidden_sink;
  const ui::WindowHandle shown = create(framed_style(), shown_sink);
  create(full_screen_style(), hidden_sink);
  windows().show(shown, ui::WindowState::normal);
  pump();
  // The flags tell the system which values of the record count: 32 bits, 1024 wide, 768 high.
  const ui::DisplayModeRecord record{156, ui::kDmBitsPerPel | ui::kDmPelsWidth | ui::kDmPelsHeight, 32, 1024, 768};

  ASSERT_EQ(system().change_display_settings(&record, ui::kCdsFullscreen), ui::kDispChangeSuccessful);
  // The two windows may hear of the change at different moments, so the pump goes on until both
  // have.
  const bool both_heard = pump_until([&] {
    return !shown_sink.calls_of("display_change").empty() && !hidden_sink.calls_of("display_change").empty();
  });
  // Copied before the mode is given back, because that is a change of its own and could add a
  // second call to each count.
  const std::vector<std::string> shown_heard = shown_sink.calls_of("display_change");
  const std::vector<std::string> hidden_heard = hidden_sink.calls_of("display_change");
  // A null record with no flags returns to the system's stored mode. It comes before the
  // expectations, so a failing one does not leave the switch in force.
  system().change_display_settings(nullptr, 0);

  EXPECT_TRUE(both_heard);
  EXPECT_EQ(shown_heard.size(), 1u);
  EXPECT_EQ(hidden_heard.size(), 1u);
}

// --- Keys the system acts on -------------------------------------------------------------------

TEST_F(BackendTest, alt_f4_reaches_the_sink_as_a_key_and_then_as_a_close_request) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create_shown(framed_style(), sink, {200, 100});
  sink.clear();

  // Alt held: bit 29 of the key data.
  PostMessageA(hwnd(window), WM_SYSKEYDOWN, VK_F4, 0x203E0001);
  // The default window procedure turns Alt+F4 into the system menu's close command and that into
  // WM_CLOSE. The close request therefore arrives only if the backend passes the key on after
  // telling the sink.
  ASSERT_TRUE(pump_until([&] { return !sink.calls_of("close_request").empty(); }));

  // 115 is VK_F4. The order matters: the sink hears of the key before the request that follows
  // from it.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"key_down 115", "close_request"}));
  EXPECT_TRUE(IsWindow(hwnd(window)));
}

// The second half of the Alt+F4 path on its own: WM_SYSCOMMAND goes to the default procedure,
// which sends WM_CLOSE, and the window must outlive that.
TEST_F(BackendTest, the_system_menus_close_command_is_a_close_request) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(framed_style(), sink);
  sink.clear();

  SendMessageA(hwnd(window), WM_SYSCOMMAND, SC_CLOSE, 0);
  pump();

  EXPECT_EQ(sink.calls, std::vector<std::string>{"close_request"});
  EXPECT_TRUE(IsWindow(hwnd(window)));
}

// --- Moves ------------------------------------------------------------------------------------

TEST_F(BackendTest, a_moved_window_tells_its_sink_its_frame_on_the_screen) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create_shown(framed_style(), sink, {200, 100});
  sink.clear();

  // Takes a position and a size, whereas the sink is told edges: 150 + 300 gives the right edge
  // 450, 120 + 200 the bottom edge 320.
  SetWindowPos(hwnd(window), nullptr, 150, 120, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  pump();

  EXPECT_EQ(sink.calls_of("move"), std::vector<std::string>{"move (150, 120, 450, 320)"});
}

// A minimized window has a frame that is of no use as a place to return to, so the sink must be
// given the normal one.
TEST_F(BackendTest, a_minimized_window_tells_its_sink_the_frame_it_returns_to) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create_shown(framed_style(), sink, {200, 100});
  RECT normal{};
  // Read before minimizing, since GetWindowRect would afterwards give the minimized window's
  // place.
  GetWindowRect(hwnd(window), &normal);
  sink.clear();

  ShowWindow(hwnd(window), SW_MINIMIZE);
  pump();

  ASSERT_TRUE(IsIconic(hwnd(window)));
  const std::vector<std::string> moves = sink.calls_of("move");
  ASSERT_FALSE(moves.empty());
  // The last call counts, because minimizing may bring more than one move; whatever came before,
  // the sink must end up with the normal frame.
  EXPECT_EQ(moves.back(), "move " + describe(rect_of(normal)));
  EXPECT_EQ(normal.left, 100);
  EXPECT_EQ(normal.top, 100);
}

// --- Capture ----------------------------------------------------------------------------------

TEST_F(BackendTest, a_window_that_loses_the_mouse_capture_hears_of_it) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(framed_style(), sink);
  windows().set_bounds(window, {100, 100}, {200, 100});
  // Made before the record is cleared, so that anything its making causes is not mistaken for an
  // effect of the capture.
  const ForeignWindow foreign({500, 400, 700, 500});
  windows().show(window, ui::WindowState::normal);
  pump();
  windows().set_capture(window);
  ASSERT_EQ(GetCapture(), hwnd(window));
  sink.clear();

  // Taking the capture for another window makes the system tell the former owner, with no call of
  // the backend involved.
  SetCapture(foreign.get());
  pump();

  EXPECT_EQ(sink.calls, std::vector<std::string>{"capture_lost"});
  ReleaseCapture();
}

// Giving the capture up by choice is reported in the same way as losing it, and once, so a sink
// needs one path for both.
TEST_F(BackendTest, a_window_that_releases_the_mouse_capture_has_it_no_more_and_hears_of_it) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create_shown(framed_style(), sink, {200, 100});
  windows().set_capture(window);
  ASSERT_EQ(GetCapture(), hwnd(window));
  sink.clear();

  windows().release_capture();
  pump();

  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(sink.calls, std::vector<std::string>{"capture_lost"});
}

// --- Painting ----------------------------------------------------------------------------------

TEST_F(BackendTest, an_invalid_part_is_painted_once_with_that_part_and_is_then_valid) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create_shown(framed_style(), sink, {200, 100});
  sink.clear();

  // Left, top, right and bottom in client coordinates: a part 20 wide and 25 high.
  windows().invalidate(window, {10, 20, 30, 45});
  RECT waiting{};
  // Invalidating marks the part but does not paint it. The last argument, FALSE, asks for no
  // erasing, so looking leaves the part waiting.
  EXPECT_TRUE(GetUpdateRect(hwnd(window), &waiting, FALSE));
  EXPECT_EQ(describe(rect_of(waiting)), "(10, 20, 30, 45)");
  ASSERT_TRUE(pump_until([&] { return !sink.calls_of("paint").empty(); }));

  EXPECT_EQ(sink.calls, std::vector<std::string>{"paint (10, 20, 30, 45)"});
  // Windows goes on producing WM_PAINT for as long as a part is invalid, so a paint that did not
  // validate it would repeat without end.
  EXPECT_FALSE(GetUpdateRect(hwnd(window), nullptr, FALSE)) << "the paint must leave the window valid";
}

TEST_F(BackendTest, a_paint_draws_on_the_window_through_the_surface_it_is_given) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create_shown(framed_style(), sink, {200, 100});
  ui::Size painted_size;
  // The handler refers to locals of this test, and runs inside the pump while they are alive.
  sink.on_paint = [&](ui::Surface& surface) {
    painted_size = surface.size();
    surface.fill_rect({0, 0, 200, 100}, ui::rgb(0x12, 0x34, 0x56));
  };

  windows().invalidate(window, {0, 0, 200, 100});
  ASSERT_TRUE(pump_until([&] { return !sink.calls_of("paint").empty(); }));

  EXPECT_EQ(describe(ui::Point{painted_size.width, painted_size.height}), "(200, 100)");
  // Wine hands a window's drawing on to the X server a moment later.
  const ui::Point corner = windows().client_to_screen(window, {0, 0});
  // GetPixel gives this value when it can't read a pixel, and it differs from the colour sought,
  // so the comparison below can't pass by accident.
  COLORREF pixel = CLR_INVALID;
  // Reads from the screen's device context and not the window's, which proves that the drawing got
  // as far as the display. The point, 50 in from each edge, lies well inside the client area of
  // 200 x 100. A timeout needs no check here, as the expectation after the loop reports the last
  // colour read.
  pump_until([&] {
    HDC screen = GetDC(nullptr);
    pixel = GetPixel(screen, corner.x + 50, corner.y + 50);
    ReleaseDC(nullptr, screen);
    return pixel == RGB(0x12, 0x34, 0x56);
  });
  EXPECT_EQ(pixel, RGB(0x12, 0x34, 0x56));
}

// --- Errors inside a handler ------------------------------------------------------------------

TEST_F(BackendTest, an_error_in_a_handler_comes_out_of_the_pump_after_the_message_and_the_next_one_is_handled) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(framed_style(), sink);
  // Thrown while the window procedure is handling a message, yet the caller of the pump must
  // receive it, with its type and text intact.
  sink.on_mouse_down = [] { throw ui::Error("handler failed"); };
  sink.clear();
  // Two messages are posted, so that the second shows where the pump stopped.
  PostMessageA(hwnd(window), WM_LBUTTONDOWN, 0, coordinates(1, 2));
  PostMessageA(hwnd(window), WM_MOUSEMOVE, 0, coordinates(3, 4));

  try {
    pump();
    // Reached only when the pump returns normally, which would mean that the error was swallowed.
    ADD_FAILURE() << "the handler's error did not come out of the pump";
  } catch (const ui::Error& error) {
    EXPECT_STREQ(error.what(), "handler failed");
  }
  // The press was recorded before its handler threw, and the move is still in the queue: the error
  // ends the pump after the message that caused it.
  EXPECT_EQ(sink.calls, std::vector<std::string>{"mouse_down left (1, 2)"});

  sink.on_mouse_down = nullptr;
  // With the handler removed, a second pump must deliver the waiting move and must not throw the
  // old error again.
  pump();
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"mouse_down left (1, 2)", "mouse_move (3, 4)"}));
}

}  // namespace
}  // namespace zavirok::win32_contract
