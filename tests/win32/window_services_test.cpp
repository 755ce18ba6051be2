// Each call of the Win32 backend's window and system services, and the state of Win32 it must leave:
// window styles, frames and client areas, z-order, activation, the cursor's display count, timers,
// device contexts, the message loop.
#include "backend_fixture.h"

#include <string_view>

namespace zavirok::win32_contract {
namespace {

// The style bits the backend chooses; the system adds others of its own (WS_CLIPSIBLINGS to an
// overlapped window, for one).
constexpr LONG_PTR kChosenStyleBits =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;

// Pairs a style asked of the backend with what Win32 must then report. The window_style is
// compared after masking with kChosenStyleBits, so a bit outside that mask would make its row
// impossible to meet.
struct StyleCase {
  const char* name;
  ui::WindowStyle style;
  LONG_PTR window_style;  // the chosen bits of GWL_STYLE
  bool topmost;           // WS_EX_TOPMOST in GWL_EXSTYLE
};

void PrintTo(const StyleCase& c, std::ostream* out) { *out << c.name; }

// Leaves maximized_area at its default; a caller that wants another sets it afterwards.
ui::WindowStyle style_of(ui::BorderStyle border, bool system_menu, bool minimize_box, bool maximize_box, bool topmost,
                         const char* caption) {
  ui::WindowStyle style;
  style.border = border;
  style.system_menu = system_menu;
  style.minimize_box = minimize_box;
  style.maximize_box = maximize_box;
  style.topmost = topmost;
  style.caption = caption;
  return style;
}

// The order of the rows matters: other_than() picks row 1, counted from zero, as its ordinary
// style and row 3 as its topmost one. A row put in before them must keep those two properties at
// those places. The last row asks for every box without a border and expects plain WS_POPUP, so a
// border of none overrules the boxes.
const StyleCase kStyles[] = {
    {"dialog_with_system_menu_and_minimize_box", style_of(ui::BorderStyle::single, true, true, false, true, "Zavirok"),
     WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, true},
    {"framed_with_every_box", style_of(ui::BorderStyle::single, true, true, true, false, "Every box"),
     WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN, false},
    {"framed_without_system_menu", style_of(ui::BorderStyle::single, false, false, false, false, ""),
     WS_CAPTION | WS_CLIPCHILDREN, false},
    {"borderless_full_screen", style_of(ui::BorderStyle::none, false, false, false, true, ""),
     WS_POPUP | WS_CLIPCHILDREN, true},
    {"borderless_ignores_its_boxes", style_of(ui::BorderStyle::none, true, true, true, false, "Boxes"),
     WS_POPUP | WS_CLIPCHILDREN, false},
};

// Text beyond 255 characters would be cut, one byte being kept for the terminator. A window with
// no caption gives an empty string, as the buffer starts zeroed.
std::string caption_of(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Checks the three places in which a style shows: the ordinary style bits, the topmost bit among
// the extended ones, and the caption.
void expect_style(HWND window, const StyleCase& c) {
  EXPECT_EQ(GetWindowLongPtrA(window, GWL_STYLE) & kChosenStyleBits, c.window_style);
  EXPECT_EQ((GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.topmost);
  EXPECT_EQ(caption_of(window), c.style.caption);
}

// A style of `kStyles` other than `c`, on the other side of the stay-on-top band.
const StyleCase& other_than(const StyleCase& c) { return c.topmost ? kStyles[1] : kStyles[3]; }

class WindowStyle : public BackendTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(WindowStyle, a_new_window_has_it_and_is_hidden) {
  const StyleCase& c = GetParam();
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(c.style, sink);

  expect_style(hwnd(window), c);
  EXPECT_FALSE(IsWindowVisible(hwnd(window)));
  EXPECT_FALSE(windows().is_visible(window));
  // For a popup GetParent gives the owner, so the borderless rows also show that the window is
  // made without one.
  EXPECT_EQ(GetParent(hwnd(window)), nullptr);
}

// Starts from every other row in turn, which over the five rows makes 5 x 4 = 20 changes of style.
TEST_P(WindowStyle, set_on_a_hidden_window_replaces_any_other_it_had) {
  const StyleCase& c = GetParam();
  for (const StyleCase& before : kStyles) {
    // Through string_view the texts are compared; two plain const char pointers would compare
    // addresses. Going from a style to itself is left out.
    if (std::string_view(before.name) == c.name) continue;
    // Puts the starting style into a failure's message, since the test's name tells just the final
    // one.
    SCOPED_TRACE(before.name);
    RecordingWindowSink sink;
    const ui::WindowHandle window = create(before.style, sink);

    windows().set_style(window, c.style);

    expect_style(hwnd(window), c);
    EXPECT_FALSE(IsWindowVisible(hwnd(window)));
  }
}

// Visible and disabled are themselves bits of GWL_STYLE, as WS_VISIBLE and WS_DISABLED. A change
// that wrote the new style over the whole value would lose them, and so would a window made anew
// without carrying them over.
TEST_P(WindowStyle, set_on_a_shown_and_disabled_window_keeps_it_shown_and_disabled) {
  const StyleCase& c = GetParam();
  RecordingWindowSink sink;
  // Starts on the other side of the topmost band, so every row has to move the window in or out of
  // it while it is shown.
  const ui::WindowHandle window = create(other_than(c).style, sink);
  windows().set_bounds(window, {100, 100}, {200, 100});
  windows().show(window, ui::WindowState::normal);
  // Done through Win32 directly, so the backend has to find the state in the window and can't know
  // it from a call of its own.
  EnableWindow(hwnd(window), FALSE);

  windows().set_style(window, c.style);

  expect_style(hwnd(window), c);
  EXPECT_TRUE(IsWindowVisible(hwnd(window)));
  EXPECT_FALSE(IsWindowEnabled(hwnd(window)));
}

TEST_P(WindowStyle, set_twice_back_and_forth_on_a_hidden_window_ends_as_the_last) {
  const StyleCase& c = GetParam();
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(c.style, sink);

  // Nothing is shown or pumped between the two changes, so the second must win over the first even
  // if the backend had put the first off. The caption has to come back as well.
  windows().set_style(window, other_than(c).style);
  windows().set_style(window, c.style);

  expect_style(hwnd(window), c);
}

INSTANTIATE_TEST_SUITE_P(Win32Backend, WindowStyle, ::testing::ValuesIn(kStyles),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Bounds ------------------------------------------------------------------------------------

struct BoundsCase {
  const char* name;
  ui::BorderStyle border;
  // The top left corner of the frame on the screen, not of the client area.
  ui::Point position;
  // The size inside the frame. With a border the window as a whole is larger than this.
  ui::Size client;
};

void PrintTo(const BoundsCase& c, std::ostream* out) { *out << c.name; }

// Covers the origin, negative positions, and a borderless window as large as a 1024 x 768 screen,
// where frame and client area are the same.
const BoundsCase kBounds[] = {
    {"dialog", ui::BorderStyle::single, {201, 119}, {171, 120}},
    {"framed_at_the_top_left_corner", ui::BorderStyle::single, {0, 0}, {300, 200}},
    {"framed_partly_off_the_screen", ui::BorderStyle::single, {-20, -10}, {120, 80}},
    {"borderless", ui::BorderStyle::none, {140, 120}, {550, 340}},
    {"borderless_screen", ui::BorderStyle::none, {0, 0}, {1024, 768}},
};

class WindowBounds : public BackendTest, public ::testing::WithParamInterface<BoundsCase> {
 protected:
  // Leaves the boxes at their defaults, so the rows differ by border, position and size.
  ui::WindowHandle make(RecordingWindowSink& sink) {
    ui::WindowStyle style;
    style.border = GetParam().border;
    style.caption = "Bounds";
    return create(style, sink);
  }

  // Compares the real window with the row and then the backend's two conversions with
  // ClientToScreen. For the borderless row at (140, 120) the client origin is (140, 120) as well,
  // so the screen point (145, 126) must convert back to (5, 6). It reads the frame before it
  // converts anything, so a placement still waiting would fail here.
  void expect_placed(ui::WindowHandle window) {
    const BoundsCase& c = GetParam();
    RECT frame{};
    GetWindowRect(hwnd(window), &frame);
    EXPECT_EQ(describe(ui::Point{frame.left, frame.top}), describe(c.position));
    RECT client{};
    GetClientRect(hwnd(window), &client);
    // A client rectangle starts at (0, 0), so its right and bottom edges are its width and height.
    EXPECT_EQ(describe(ui::Point{client.right, client.bottom}), describe(ui::Point{c.client.width, c.client.height}));
    POINT origin{0, 0};
    ClientToScreen(hwnd(window), &origin);
    EXPECT_EQ(describe(windows().client_to_screen(window, {0, 0})), describe(ui::Point{origin.x, origin.y}));
    EXPECT_EQ(describe(windows().screen_to_client(window, {origin.x + 5, origin.y + 6})), "(5, 6)");
  }
};

TEST_P(WindowBounds, a_shown_window_has_its_frame_at_the_position_around_a_client_area_of_the_size) {
  const BoundsCase& c = GetParam();
  RecordingWindowSink sink;
  const ui::WindowHandle window = make(sink);
  windows().show(window, ui::WindowState::normal);
  // Drops the moves made while the window was shown at its first place, so that those checked
  // below come from set_bounds.
  sink.clear();

  windows().set_bounds(window, c.position, c.client);

  expect_placed(window);
  RECT frame{};
  GetWindowRect(hwnd(window), &frame);
  ASSERT_FALSE(sink.calls_of("move").empty());
  // Several moves are allowed, but the last must give the frame that the window ended with.
  EXPECT_EQ(sink.calls_of("move").back(), "move " + describe(rect_of(frame)));
}

TEST_P(WindowBounds, a_hidden_window_has_them_when_it_is_shown) {
  const BoundsCase& c = GetParam();
  RecordingWindowSink sink;
  const ui::WindowHandle window = make(sink);

  // Bounds that are to be replaced before they show: the later call must win, with nothing of the
  // first left over.
  windows().set_bounds(window, {7, 8}, {9, 10});
  windows().set_bounds(window, c.position, c.client);
  windows().show(window, ui::WindowState::normal);

  expect_placed(window);
}

TEST_P(WindowBounds, a_hidden_window_converts_coordinates_by_them_before_it_is_shown) {
  const BoundsCase& c = GetParam();
  RecordingWindowSink sink;
  const ui::WindowHandle window = make(sink);

  windows().set_bounds(window, c.position, c.client);

  // This conversion has to come before expect_placed. A hidden window's bounds may still be
  // waiting, and asking for coordinates is what puts them in force; the frame read by
  // expect_placed would otherwise be the old one.
  const ui::Point origin = windows().client_to_screen(window, {0, 0});
  EXPECT_FALSE(IsWindowVisible(hwnd(window)));
  expect_placed(window);
  // Together with the line that gave the origin this makes a round trip: client (0, 0) to the
  // screen and back.
  EXPECT_EQ(describe(windows().screen_to_client(window, origin)), "(0, 0)");
}

INSTANTIATE_TEST_SUITE_P(Win32Backend, WindowBounds, ::testing::ValuesIn(kBounds),
                         [](const auto& test) { return std::string(test.param.name); });

// A window the system has not shown is placed all the same, at once: whatever waits to be placed
// is the form library's to hold, so that both backends make the same calls.
TEST_F(BackendTest, a_hidden_windows_move_waits_until_a_conversion_makes_it_and_tells_its_sink) {
  RecordingWindowSink sink;
  ui::WindowStyle style = style_of(ui::BorderStyle::single, true, true, false, true, "Hidden");
  const ui::WindowHandle window = create(style, sink);
  // Clears what the making brought, since the test counts the moves from here to the end.
  sink.clear();
  RECT before{};
  GetWindowRect(hwnd(window), &before);

  windows().set_bounds(window, {201, 119}, {171, 120});

  RECT waiting{};
  GetWindowRect(hwnd(window), &waiting);
  // After set_bounds the window still has its old frame, and the next line shows that the sink has
  // heard nothing either: the bounds are held back.
  EXPECT_EQ(describe(rect_of(waiting)), describe(rect_of(before)));
  EXPECT_TRUE(sink.calls_of("move").empty());

  // The point where the waiting move is made. The answer must already rest on the new place, so
  // the move has to happen before the conversion.
  const ui::Point origin = windows().client_to_screen(window, {0, 0});

  RECT frame{};
  GetWindowRect(hwnd(window), &frame);
  RECT client{};
  GetClientRect(hwnd(window), &client);
  POINT client_origin{0, 0};
  ClientToScreen(hwnd(window), &client_origin);
  EXPECT_FALSE(IsWindowVisible(hwnd(window)));
  EXPECT_EQ(describe(ui::Point{frame.left, frame.top}), "(201, 119)");
  EXPECT_EQ(describe(ui::Point{client.right, client.bottom}), "(171, 120)");
  EXPECT_EQ(describe(origin), describe(ui::Point{client_origin.x, client_origin.y}));
  // Exactly one move, heard with no pump in between, so the sink is told within the conversion
  // itself.
  EXPECT_EQ(sink.calls_of("move"), std::vector<std::string>{"move " + describe(rect_of(frame))});
}

// --- Showing, z-order, activation ---------------------------------------------------------------

ui::WindowStyle full_screen_style() {
  ui::WindowStyle style = style_of(ui::BorderStyle::none, false, false, false, true, "");
  // style_of has no parameter for this, hence the separate step.
  style.maximized_area = ui::MaximizedArea::whole_monitor;
  return style;
}

// Whether `upper` comes before `lower` in the z-order of top-level windows.
bool above(HWND upper, HWND lower) {
  // Walks down from the window after the upper one until the list ends, so a window is not above
  // itself, and two windows in the wrong order give false.
  for (HWND w = GetWindow(upper, GW_HWNDNEXT); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == lower) return true;
  }
  return false;
}

// A window made with a frame lies there from the start, hidden and in its style, and its sink hears
// nothing of the making; shown, it stays where it was made.
TEST_F(BackendTest, a_window_made_with_a_frame_is_there_hidden_and_stays_there_when_shown) {
  ui::WindowStyle style;
  style.border = ui::BorderStyle::none;
  style.topmost = true;
  // Edges, not a size: the window is 300 wide and 200 high.
  const ui::Rect place{120, 80, 420, 280};
  RecordingWindowSink sink;
  // Called directly because the frame is passed at the making; no set_bounds follows, so the place
  // can come from nowhere else.
  const ui::WindowHandle window = windows().create_window(style, sink, place);
  // The window was made past the fixture's create(), so it is entered in the fixture's list by
  // hand.
  created_.push_back(window);
  RECT frame{};
  GetWindowRect(hwnd(window), &frame);
  EXPECT_EQ(describe(rect_of(frame)), describe(place));
  EXPECT_FALSE(IsWindowVisible(hwnd(window)));
  EXPECT_NE(GetWindowLongA(hwnd(window), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(GetWindowLongA(hwnd(window), GWL_STYLE) & WS_CAPTION, 0);
  // The first call is read only when the expectation fails, and then there is one, so front() is
  // not used on an empty list.
  EXPECT_TRUE(sink.calls.empty()) << sink.calls.front();
  windows().show(window, ui::WindowState::normal);
  pump();
  GetWindowRect(hwnd(window), &frame);
  EXPECT_EQ(describe(rect_of(frame)), describe(place));
}

TEST_F(BackendTest, a_full_screen_window_shown_maximized_covers_the_whole_screen_above_other_windows_and_is_active) {
  // Covers a 1024 x 768 screen, so whatever of the tested window can be seen must lie above it.
  const ForeignWindow foreign({0, 0, 1024, 768});
  SetWindowPos(foreign.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(full_screen_style(), sink);
  // A small normal frame, so that covering the screen can come from the maximizing alone.
  windows().set_bounds(window, {201, 119}, {171, 120});

  windows().show(window, ui::WindowState::maximized);
  pump();

  RECT frame{};
  GetWindowRect(hwnd(window), &frame);
  EXPECT_EQ(describe(rect_of(frame)),
            describe(ui::Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
  EXPECT_TRUE(IsZoomed(hwnd(window)));
  EXPECT_TRUE(IsWindowVisible(hwnd(window)));
  EXPECT_TRUE(windows().is_visible(window));
  EXPECT_NE(GetWindowLongPtrA(hwnd(window), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_TRUE(above(hwnd(window), foreign.get()));
  EXPECT_EQ(GetForegroundWindow(), hwnd(window));
  // The middle of a 1024 x 768 screen, where both windows lie; the answer must be the upper one.
  EXPECT_EQ(windows().window_at({512, 384}), window);
  const std::vector<std::string> moves = sink.calls_of("move");
  ASSERT_FALSE(moves.empty());
  // Maximizing moves the window too, and the last thing the sink hears must be the full frame, not
  // the small one set before.
  EXPECT_EQ(moves.back(), "move " + describe(rect_of(frame)));
}

TEST_F(BackendTest, a_window_shown_normally_is_visible_active_and_not_maximized_and_hidden_again_is_not_visible) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(style_of(ui::BorderStyle::single, true, true, false, true, "Shown"), sink);
  windows().set_bounds(window, {201, 119}, {171, 120});

  windows().show(window, ui::WindowState::normal);
  // Checked before the pump runs: the paint must have happened inside show(), not through a
  // WM_PAINT still waiting in the queue.
  EXPECT_FALSE(GetUpdateRect(hwnd(window), nullptr, FALSE)) << "showing paints at once";
  EXPECT_FALSE(sink.calls_of("paint").empty());
  pump();
  EXPECT_TRUE(IsWindowVisible(hwnd(window)));
  EXPECT_FALSE(IsZoomed(hwnd(window)));
  EXPECT_EQ(GetForegroundWindow(), hwnd(window));
  EXPECT_EQ(GetActiveWindow(), hwnd(window));

  windows().hide(window);
  EXPECT_FALSE(IsWindowVisible(hwnd(window)));
  EXPECT_FALSE(windows().is_visible(window));
  // Hiding must not destroy the window, whose handle stays good for another show.
  EXPECT_TRUE(IsWindow(hwnd(window)));
}

TEST_F(BackendTest, a_topmost_window_stays_above_an_ordinary_one_that_is_raised) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(style_of(ui::BorderStyle::single, true, true, false, true, "On top"), sink);
  windows().set_bounds(window, {201, 119}, {171, 120});
  windows().show(window, ui::WindowState::normal);
  const ForeignWindow foreign({150, 100, 500, 400});

  // HWND_TOP raises a window to the top of its own band, and the foreign one is not topmost, so it
  // has to stop below.
  SetWindowPos(foreign.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  pump();

  EXPECT_TRUE(above(hwnd(window), foreign.get()));
  // The point lies in both: the window's client area is 171 x 120 in a frame starting at (201,
  // 119), and the foreign window spans (150, 100) to (500, 400).
  EXPECT_EQ(windows().window_at({250, 200}), window);
}

TEST_F(BackendTest, a_window_no_longer_topmost_leaves_the_topmost_band) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(style_of(ui::BorderStyle::single, true, true, false, true, "On top"), sink);
  windows().set_bounds(window, {201, 119}, {171, 120});
  windows().show(window, ui::WindowState::normal);
  const ForeignWindow foreign({150, 100, 500, 400});

  // The same style but for topmost, so that the change of band is the one thing under test.
  windows().set_style(window, style_of(ui::BorderStyle::single, true, true, false, false, "On top"));
  SetWindowPos(foreign.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  pump();

  EXPECT_EQ(GetWindowLongPtrA(hwnd(window), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // The same raising as in the test before, with the opposite outcome, now that both windows are
  // in the ordinary band.
  EXPECT_TRUE(above(foreign.get(), hwnd(window)));
  // The program's window lies under the same point, but covered. What counts is the window on top
  // there, and as that is foreign the answer is 0.
  EXPECT_EQ(windows().window_at({250, 200}), 0u) << "another program's window is not the program's";
}

TEST_F(BackendTest, the_window_under_a_point_is_the_programs_window_also_over_its_child) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(style_of(ui::BorderStyle::single, true, true, false, true, "Parent"), sink);
  windows().set_bounds(window, {100, 100}, {200, 100});
  RecordingChildSink child_sink;
  const ui::Handle bar = controls().create_child(window, ui::ChildKind::scroll_bar, child_sink);
  // Client coordinates. The point (20, 15) used below falls inside the bar, whose edges are 8, 8,
  // 161 and 24.
  controls().set_child_bounds(bar, {8, 8, 161, 24});
  controls().set_child_visible(bar, true);
  windows().show(window, ui::WindowState::normal);
  pump();

  const ui::Point over_child = windows().client_to_screen(window, {20, 15});
  ASSERT_NE(GetAncestor(WindowFromPoint({over_child.x, over_child.y}), GA_ROOT), nullptr);
  // Makes sure that the system itself names the child at this point. Without that the next
  // expectation would pass even if the backend did not go up from the child to its window.
  EXPECT_NE(WindowFromPoint({over_child.x, over_child.y}), hwnd(window)) << "the point is over the child";
  EXPECT_EQ(windows().window_at(over_child), window);
  // A point to the right of the window, whose client area is just 200 wide, so none of the
  // program's windows is hit.
  EXPECT_EQ(windows().window_at({1000, 20}), 0u);
}

// --- Cursor -----------------------------------------------------------------------------------

// The cursor's display count as the system keeps it, read by raising and lowering it once.
int cursor_count() {
  // ShowCursor returns the count after the change, so one less is the count before it: at 0 it
  // answers 1, and 0 is reported. The second call takes the raise back.
  const int count = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  return count;
}

TEST_F(BackendTest, hiding_the_cursor_lowers_its_display_count_by_one_and_showing_raises_it) {
  // Counts are compared with this start and not with fixed numbers, as the first value differs
  // between machines with and without a mouse. From 0 the steps are -1, -2, -1 and 0, so the test
  // leaves the count as it found it.
  const int start = cursor_count();

  EXPECT_EQ(system().show_cursor(false), start - 1);
  EXPECT_EQ(cursor_count(), start - 1);
  EXPECT_EQ(system().show_cursor(false), start - 2);
  EXPECT_EQ(cursor_count(), start - 2);
  EXPECT_EQ(system().show_cursor(true), start - 1);
  EXPECT_EQ(cursor_count(), start - 1);
  EXPECT_EQ(system().show_cursor(true), start);
  EXPECT_EQ(cursor_count(), start);
}

TEST_F(BackendTest, the_cursor_position_is_the_systems) {
  SetCursorPos(123, 234);
  POINT at{};
  GetCursorPos(&at);
  // Compared with what GetCursorPos says instead of (123, 234), so the test holds even where the
  // system puts the cursor elsewhere.
  EXPECT_EQ(describe(system().cursor_pos()), describe(ui::Point{at.x, at.y}));
}

// --- Timers -----------------------------------------------------------------------------------

// The window a timer's WM_TIMER messages go to, read off the first of them to come, which is left in
// the queue; none when the timer did not tick in five seconds.
HWND timer_window_of(ui::Handle timer) {
  const auto end = std::chrono::steady_clock::now() + Milliseconds(5000);
  while (std::chrono::steady_clock::now() < end) {
    MSG message;
    // Looks without removing, so the tick is still there for a later pump to deliver. A tick of
    // another timer does not match and the search goes on.
    if (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE) && message.wParam == timer) {
      return message.hwnd;
    }
    // Sleeps until a timer message arrives, or for 50 ms at the longest, so that the loop neither
    // spins nor misses its deadline by much.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_TIMER);
  }
  return nullptr;
}

TEST_F(BackendTest, a_started_timer_ticks_its_own_sink_only) {
  CountingTimerSink slow;
  CountingTimerSink fast;
  // A minute, far longer than three ticks of 10 ms, so an event counted here would have to come
  // from the other timer.
  windows().start_timer(60000, slow);
  windows().start_timer(10, fast);

  ASSERT_TRUE(pump_until([&] { return fast.events >= 3; }));
  EXPECT_EQ(slow.events, 0);
}

TEST_F(BackendTest, a_stopped_timer_is_killed_and_ticks_no_more) {
  CountingTimerSink sink;
  const ui::Handle timer = windows().start_timer(10, sink);
  HWND timers = timer_window_of(timer);
  ASSERT_NE(timers, nullptr) << "the timer did not tick";
  // Delivers the tick that timer_window_of left in the queue, hence at least one event below.
  pump();
  ASSERT_GE(sink.events, 1);

  windows().stop_timer(timer);
  // Taken after the stop; from here on the count must stand still.
  const int events = sink.events;

  // KillTimer fails for a timer that the system no longer has, so FALSE shows that stop_timer
  // ended it in Win32 and did not merely stop passing its ticks on.
  EXPECT_FALSE(KillTimer(timers, timer)) << "the system still had the timer";
  // A timer of the test, ten times as slow: once it has ticked, the stopped one would have too.
  const ForeignWindow reference({0, 0, 10, 10});
  SetTimer(reference.get(), 1, 100, nullptr);
  bool stopped_ticked = false;
  // A loop of its own instead of pump(), because each message must be seen before it is
  // dispatched: a stray tick would be noticed here even if the backend then ignored it.
  for (;;) {
    MSG message;
    if (!GetMessageA(&message, nullptr, 0, 0)) break;
    if (message.message == WM_TIMER && message.hwnd == timers && message.wParam == timer) stopped_ticked = true;
    // The first tick of the 100 ms timer ends the wait; it is looked for after the stopped timer's
    // check, in the same pass.
    if (message.message == WM_TIMER && message.hwnd == reference.get()) break;
    DispatchMessageA(&message);
  }
  KillTimer(reference.get(), 1);
  EXPECT_FALSE(stopped_ticked);
  EXPECT_EQ(sink.events, events);
}

TEST_F(BackendTest, the_backends_timers_end_with_it) {
  CountingTimerSink sink;
  const ui::Handle timer = windows().start_timer(10, sink);
  HWND timers = timer_window_of(timer);
  ASSERT_NE(timers, nullptr) << "the timer did not tick";

  // Destroys the backend while its timer is still running, without a stop_timer first.
  backend_.reset();

  EXPECT_FALSE(KillTimer(timers, timer));
  // The window that received the ticks belonged to the backend and must go with it.
  EXPECT_FALSE(IsWindow(timers));
  // Puts a new backend in place, so that the fixture does not go on with an empty pointer.
  backend_ = std::make_unique<ui::win32::Win32Backend>(GetModuleHandleA(nullptr));
}

// --- Device contexts ----------------------------------------------------------------------------

// Windows keeps a cache of common device contexts; one given back is free for the next GetDC of the
// same window, one kept is not.
TEST_F(BackendTest, a_foreign_windows_device_context_is_given_back_when_its_surface_goes) {
  const ForeignWindow foreign({300, 300, 500, 400});
  // Learns which device context the system hands out for this window, and returns it at once so
  // that it is free again.
  HDC first = GetDC(foreign.get());
  ReleaseDC(foreign.get(), first);

  // The surface goes at the end of each round. Several rounds would use up more than one device
  // context if they were not given back.
  for (int round = 0; round < 3; ++round) {
    std::unique_ptr<ui::Surface> surface = system().window_dc(handle(foreign.get()));
    ASSERT_NE(surface, nullptr);
    // Draws, so that the device context has really been used before it is returned.
    surface->set_pixel({1, 1}, ui::kBlack);
  }

  HDC again = GetDC(foreign.get());
  EXPECT_EQ(again, first) << "a device context was kept";
  EXPECT_EQ(ReleaseDC(foreign.get(), again), 1);
}

TEST_F(BackendTest, a_gone_window_gives_no_device_context) {
  HWND gone = nullptr;
  {
    const ForeignWindow foreign({300, 300, 500, 400});
    // Keeps the handle's value beyond the inner block, at whose end the window is destroyed.
    gone = foreign.get();
  }
  EXPECT_EQ(system().window_dc(handle(gone)), nullptr);
  EXPECT_FALSE(system().is_window(handle(gone)));
}

// --- The message loop ---------------------------------------------------------------------------

class RecordingIdle : public ui::IdleSink {
 public:
  // Takes over the action to run at each idle event. By default it reports work; with false it
  // lets a test check that the loop does not call it.
  explicit RecordingIdle(std::function<void()> action, bool has_work = true)
      : action_(std::move(action)), has_work_(has_work) {}
  bool has_idle_work() const override { return has_work_; }
  void idle_event() override {
    // Counts before it acts, so the event is counted even if the action ends the loop.
    ++events;
    action_();
  }
  int events = 0;

 private:
  std::function<void()> action_;
  bool has_work_;
};

// A timer sink that ends the loop at its first tick.
class QuittingTimerSink : public ui::TimerSink {
 public:
  // Keeps a reference, so the services must outlive this sink.
  explicit QuittingTimerSink(ui::WindowServices& windows) : windows_(windows) {}
  void timer_event() override { windows_.quit(); }

 private:
  ui::WindowServices& windows_;
};

TEST_F(BackendTest, with_no_idle_work_the_loop_only_dispatches_and_never_asks_for_idle_work) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(full_screen_style(), sink);
  sink.clear();
  PostMessageA(hwnd(window), WM_KEYDOWN, 'Q', 0);
  RecordingIdle idle([] {}, false);
  QuittingTimerSink quitting(windows());
  // The idle sink reports no work and so can't end the loop; this timer's first tick does.
  const ui::Handle timer = windows().start_timer(10, quitting);

  windows().run_loop(idle);
  windows().stop_timer(timer);

  EXPECT_EQ(idle.events, 0);
  // 81 is the code of 'Q'. The key posted before the loop started must still be delivered.
  EXPECT_EQ(sink.calls, std::vector<std::string>{"key_down 81"});
}

TEST_F(BackendTest, the_loop_handles_what_is_queued_then_asks_for_idle_work_and_ends_on_quit) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(full_screen_style(), sink);
  sink.clear();
  PostMessageA(hwnd(window), WM_LBUTTONDOWN, 0, MAKELPARAM(1, 2));
  PostMessageA(hwnd(window), WM_KEYDOWN, 'Q', 0);
  // Writes into the window sink's own list, so that one comparison shows the order of messages and
  // idle work.
  RecordingIdle idle([&] {
    sink.calls.push_back("idle");
    windows().quit();
  });

  // Both posted messages are handled first; then the queue is empty, the idle event comes, and its
  // quit() makes this call return.
  windows().run_loop(idle);

  EXPECT_EQ(sink.calls, (std::vector<std::string>{"mouse_down left (1, 2)", "key_down 81", "idle"}));
  EXPECT_TRUE(windows().quit_requested());
  MSG left;
  // The request to end is kept by the backend. A WM_QUIT in the queue would be seen by any modal
  // loop, such as a message box's, and end it.
  EXPECT_FALSE(PeekMessageA(&left, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "no WM_QUIT for message boxes to see";
}

TEST_F(BackendTest, the_loop_waits_for_a_message_after_idle_work) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(full_screen_style(), sink);
  sink.clear();
  // The first idle event finds no key and posts one. The loop handles it and asks again; the
  // second event finds the key in the record and quits. That makes the two events expected below.
  RecordingIdle idle([&] {
    if (!sink.calls_of("key_down").empty()) {
      windows().quit();
      return;
    }
    PostMessageA(hwnd(window), WM_KEYDOWN, 'W', 0);
  });

  windows().run_loop(idle);

  EXPECT_EQ(idle.events, 2);
  EXPECT_EQ(sink.calls, std::vector<std::string>{"key_down 87"});
}

TEST_F(BackendTest, a_pump_after_quit_dispatches_nothing) {
  RecordingWindowSink sink;
  const ui::WindowHandle window = create(full_screen_style(), sink);
  sink.clear();
  // Quits with no loop running; the request must be remembered for the pump that follows.
  windows().quit();
  PostMessageA(hwnd(window), WM_KEYDOWN, 'E', 0);

  pump();

  // The key was posted after the quit and must not reach the sink, although the window is still
  // there to receive it.
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_TRUE(windows().quit_requested());
}

// --- The display and the desktop ----------------------------------------------------------------

BOOL CALLBACK count_monitor(HMONITOR, HDC, LPRECT, LPARAM counted) {
  // The LPARAM carries the address of the caller's int, which must stay alive while the monitors
  // are enumerated.
  ++*reinterpret_cast<int*>(counted);
  // TRUE asks for the next monitor; FALSE would end the enumeration early and make the count too
  // small.
  return TRUE;
}

TEST_F(BackendTest, the_screen_and_its_monitors_are_the_systems) {
  const ui::Size screen = system().screen_size();
  EXPECT_EQ(screen.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(screen.height, GetSystemMetrics(SM_CYSCREEN));
  int counted = 0;
  // The system's own count is the reference, so the test holds for any number of monitors.
  EnumDisplayMonitors(nullptr, nullptr, &count_monitor, reinterpret_cast<LPARAM>(&counted));

  const auto monitors = system().monitors();

  // Must stop the test when there is no value, since the lines below look into the optional.
  ASSERT_TRUE(monitors.has_value());
  ASSERT_EQ(static_cast<int>(monitors->size()), counted);
  // The first entry must be the primary monitor, which has its corner at (0, 0) and the size of
  // the screen.
  EXPECT_EQ(describe(monitors->front().bounds), describe(ui::Rect{0, 0, screen.width, screen.height}));
  EXPECT_TRUE(monitors->front().primary);
}

struct DisplayTestCase {
  const char* name;
  // Width, height, bits: the record in the test takes the bits first, so the values change places
  // there.
  std::uint32_t width, height, bits;
  long expected;
};

void PrintTo(const DisplayTestCase& c, std::ostream* out) { *out << c.name; }

// Xvfb offers no mode at 24 bits.
const DisplayTestCase kDisplayTests[] = {
    {"the_saver_mode_is_refused", 800, 600, 24, ui::kDispChangeBadMode},
    {"the_screens_own_mode_is_accepted", 1024, 768, 32, ui::kDispChangeSuccessful},
};

class DisplayModeTest : public BackendTest, public ::testing::WithParamInterface<DisplayTestCase> {};

TEST_P(DisplayModeTest, a_test_of_a_mode_answers_as_the_system_does_and_changes_nothing) {
  const DisplayTestCase& c = GetParam();
  // The accepted row names the screen's own mode, which holds for this width only.
  if (GetSystemMetrics(SM_CXSCREEN) != 1024) GTEST_SKIP() << "made for the 1024 x 768 screen";
  const ui::DisplayModeRecord record{156, ui::kDmBitsPerPel | ui::kDmPelsWidth | ui::kDmPelsHeight, c.bits, c.width,
                                     c.height};

  // The test flag asks whether the mode would work without switching to it, and the width is read
  // again afterwards to prove that nothing changed.
  EXPECT_EQ(system().change_display_settings(&record, ui::kCdsFullscreen | ui::kCdsTest), c.expected);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(system().change_display_settings(nullptr, 0), ui::kDispChangeSuccessful);
}

INSTANTIATE_TEST_SUITE_P(Win32Backend, DisplayModeTest, ::testing::ValuesIn(kDisplayTests),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(BackendTest, another_programs_window_is_found_by_class_shown_and_hidden) {
  const ForeignWindow foreign({300, 300, 500, 400});

  // The class name must match the one that the fixture registers for its foreign windows.
  EXPECT_EQ(system().find_window("ZavirokContractForeign"), handle(foreign.get()));
  EXPECT_TRUE(system().is_window(handle(foreign.get())));
  system().show_window(handle(foreign.get()), ui::kSwHide);
  EXPECT_FALSE(IsWindowVisible(foreign.get()));
  EXPECT_FALSE(system().is_window_visible(handle(foreign.get())));
  system().show_window(handle(foreign.get()), ui::kSwShowNormal);
  EXPECT_TRUE(IsWindowVisible(foreign.get()));
  EXPECT_TRUE(system().is_window_visible(handle(foreign.get())));
  // A class that is not found gives 0, not an error.
  EXPECT_EQ(system().find_window("NoSuchClassAnywhere"), 0u);
}

TEST_F(BackendTest, a_second_semaphore_of_a_name_is_told_the_name_exists) {
  const ui::CreatedObject first = system().create_semaphore("ZavirokContractGuard", 0, 1);
  // Gives a valid handle to the object that already exists. The error code is the one sign that it
  // is not new, so it has to be read even though the call succeeded.
  const ui::CreatedObject second = system().create_semaphore("ZavirokContractGuard", 0, 1);

  EXPECT_NE(first.handle, 0u);
  EXPECT_NE(first.last_error, ui::kErrorAlreadyExists);
  EXPECT_NE(second.handle, 0u);
  EXPECT_EQ(second.last_error, ui::kErrorAlreadyExists);
  // Each creation gave a handle of its own, and the named object lasts until the last one is
  // closed; one left open would make the first creation in a repeated run of this test report an
  // existing name.
  system().close_handle(second.handle);
  system().close_handle(first.handle);
}

TEST_F(BackendTest, an_auto_reset_event_is_taken_by_one_wait) {
  // The false asks for an event that resets itself, the true for one that starts signalled, as the
  // two waits below show.
  const ui::CreatedObject event = system().create_event("ZavirokContractEvent", false, true);
  ASSERT_NE(event.handle, 0u);

  // The successful wait takes the signal with it, so the same call made again finds nothing and
  // has to time out.
  EXPECT_EQ(system().wait(event.handle, 10), ui::WaitResult::signalled);
  EXPECT_EQ(system().wait(event.handle, 10), ui::WaitResult::timeout);
  system().close_handle(event.handle);
}

}  // namespace
}  // namespace zavirok::win32_contract
