// The simulated desktop holds to the backend contract that the Win32 backend holds to: each event
// means one thing and comes at the moments the contract names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/sim/desktop.h"

namespace {

// Every event a window hears, as text.
class RecordingSink final : public ui::WindowSink {
 public:
  // Grows in the order the events arrive, so a comparison with a list also checks their order.
  std::vector<std::string> events;

  void paint_event(ui::Surface&, const ui::Rect&) override { events.push_back("paint"); }
  void mouse_down_event(ui::MouseButton, ui::Point) override { events.push_back("mouse down"); }
  void mouse_up_event(ui::MouseButton, ui::Point) override { events.push_back("mouse up"); }
  void mouse_move_event(ui::Point) override { events.push_back("mouse move"); }
  void key_down_event(int key) override { events.push_back("key " + std::to_string(key)); }
  void close_request_event() override { events.push_back("close"); }
  void capture_lost_event() override { events.push_back("capture lost"); }
  // The text is left,top and then width x height of the outer frame, border included, such as
  // "move 201,119 177x145".
  void move_event(const ui::Rect& outer) override {
    events.push_back("move " + std::to_string(outer.left) + "," + std::to_string(outer.top) + " " +
                     std::to_string(outer.width()) + "x" + std::to_string(outer.height()));
  }
  // Handles are written through sim::hex, so a window that is not the program's, named 0, reads
  // "deactivate 0x0".
  void deactivate_event(ui::WindowHandle activated) override { events.push_back("deactivate " + sim::hex(activated)); }
  void focus_in_event() override { events.push_back("focus in"); }
  void display_change_event() override { events.push_back("display change"); }
  // The new DPI comes first, then the suggested frame in the form a move has, such as "dpi 192
  // 200,0 160x160".
  void dpi_change_event(int dpi, const ui::Rect& suggested) override {
    events.push_back("dpi " + std::to_string(dpi) + " " + std::to_string(suggested.left) + "," +
                     std::to_string(suggested.top) + " " + std::to_string(suggested.width()) + "x" +
                     std::to_string(suggested.height()));
  }

  // Hands over what was heard and leaves the list empty, so each check covers just the events
  // since the last take. A call whose result is dropped discards the events of a set-up.
  std::vector<std::string> take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

// Two borderless windows of 100 x 100 side by side, both still hidden. Their sinks start empty,
// and the tests show, hide or drag the windows from there.
struct Desk {
  sim::Desktop desktop;
  // Bound to the desktop above it, which must stay declared first because members are initialised
  // in the order of their declaration.
  ui::WindowServices& windows = desktop.windows();
  RecordingSink first_sink;
  RecordingSink second_sink;
  ui::WindowHandle first = 0;
  ui::WindowHandle second = 0;

