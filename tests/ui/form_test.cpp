// The form: its hold on the controls placed on it, the area it covers when maximized, the keyboard
// focus among its windowed controls, and the enter and leave step of its windowless controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/graphic_control.h"
#include "ui/scroll_bar.h"
#include "ui/sim/desktop.h"
#include "ui/timer.h"

namespace {

TEST(Form, a_form_destroyed_before_its_controls_leaves_each_of_them_without_a_parent) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  // The controls have no owner and are declared outside the form's block, so they outlive the form
  // and can be asked for their parent afterwards.
  std::optional<ui::GraphicControl> first, second, third;
  first.emplace(application, nullptr);
  second.emplace(application, nullptr);
  third.emplace(application, nullptr);
  {
    // The form is destroyed at the end of this block while it still lists the three controls. It
    // has to clear their parent, or each would keep a pointer to a form that is gone.
    ui::Form form(application);
    for (auto* control : {&*first, &*second, &*third}) control->set_parent(&form);
    ASSERT_EQ(form.controls().size(), 3u);
  }
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(second->parent(), nullptr);
  EXPECT_EQ(third->parent(), nullptr);
}

// --- Maximized -----------------------------------------------------------------------------------

// The simulated taskbar lies along the bottom 30 rows of the 1024 x 768 screen. A maximized form
// that is moved stays maximized where it was.
TEST(Form, a_maximized_form_covers_the_whole_monitor_without_a_border_and_the_work_area_with_one) {
  // With a single border the frame hangs 3 pixels over the edges of the work area, which ends at
  // 768 - 30 = 738: it runs from -3 to 1027 and down to 741. The client area starts 22 below the
  // top of the frame, at -3 + 22 = 19. Without a border, frame and client area are the whole
  // screen, taskbar included.
  struct Case {
    ui::BorderStyle border;
    bool moved_after_showing;
    ui::Rect frame;
    ui::Rect client;  // screen coordinates
  };
  const Case cases[] = {
      {ui::BorderStyle::none, false, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
      {ui::BorderStyle::single, false, {-3, -3, 1027, 741}, {0, 19, 1024, 738}},
      {ui::BorderStyle::none, true, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.border == ui::BorderStyle::none ? "no border" : "single border") +
                 (c.moved_after_showing ? ", moved" : ""));
    sim::Desktop desktop;
    ui::Application application(desktop);
    ui::Form& form = application.create_form<ui::Form>();
    // State and border are set while the form is hidden, and the showing has to bring both
    // together.
    form.set_window_state(ui::WindowState::maximized);
    form.set_border_style(c.border);
    form.show();
    if (c.moved_after_showing) {
      // Goes through the single setters and the combined one, because each of them could move the
      // window on its own.
      form.set_left(50);
      form.set_top(40);
      form.set_bounds(60, 70, 300, 200);
    }
    const sim::Window& window = *desktop.window(form.handle());
    EXPECT_EQ(form.window_state(), ui::WindowState::maximized);
    EXPECT_EQ(window.state, ui::WindowState::maximized);
    EXPECT_EQ(window.frame, c.frame);
    // The window keeps its client area as an origin on the screen and a size; the two are joined
    // into one rectangle for the comparison.
    const ui::Rect client{window.client_origin.x, window.client_origin.y, window.client_origin.x + window.client.width,
                          window.client_origin.y + window.client.height};
    EXPECT_EQ(client, c.client);
  }
}

// --- Keyboard focus -------------------------------------------------------------------------------

// A form with three scroll bars in this tab order, and a second form that takes the activation
// from it.
struct FocusDesk {
  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form = application.create_form<ui::Form>();
  ui::Form& other = application.create_form<ui::Form>();
  // Optional, so that a test can destroy one bar while the form and the other bars live on.
  std::optional<ui::ScrollBar> first, second, third;

  FocusDesk() {
    // The bars are placed one after the other, and this order is the tab order that the tests
    // count by.
    for (auto* bar : {&first, &second, &third}) {
      bar->emplace(application, &form);
      (*bar)->set_parent(&form);
    }
  }
  // The bar with the keyboard focus: 1, 2 or 3, or 0 for none.
  int focused() const {
    int number = 0;
    for (const auto* bar : {&first, &second, &third}) {
      ++number;
      // A bar that a test has destroyed is passed over but still counted, so the others keep their
      // numbers.
      if (bar->has_value() && (*bar)->focused()) return number;
    }
    return 0;
  }
  void tab() {
    // The key only waits in the queue until the messages are processed, and the focus moves then.
    desktop.key_down(ui::kVkTab);
    application.process_messages();
  }
};

TEST(FormFocus, an_activated_form_gives_the_focus_to_its_first_visible_tab_stop) {
  FocusDesk desk;
  // The first bar is out because it is hidden and the second because it is no tab stop, which
  // leaves the third.
  desk.first->set_visible(false);
  desk.second->set_tab_stop(false);
  desk.form.show();
  EXPECT_EQ(desk.focused(), 3);
}

TEST(FormFocus, the_control_that_had_the_focus_gets_it_back_when_the_form_is_activated_again) {
  FocusDesk desk;
  desk.form.show();
  EXPECT_EQ(desk.focused(), 1);
  // Moves the focus off the first bar. The form would choose that one anyway, so without this step
  // a lost memory would go unnoticed.
  desk.tab();
  EXPECT_EQ(desk.focused(), 2);
  desk.other.show();
  EXPECT_EQ(desk.focused(), 0) << "the focus went with the activation";
  desk.form.show();
  EXPECT_EQ(desk.focused(), 2);
}

TEST(FormFocus, a_remembered_control_that_is_hidden_or_gone_gives_way_to_the_first_visible_tab_stop) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "gone" : "hidden");
    FocusDesk desk;
    desk.form.show();
    // Two tabs take the focus from the first bar to the third, the one that the form then has to
    // remember.
    desk.tab();
    desk.tab();
    ASSERT_EQ(desk.focused(), 3);
    // The form must be inactive before the bar goes, so that the bar is only remembered and does
    // not hold the focus.
    desk.other.show();
    if (gone) {
      // Destroys the bar that the form remembers. The form must forget it, or the next activation
      // would use a control that no longer exists.
      desk.third.reset();
    } else {
      desk.third->set_visible(false);
    }
    // With the first bar hidden as well, the first visible tab stop is the second bar.
    desk.first->set_visible(false);
    desk.form.show();
    EXPECT_EQ(desk.focused(), 2);
  }
}

TEST(FormFocus, a_control_the_program_focuses_while_its_form_is_inactive_gets_the_focus_on_activation) {
  FocusDesk desk;
  desk.form.show();
  desk.other.show();
  // The form only notes the request here and carries it out on its next activation. The third bar
  // is neither the first tab stop nor the one that had the focus, so the result can come from
  // nothing but this call.
  desk.third->set_focus();
  EXPECT_EQ(desk.focused(), 0) << "an inactive form takes no focus";
  desk.form.show();
  EXPECT_EQ(desk.focused(), 3);
  desk.second->set_focus();
  EXPECT_EQ(desk.focused(), 2) << "on an active form the focus moves at once";
}

// --- Enter and leave --------------------------------------------------------------------------

// A windowless control that notes what it hears of the cursor.
class Hoverable : public ui::GraphicControl {
 public:
  using GraphicControl::GraphicControl;
  // The enter and leave events in the order they came, kept for the whole test and not emptied
  // between checks.
  std::vector<std::string> heard;

 private:
  void mouse_enter() override { heard.push_back("enter"); }
  void mouse_leave() override { heard.push_back("leave"); }
};

// Counts the calls that finding the control under the cursor can cost: where the cursor is, which
// window lies there and where that is inside the form.
std::size_t cursor_queries(const sim::Journal& journal) {
  return journal.calls({"GetCursorPos", "WindowFromPoint", "ScreenToClient"}).size();
}