  Desk() {
    ui::WindowStyle style;
    // Without a border the frame is as large as the client area, so the events tell the 100 x 100
    // that was asked for. The default style would add 6 to the width and 25 to the height.
    style.border = ui::BorderStyle::none;
    first = windows.create_window(style, first_sink, std::nullopt);
    second = windows.create_window(style, second_sink, std::nullopt);
    // Both windows are hidden, so these placements wait. Each is told as a move event when its
    // window is first shown.
    windows.set_bounds(first, {0, 0}, {100, 100});
    windows.set_bounds(second, {200, 0}, {100, 100});
  }
};

TEST(BackendContract, a_deactivation_names_the_programs_window_that_became_active_and_0_for_any_other) {
  Desk desk;
  desk.windows.show(desk.first, ui::WindowState::normal);
  // The placement that waited since the Desk was built is told first, and the focus follows it.
  EXPECT_EQ(desk.first_sink.take(), (Events{"move 0,0 100x100", "focus in"}));
  desk.windows.show(desk.second, ui::WindowState::normal);
  EXPECT_EQ(desk.first_sink.take(), (Events{"deactivate " + sim::hex(desk.second)}));
  EXPECT_EQ(desk.second_sink.take(), (Events{"move 200,0 100x100", "focus in"}));

  const ui::WindowHandle notepad = desk.desktop.add_foreign_window("Notepad", {10, 10, 50, 50}, true);
  desk.desktop.activate_window(notepad);
  EXPECT_EQ(desk.second_sink.take(), (Events{"deactivate 0x0"})) << "another program's window is named 0";
  desk.desktop.activate_window(desk.first);
  // The window was placed when it was first shown, so coming back brings the focus and no second
  // move.
  EXPECT_EQ(desk.first_sink.take(), (Events{"focus in"}));
}

TEST(BackendContract, hiding_the_active_window_activates_the_topmost_visible_one_left) {
  Desk desk;
  // The first window is shown last, which makes it the active one and leaves the second as the
  // topmost visible window below it.
  desk.windows.show(desk.second, ui::WindowState::normal);
  desk.windows.show(desk.first, ui::WindowState::normal);
  desk.first_sink.take();
  desk.second_sink.take();
  desk.windows.hide(desk.first);
  EXPECT_EQ(desk.first_sink.take(), (Events{"deactivate " + sim::hex(desk.second)}));
  EXPECT_EQ(desk.second_sink.take(), (Events{"focus in"}));
  EXPECT_EQ(desk.desktop.active_window(), desk.second);

  desk.windows.hide(desk.second);
  EXPECT_EQ(desk.second_sink.take(), (Events{"deactivate 0x0"})) << "the taskbar, another program's, is next";
  // This window was hidden above already, so hiding it again changes neither the activation nor
  // its own state.
  desk.windows.hide(desk.first);
  EXPECT_EQ(desk.first_sink.take(), (Events{})) << "a window that is not active hears nothing";
}

// A monitor's DPI is its own; the nearest monitor answers for a point off every monitor. A change
// of a monitor's DPI comes from the loop, to the windows on that monitor only, with the frame the
// system suggests; the window stays where it is until the program places it.
TEST(BackendContract, a_dpi_change_comes_from_the_loop_to_the_windows_on_that_monitor_with_a_suggested_frame) {
  Desk desk;
  // The paints a move brings are left out.
  const auto events_of = [](RecordingSink& sink) {
    // Taking the events empties the sink as well, so a paint that is left out here does not turn
    // up in a later check.
    Events events = sink.take();
    std::erase(events, "paint");
    return events;
  };
  // The monitors meet at x = 150: the first window, from 0 to 100, lies on monitor 0 and the
  // second, from 200 to 300, on monitor 1.
  desk.desktop.set_monitors({{{0, 0, 150, 768}, true}, {{150, 0, 1024, 768}, false}});
  desk.desktop.set_monitor_dpi(1, 120);
  ui::SystemServices& system = desk.desktop.system();
  EXPECT_EQ(system.monitor_dpi({10, 10}), 96);
  EXPECT_EQ(system.monitor_dpi({500, 10}), 120);
  // The point is to the right of x = 1024 and above the top edge, and monitor 1 is the one that
  // reaches to 1024.
  EXPECT_EQ(system.monitor_dpi({2000, -50}), 120) << "off every monitor: the nearest one's";
  desk.windows.show(desk.first, ui::WindowState::normal);
  desk.windows.show(desk.second, ui::WindowState::normal);
  // Lets the loop deliver what the showing left behind, so that the events taken below come from
  // the change of DPI alone.
  desk.windows.pump();
  desk.first_sink.take();
  desk.second_sink.take();

  desk.desktop.change_monitor_dpi(1, 192);
  EXPECT_EQ(events_of(desk.second_sink), (Events{})) << "nothing during the change";
  desk.windows.pump();
  EXPECT_EQ(events_of(desk.first_sink), (Events{})) << "the first window is on the other monitor";
  // The suggested size is 100 * 192 / 120 = 160 each way, with the top left corner kept at 200,0.
  EXPECT_EQ(events_of(desk.second_sink), (Events{"dpi 192 200,0 160x160"})) << "the frame scaled from 120 to 192";
  // The event only suggests a frame. The sink does nothing with it, so the window still has its
  // 100 x 100.
  EXPECT_EQ(desk.desktop.window(desk.second)->frame, (ui::Rect{200, 0, 300, 100}));

  // The drag takes the window across x = 150 onto monitor 1. The move is told during the call, and
  // the change of DPI waits for the loop.
  desk.desktop.drag_window(desk.first, {400, 300});
  EXPECT_EQ(events_of(desk.first_sink), (Events{"move 400,300 100x100"}));
  desk.windows.pump();
  // The scale runs from the DPI the window had before, 96 and not 120: 100 * 192 / 96 = 200.
  EXPECT_EQ(events_of(desk.first_sink), (Events{"dpi 192 400,300 200x200"})) << "dragged from 96 onto 192";
  // Both places are on monitor 1, so the loop finds the DPI the window was last told.
  desk.desktop.drag_window(desk.first, {500, 300});
  desk.windows.pump();
  EXPECT_EQ(events_of(desk.first_sink), (Events{"move 500,300 100x100"})) << "no change of DPI, no event";
}

TEST(BackendContract, a_hidden_windows_move_events_tell_the_move_that_waits) {
  sim::Desktop desktop;
  RecordingSink sink;
  ui::WindowStyle style;
  const ui::WindowHandle window = desktop.windows().create_window(style, sink, std::nullopt);
  EXPECT_EQ(sink.take(), (Events{})) << "nothing during create_window";
  // The size is that of the client area. The default border adds 6 to the width and 25 to the
  // height, which gives the 177x145 told below.
  desktop.windows().set_bounds(window, {201, 119}, {171, 120});
  EXPECT_EQ(sink.take(), (Events{})) << "the move waits";
  style.topmost = true;
  // A hidden window is told where it will be once the waiting move is made, so a program that
  // copies its place from the event does not fall back to the old one.
  desktop.windows().set_style(window, style);
  EXPECT_EQ(sink.take(), (Events{"move 201,119 177x145"})) << "the frame change tells the waiting frame";
  desktop.windows().set_style(window, style);
  EXPECT_EQ(sink.take(), (Events{})) << "the same style again reaches nothing";
  desktop.windows().destroy_window(window);
  // A display change goes to every window, hidden ones too, so a destroyed window that was still
  // listed would show up here. The pump covers events that would come from the loop.
  desktop.change_monitors({{{0, 0, 1024, 768}, true}});
  desktop.windows().pump();
  EXPECT_EQ(sink.take(), (Events{})) << "nothing after destroy_window";
}

TEST(BackendContract, every_window_hears_of_a_display_change_during_the_call_hidden_ones_too) {
  Desk desk;
  desk.windows.show(desk.first, ui::WindowState::normal);
  // Drops the move and the focus of the showing. The second window was not shown and has nothing
  // to drop.
  desk.first_sink.take();
  ui::DisplayModeRecord mode;
  // The mask names the members of the record that count: width, height and bits per pixel.
  mode.fields = ui::kDmPelsWidth | ui::kDmPelsHeight | ui::kDmBitsPerPel;
  mode.bits_per_pixel = 32;
  mode.pixels_width = 800;
  mode.pixels_height = 600;
  desk.desktop.system().change_display_settings(&mode, ui::kCdsFullscreen);
  // No pump comes before this check, so the event must have been sent inside the call itself.
  EXPECT_EQ(desk.first_sink.take(), (Events{"display change"}));
  EXPECT_EQ(desk.second_sink.take(), (Events{"display change"}));
  desk.desktop.system().change_display_settings(&mode, ui::kCdsFullscreen);
  EXPECT_EQ(desk.first_sink.take(), (Events{})) << "the same mode again changes nothing";
}

TEST(BackendContract, the_window_that_had_the_capture_hears_it_lost_during_the_call) {
  Desk desk;
  desk.windows.set_capture(desk.first);
  // Gaining the capture is not an event; only its loss is.
  EXPECT_EQ(desk.first_sink.take(), (Events{}));
  desk.windows.set_capture(desk.second);
  EXPECT_EQ(desk.first_sink.take(), (Events{"capture lost"}));
  desk.windows.release_capture();
  // The list would also hold an event from the moment this window gained the capture, so one entry
  // shows that it heard the loss alone.
  EXPECT_EQ(desk.second_sink.take(), (Events{"capture lost"}));
  // Nobody holds the capture any more, and a second release has no window to tell.
  desk.windows.release_capture();
  EXPECT_EQ(desk.second_sink.take(), (Events{}));
}

}  // namespace

namespace {

// A child cannot be made without a sink. These tests look at what the window hears, so the child's
// own events are dropped.
class NoChildSink final : public ui::ChildSink {
 public:
  void scroll_event(ui::ScrollCode, int) override {}
  void selection_change_event(int) override {}
};

TEST(BackendContract, keys_reach_the_window_only_while_it_has_the_focus_itself) {
  Desk desk;
  NoChildSink child_sink;
  ui::ControlServices& controls = desk.desktop.controls();
  const ui::Handle child = controls.create_child(desk.first, ui::ChildKind::scroll_bar, child_sink);
  // A visible tab stop gives Tab a place to go, so that the key is used up among the children and
  // not passed to the window.
  controls.set_tab_stop(child, true);
  controls.set_child_visible(child, true);
  desk.desktop.key_down('A');
  desk.windows.pump();
  EXPECT_EQ(desk.first_sink.take(), (Events{})) << "a hidden window has no focus";

  desk.windows.show(desk.first, ui::WindowState::normal);
  desk.first_sink.take();
  desk.desktop.key_down('A');
  desk.windows.pump();
  // 65 is the code of 'A'. The paint is the one the showing asked for; it was waiting before the
  // key came and is still delivered after it.
  EXPECT_EQ(desk.first_sink.take(), (Events{"key 65", "paint"}))
      << "the window itself has the focus; input before paint";

  controls.set_focus(child);
  // The child gets 'A', Tab moves among the tab stops, and Enter and Escape look for buttons. The
  // braces around 'A' give the list one element type, which a braced range needs.
  for (int key : {int{'A'}, ui::kVkTab, ui::kVkReturn, ui::kVkEscape}) desk.desktop.key_down(key);
  desk.windows.pump();
  EXPECT_EQ(desk.first_sink.take(), (Events{})) << "the child and the dialog manager take every key";
}

TEST(BackendContract, paints_and_ticks_come_from_the_loop_only) {
  Desk desk;
  class Ticks final : public ui::TimerSink {
   public:
    int count = 0;
    void timer_event() override { ++count; }
  } ticks;
  desk.windows.show(desk.first, ui::WindowState::normal);
  // This area joins what the showing already left to be painted, and the loop delivers a single
  // paint for both.
  desk.windows.invalidate(desk.first, {0, 0, 10, 10});
  const ui::Handle timer = desk.windows.start_timer(10, ticks);
  // The sleep covers five intervals of 10. The ticks that fall due in it are not saved up: the
  // pump below brings one.
  desk.desktop.system().sleep(50);
  EXPECT_EQ(desk.first_sink.take(), (Events{"move 0,0 100x100", "focus in"})) << "no paint during a call";
  EXPECT_EQ(ticks.count, 0) << "no tick during a call";
  desk.windows.invalidate(desk.second, {0, 0, 10, 10});
  desk.windows.pump();
  EXPECT_EQ(desk.first_sink.take(), (Events{"paint"}));
  EXPECT_EQ(desk.second_sink.take(), (Events{})) << "a hidden window is not painted";
  EXPECT_EQ(ticks.count, 1);
  // The sink is declared after the desk and so is destroyed before it. The timer must be stopped
  // while its sink still exists.
  desk.windows.stop_timer(timer);
}

}  // namespace