// The message loop runs the step after every message; with nothing in sight that could be entered,
// it asks the system nothing. The cursor rests on the control throughout.
TEST(FormEnterAndLeave, the_step_asks_for_the_cursor_only_while_a_windowless_control_is_visible) {
  enum class Control { hidden, hidden_beside_a_visible_scroll_bar, visible };
  struct Case {
    Control control;
    bool asks;
  };
  const Case cases[] = {
      {Control::hidden, false},
      {Control::hidden_beside_a_visible_scroll_bar, false},
      {Control::visible, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.control));
    sim::Desktop desktop;
    ui::Application application(desktop);
    ui::Form& form = application.create_form<ui::Form>();
    form.set_client_size(200, 100);
    Hoverable control(application, &form);
    control.set_parent(&form);
    control.set_bounds(10, 10, 50, 20);
    control.set_visible(c.control == Control::visible);
    ui::ScrollBar bar(application, &form);
    bar.set_parent(&form);
    // A scroll bar has a window of its own. A visible one must not make the step ask, since the
    // step serves windowless controls only.
    bar.set_visible(c.control == Control::hidden_beside_a_visible_scroll_bar);
    ui::Timer timer(application, &form);
    // The ticks give the loop messages for the step to follow. There is room for five intervals of
    // 55 before the end at 300.
    timer.set_interval(55);
    timer.set_on_timer([](ui::Component*) {});
    // The point 20,20 lies inside the control, which covers 10 to 60 across and 10 to 30 down.
    desktop.set_cursor_pos(form.client_to_screen({20, 20}));
    // Setting up and converting coordinates may leave calls of their own in the journal. From here
    // on it holds those of the loop.
    desktop.journal().clear();
    // Without this the loop would not come to an end, and run would not return.
    desktop.at(300, [&] { application.terminate(); });
    application.run();
    if (c.asks) {
      EXPECT_GT(cursor_queries(desktop.journal()), 0u);
    } else {
      EXPECT_EQ(cursor_queries(desktop.journal()), 0u);
    }
  }
}

TEST(FormEnterAndLeave, a_hovered_control_that_is_hidden_hears_its_leave_and_then_the_system_is_asked_nothing) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  ui::Form& form = application.create_form<ui::Form>();
  form.set_client_size(200, 100);
  Hoverable control(application, &form);
  control.set_parent(&form);
  control.set_bounds(10, 10, 50, 20);
  form.show();
  desktop.set_cursor_pos(form.client_to_screen({20, 20}));
  // The test calls the step directly instead of running the loop, so it knows exactly how often
  // the step ran.
  form.update_mouse_control();
  ASSERT_EQ(control.heard, (std::vector<std::string>{"enter"}));
  control.set_visible(false);
  // Cleared after the control is hidden, so that the count below covers the two steps and nothing
  // before them.
  desktop.journal().clear();
  form.update_mouse_control();
  // The second step shows that the leave is told once and that the form has let go of the control.
  // Even the step that tells the leave needs no cursor position, because a hidden control cannot
  // be under the cursor.
  form.update_mouse_control();
  EXPECT_EQ(control.heard, (std::vector<std::string>{"enter", "leave"}));
  EXPECT_EQ(cursor_queries(desktop.journal()), 0u);
}

}  // namespace

namespace {

// The calls that change a window, in the journal as they reach the system.
std::vector<std::string> window_changes(const sim::Desktop& desktop) {
  // Keeps the order of the journal, so the tests check the sequence of the calls as well as their
  // number.
  return desktop.journal().calls({"SetWindowPos", "SetWindowLongPtrA", "SetWindowTextA", "ShowWindow"});
}

TEST(FormOnTheSystem, a_hidden_form_set_up_one_property_at_a_time_moves_once_as_it_shows) {
  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form = application.create_form<ui::Form>();
  // Drops the calls that made the window, which this form already has although it is hidden.
  desktop.journal().clear();
  // Place and size are collected while the form is hidden: the calls listed below contain no
  // SetWindowPos with coordinates.
  form.set_left(201);
  form.set_top(119);
  form.set_client_size(171, 120);
  form.set_border_style(ui::BorderStyle::single);
  form.set_caption("Zavirok");
  // The same caption a second time makes no call, as the single SetWindowTextA below shows.
  form.set_caption("Zavirok");
  form.set_form_style(ui::FormStyle::stay_on_top);
  const std::string h = sim::hex(form.handle());
  // The one SetWindowPos here carries the topmost place and the frame change but no coordinates.
  // The move itself still waits for the showing.
  EXPECT_EQ(window_changes(desktop), (std::vector<std::string>{
                                         "SetWindowTextA(" + h + ", \"Zavirok\")",
                                         "SetWindowLongPtrA(" + h + ", GWL_STYLE, WS_CAPTION)",
                                         "SetWindowLongPtrA(" + h + ", GWL_EXSTYLE, WS_EX_TOPMOST)",
                                         "SetWindowPos(" + h + ", HWND_TOPMOST, SWP_FRAMECHANGED)",
                                     }));
  EXPECT_EQ(form.left(), 201) << "the frame change tells the move that waits";
  EXPECT_EQ(form.top(), 119);
  desktop.journal().clear();
  form.show();
  // Left, top and client size arrive as one move, made before the window is visible. The frame is
  // 171 + 6 = 177 wide and 120 + 25 = 145 high.
  EXPECT_EQ(window_changes(desktop), (std::vector<std::string>{
                                         "SetWindowPos(" + h + ", 201, 119, 177, 145)",
                                         "ShowWindow(" + h + ", SW_SHOWNORMAL)",
                                     }));
  desktop.journal().clear();
  form.set_left(150);
  // The form has this caption already. A hidden form drops such a repeat, but on a shown form the
  // whole style goes to the system again, followed by the placement, as the list below shows.
  form.set_caption("Zavirok");
  EXPECT_EQ(window_changes(desktop), (std::vector<std::string>{
                                         "SetWindowPos(" + h + ", 150, 119, 177, 145)",
                                         "SetWindowLongPtrA(" + h + ", GWL_STYLE, WS_CAPTION)",
                                         "SetWindowLongPtrA(" + h + ", GWL_EXSTYLE, WS_EX_TOPMOST)",
                                         "SetWindowTextA(" + h + ", \"Zavirok\")",
                                         "SetWindowPos(" + h + ", HWND_TOPMOST, SWP_FRAMECHANGED)",
                                         "SetWindowPos(" + h + ", 150, 119, 177, 145)",
                                     }))
      << "a shown form's changes reach the system at once";
}

// A form whose window is made when needed asks nothing of the system while it is set up, and its
// window comes with what the form then has: a borderless one in its place, a bordered one placed
// with one move as it shows.
TEST(FormOnTheSystem, a_form_made_when_needed_makes_its_window_with_the_style_and_place_it_has_by_then) {
  for (const ui::BorderStyle border : {ui::BorderStyle::none, ui::BorderStyle::single}) {
    SCOPED_TRACE(border == ui::BorderStyle::none ? "borderless" : "bordered");
    sim::Desktop desktop;
    ui::Application application{desktop};
    // Such a form has no window yet. The setters below work on the form's own record, which the
    // window is made from later.
    ui::Form& form = application.create_form<ui::Form>(ui::WindowCreation::when_needed);
    desktop.journal().clear();
    form.set_bounds(1024, 20, 300, 200);
    form.set_border_style(border);
    form.set_form_style(ui::FormStyle::stay_on_top);
    form.set_caption("Zavirok");
    form.set_color(ui::kBlack);
    EXPECT_FALSE(form.visible());
    // Hiding a form that has no window must not make one just to hide it.
    form.hide();
    // The streamed text is evaluated only when the check fails, and then the journal has an entry,
    // so front is not taken from an empty list.
    EXPECT_TRUE(desktop.journal().entries().empty()) << desktop.journal().entries().front();
    EXPECT_FALSE(form.window_made());
    form.show();
    ASSERT_TRUE(form.window_made());
    const std::string h = sim::hex(form.handle());
    // Style, topmost place and caption are part of the creation. The journal is searched for the
    // calls that would set them one by one, and none is expected.
    std::vector<std::string> expected = {"CreateWindowExA(\"TZavirokForm\") = " + h};
    // The bordered form needs a move because its frame is larger than the client area it was
    // given: 300 + 6 = 306 by 200 + 25 = 225.
    if (border == ui::BorderStyle::single) expected.push_back("SetWindowPos(" + h + ", 1024, 20, 306, 225)");
    expected.push_back("ShowWindow(" + h + ", SW_SHOWNORMAL)");
    EXPECT_EQ(desktop.journal().calls(
                  {"CreateWindowExA", "SetWindowPos", "SetWindowLongPtrA", "SetWindowTextA", "ShowWindow"}),
              expected);
    const sim::Window& window = *desktop.window(form.handle());
    EXPECT_EQ(window.style.border, border);
    EXPECT_TRUE(window.style.topmost);
    EXPECT_EQ(window.style.caption, "Zavirok");
    EXPECT_EQ(window.client, (ui::Size{300, 200}));
    // The border shifts the client area by 3 across and 22 down: 1024 + 3 = 1027 and 20 + 22 = 42.
    // Without a border it starts at the form's own place.
    const ui::Point client_origin = border == ui::BorderStyle::none ? ui::Point{1024, 20} : ui::Point{1027, 42};
    EXPECT_EQ(window.client_origin, client_origin);
  }
}

// A borderless maximized form made when needed is made where it shows, over the primary screen, so
// that showing it maximized neither moves nor resizes it; its own size still waits for a showing in
// the normal state.
TEST(FormOnTheSystem, a_borderless_maximized_form_made_when_needed_is_made_over_the_screen) {
  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form = application.create_form<ui::Form>(ui::WindowCreation::when_needed);
  // The size for the normal state, kept by the form while it is maximized. It returns in the last
  // check as 171, 120.
  form.set_bounds(300, 300, 171, 120);
  form.set_window_state(ui::WindowState::maximized);
  form.set_border_style(ui::BorderStyle::none);
  // Made before it is shown, so that the frame can be checked while the window is still hidden.
  form.make_window();
  const ui::WindowHandle window = form.handle();
  EXPECT_EQ(desktop.window(window)->frame, (ui::Rect{0, 0, 1024, 768}));
  desktop.journal().clear();
  form.show();
  const std::string h = sim::hex(window);
  // The single ShowWindow shows that the window was in place from the start and is not seen to
  // jump or grow.
  EXPECT_EQ(window_changes(desktop), (std::vector<std::string>{"ShowWindow(" + h + ", SW_SHOWMAXIMIZED)"}));
  EXPECT_EQ(desktop.window(window)->frame, (ui::Rect{0, 0, 1024, 768}));
  form.hide();
  // The state changes while the form is hidden, so the size kept by the form reaches the window
  // with the next showing.
  form.set_window_state(ui::WindowState::normal);
  desktop.journal().clear();
  form.show();
  // The place is read from the form and not written out, so this check fixes the size and the
  // order of the calls but not the position.
  const std::string place = std::to_string(form.left()) + ", " + std::to_string(form.top());
  EXPECT_EQ(window_changes(desktop), (std::vector<std::string>{"SetWindowPos(" + h + ", " + place + ", 171, 120)",
                                                               "ShowWindow(" + h + ", SW_SHOWNORMAL)"}))
      << "the form's own size waits for a showing in the normal state";
}

// A form made when needed holds its child controls back until its window is made, and then
// gives each its window.
TEST(FormOnTheSystem, a_form_made_when_needed_gives_its_children_windows_once_its_own_is_made) {
  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form = application.create_form<ui::Form>(ui::WindowCreation::when_needed);
  ui::ScrollBar bar(application, &form);
  bar.set_parent(&form);
  // A handle of 0 means that the bar has no window. It cannot have one yet, since a child window
  // needs the form's window as its parent.
  EXPECT_EQ(bar.handle(), 0u);
  EXPECT_FALSE(form.window_made());
  // Making the form's window is enough to give the bar its own; the form need not be shown for
  // that.
  form.make_window();
  EXPECT_NE(bar.handle(), 0u);
  form.show();
  // The journal was not cleared in this test, so the two count from the start, and showing the
  // form makes no further window.
  EXPECT_EQ(desktop.journal().calls({"CreateWindowExA"}).size(), 2u) << "the form's window and the bar's";
}

TEST(FormOnTheSystem, a_conversion_of_coordinates_makes_the_move_that_waits_first) {
  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form = application.create_form<ui::Form>();
  // The form is hidden, so the move waits, and the window is still at its old place until the
  // conversion is asked for.
  form.set_bounds(100, 50, 40, 30);
  EXPECT_EQ(desktop.journal().count("SetWindowPos"), 0u);
  // The answer must come from the new place: 100 + 3 = 103 and 50 + 22 = 72, the offset of the
  // client area inside the border. A conversion before the move would give a point that belongs to
  // the old one.
  EXPECT_EQ(form.client_to_screen({0, 0}), (ui::Point{103, 72}));
  EXPECT_EQ(desktop.journal().count("SetWindowPos"), 1u);
}

}  // namespace

namespace {

TEST(FormOnTheSystem, a_forms_children_get_their_windows_when_one_shows_each_told_what_it_was_told) {
  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form = application.create_form<ui::Form>();
  ui::ScrollBar first(application, &form);
  ui::ScrollBar second(application, &form);
  for (ui::ScrollBar* bar : {&first, &second}) {
    // Hidden before it is placed. This form has its window already, so a visible bar would get its
    // own as soon as it had a parent.
    bar->set_visible(false);
    bar->set_parent(&form);
  }
  // The bars have no window here, so place, position and hint are kept in the controls and told to
  // each window when it is made.
  first.set_bounds(8, 8, 153, 16);
  first.set_position(46);
  second.set_bounds(8, 32, 153, 16);
  second.set_hint("Speed");
  second.set_show_hint(true);
  // Reads the journal anew at each call, so the calls made since the last use are included.
  const auto child_calls = [&] {
    return desktop.journal().calls(
        {"CreateWindowExA", "SetWindowPos", "SetScrollInfo", "SetWindowLongPtrA", "ShowWindow", "SendMessageA"});
  };
  desktop.journal().clear();
  EXPECT_EQ(child_calls(), std::vector<std::string>{}) << "hidden children have no window";
  EXPECT_EQ(desktop.controls().children(form.handle()), std::vector<ui::Handle>{});

  // One child becoming visible makes the windows of both, the hidden first one too, in the order
  // they were placed.
  second.set_visible(true);
  // The handles are read only now, because before the showing neither bar had a window to name.
  const std::string a = sim::hex(first.handle());
  const std::string b = sim::hex(second.handle());
  const std::string parent = sim::hex(form.handle());
  const std::vector<std::string> calls = child_calls();
  // Stops the test here if the list is too short, since front and back need an entry to look at.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls.front(), "CreateWindowExA(\"SCROLLBAR\", SBS_HORZ, parent " + parent + ") = " + a)
      << "the first child's window first, although only the second shows";
  EXPECT_EQ(calls.back(), "ShowWindow(" + b + ", SW_SHOWNA)") << "the showing comes last";
  // The creation of the second window divides the list: calls about the first bar lie before it
  // and those about the second after it.
  const auto made_b =
      std::find(calls.begin(), calls.end(), "CreateWindowExA(\"SCROLLBAR\", SBS_HORZ, parent " + parent + ") = " + b);
  ASSERT_NE(made_b, calls.end());
  // Starts behind the creation of the first window. Each call up to the second creation must name
  // the first bar's handle, so a call for another window in between would fail.
  for (auto it = calls.begin() + 1; it < made_b; ++it) {
    EXPECT_NE(it->find(a), std::string::npos)
        << "the first child is told everything before the second is made: " << *it;
  }
  // The search ends at made_b and returns made_b when nothing is found, so that is the value to
  // compare with and not the end of the list.
  EXPECT_NE(std::find(calls.begin(), made_b, "SetWindowPos(" + a + ", 8, 8, 153, 16)"), made_b);
  EXPECT_NE(std::find(made_b, calls.end(), "SendMessageA(tooltip, TTM_ADDTOOLA, " + b + ", \"Speed\")"), calls.end());
  // The position was set before the window existed and must have been passed on to it.
  EXPECT_EQ(desktop.controls().child(first.handle()).position, 46);
  // Having a window does not make the first bar visible; it stays hidden until it is shown itself.
  EXPECT_FALSE(desktop.controls().child(first.handle()).visible);
  // The children stand in the order of their placement, although the second one caused both
  // windows to be made.
  EXPECT_EQ(desktop.controls().children(form.handle()), (std::vector<ui::Handle>{first.handle(), second.handle()}));
}

}  // namespace
