// RingButton's state machine, driven by real input through the parent form's routing on the
// simulated desktop: scripted cursor moves, presses and releases, the application falling idle
// (enter and leave), hover check ticks of virtual time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "button_desk.h"

namespace controls_test {
namespace {

using controls::RingButton;
using ui::MouseButton;

// Two points on the button and two off it let a script move the cursor without crossing the
// button's edge. A row can then tell a plain move over the button from a move that enters or
// leaves it.
enum class Where { on_button, on_button_too, off_button, off_button_too, off_form };

// The steps are split finely because the button reacts separately to a handled move, to an enter
// or leave sent on idle, and to a timer tick. `cursor` and `post_release` leave work pending, so a
// script can check what happens when the cursor and the handled messages disagree.
enum class Act {
  move,          // the cursor moves there; the move message is handled
  cursor,        // the cursor is there, its move message not handled yet
  idle,          // the application falls idle
  press,         // a mouse button goes down and the press is handled
  release,       // a mouse button goes up and the release is handled
  post_release,  // a mouse button goes up; the release waits in the queue
  pump,          // the waiting messages are handled
  tick,          // 100 ms pass: the hover check timer ticks
  font_height,   // the program changes the button's font height
  font_color,    // the program changes the button's font colour
};

// `perform` reads `where` for `move` and `cursor`, and `button` for `press`, `release` and
// `post_release`. For the other acts the defaults are ignored, which is why their helpers fill in
// the act alone.
struct Step {
  Act act;
  Where where = Where::on_button;
  MouseButton button = MouseButton::left;
};

using Script = std::vector<Step>;

Step move_to(Where where) { return {Act::move, where}; }
Step cursor_at(Where where) { return {Act::cursor, where}; }
Step idle() { return {Act::idle}; }
Step press(MouseButton button = MouseButton::left) { return {Act::press, Where::on_button, button}; }
Step release(MouseButton button = MouseButton::left) { return {Act::release, Where::on_button, button}; }
// Takes no button, so the queued release is that of the left button, the default in `Step`.
Step post_release() { return {Act::post_release}; }
Step pump() { return {Act::pump}; }
Step tick() { return {Act::tick}; }
Step font_height_change() { return {Act::font_height}; }
Step font_color_change() { return {Act::font_color}; }

// `first` is taken by value, so the copy is extended and the shared scripts below stay as they
// are. That lets one constant, such as `kPressed`, serve as the prefix of several others.
Script operator+(Script first, const Script& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Turns a symbolic place into screen coordinates through the desk that runs the script. The
// scripts are built before any desk exists, so they can't hold screen points themselves. (37, 12)
// is about the middle of the 75 by 25 button.
ui::Point screen_point(const ButtonDesk& desk, Where where) {
  switch (where) {
    case Where::on_button:
      return desk.on_button(37, 12);
    case Where::on_button_too:
      return desk.on_button(10, 5);
    case Where::off_button:
      return desk.on_form(10, 10);
    case Where::off_button_too:
      return desk.on_form(150, 80);
    case Where::off_form:
      return {ButtonDesk::kOutsideTheForm.x, ButtonDesk::kOutsideTheForm.y};
  }
  // Every enumerator returns above; this covers the path that the language still allows past the
  // switch.
  return {};
}

// Runs the steps in order on a desk that keeps its state between calls. A test can therefore call
// it once for the setup, look at the button or clear the records, and call it again to go on from
// there.
void perform(ButtonDesk& desk, const Script& script) {
  for (const Step& step : script) {
    switch (step.act) {
      case Act::move:
        desk.desktop.move_mouse(screen_point(desk, step.where));
        // Handles the move but does not let the application fall idle, so the enter or leave that
        // belongs to the move is still outstanding afterwards.
        desk.pump();
        break;
      case Act::cursor:
        // No pump here: the button must not see a move. Its look stays as it was until a later
        // idle, tick or release makes it consult the cursor.
        desk.desktop.set_cursor_pos(screen_point(desk, step.where));
        break;
      case Act::idle:
        desk.idle();
        break;
      case Act::press:
        desk.desktop.mouse_down(step.button);
        desk.pump();
        break;
      case Act::release:
        desk.desktop.mouse_up(step.button);
        desk.pump();
        break;
      case Act::post_release:
        // Unlike `release`, this leaves the message unhandled, so the script can still move the
        // cursor before a `pump` step lets the button see the release.
        desk.desktop.mouse_up(step.button);
        break;
      case Act::pump:
        desk.pump();
        break;
      case Act::tick:
        // Virtual time moves on by exactly the hover check interval, so one tick falls due, and
        // the pump after it delivers that tick. The test does not wait in real time.
        desk.desktop.system().sleep(100);
        desk.pump();
        break;
      case Act::font_height:
        // Computed from the current height, so the written value differs from the stored one
        // whatever the font was.
        desk.button.font().set_height(desk.button.font().height() - 2);
        desk.pump();
        break;
      case Act::font_color:
        desk.button.font().set_color(0x0000FF);
        desk.pump();
        break;
    }
  }
}

// States reached by real input. "Unannounced": the cursor came over the button, but the
// application has not fallen idle since, so no enter went out yet.
const Script kRest = {move_to(Where::off_button), idle()};
// The cursor is placed without a handled move, so the idle sends an enter to a button that is
// still resting. An enter alone does not make it hovered; that takes a move, as the row "enter at
// rest" shows.
const Script kRestUnderCursor = {cursor_at(Where::on_button), idle()};
// The idle sends the enter during the setup, so an event that starts from here does not get it
// mixed into its own repaint count.
const Script kHovered = {move_to(Where::on_button), idle()};
const Script kHoveredUnannounced = {move_to(Where::on_button)};
// Neither idle nor a tick follows, so the button still looks hovered although the cursor has left
// the form. The hover tick row starts from this mismatch.
const Script kHoveredCursorGone = kHovered + Script{cursor_at(Where::off_form)};
const Script kPressed = kHovered + Script{press()};
const Script kPressedUnannounced = {move_to(Where::on_button), press()};
// The leave has not been handled, so the state is still (pressed, false) with the cursor outside.
// This separates what a release or a tick does by cursor position from what the leave does.
const Script kPressedCursorGone = kPressed + Script{cursor_at(Where::off_button)};
// Pressed, dragged out, the leave handled: (resting, true).
const Script kPressedDraggedOff = kPressed + Script{move_to(Where::off_button), idle()};
// The cursor is back, but neither a move nor an enter has been handled, so the state is still
// (resting, true). A release from here gives the hovered look without a click.
const Script kPressedDraggedOffCursorBack = kPressedDraggedOff + Script{cursor_at(Where::on_button)};
// ... and a further move outside: (pressed, true).
const Script kPressedOutside = kPressedDraggedOff + Script{move_to(Where::off_button_too)};
// ... and back over the button, the enter handled: (pressed, true).
const Script kPressedBack = kPressedOutside + Script{cursor_at(Where::on_button), idle()};

// The two values together make up the state that the table checks. The look alone is not enough:
// (pressed, false) is a press that was not left, while (pressed, true) is one that was left and
// then saw a further move or enter.
struct State {
  ButtonLook look;
  bool press_dragged_off;
};

// Kept apart from the look because the two don't go together. "enter at rest" repaints with the
// look unchanged, while "move outside after the leave while pressed" goes from resting to pressed
// without a repaint.
enum class Repaint { asked, not_asked };

// `setup` must bring a new button to `before`, and the test checks that it does. `repaint` and
// `fired` then cover `event` alone; `fired` lists the handlers in the order they ran.
struct Row {
  const char* name;
  Script setup;
  State before;
  Script event;
  State after;
  Repaint repaint;
  std::vector<std::string> fired;
};

// These lists and the scripts above must stay ahead of `kTransitions`. The table copies them while
// it is initialised, and objects in one source file are initialised in the order of their
// definitions.
const std::vector<std::string> kNone;
const std::vector<std::string> kMove{"on_mouse_move"};
const std::vector<std::string> kDown{"on_mouse_down"};
const std::vector<std::string> kClick{"on_click"};

// The rows are grouped by the kind of input, with one row for each starting state of interest. For
// a left release the cursor decides the look when the release is handled: inside gives hovered,
// outside gives resting, and the flag is cleared. `on_click` also needs the pressed look, so a
// release inside from (resting, true) fires nothing. Right and middle presses fire `on_mouse_down`
// but leave the state alone.
const Row kTransitions[] = {
    // Mouse move.
    {"move onto a resting button",
     kRest,
     {ButtonLook::resting, false},
     {move_to(Where::on_button)},
     {ButtonLook::hovered, false},
     Repaint::asked,
     kMove},
    {"move over a hovered button",
     kHovered,
     {ButtonLook::hovered, false},
     {move_to(Where::on_button_too)},
     {ButtonLook::hovered, false},
     Repaint::not_asked,
     kMove},
    {"move over a pressed button",
     kPressed,
     {ButtonLook::pressed, false},
     {move_to(Where::on_button_too)},
     {ButtonLook::pressed, false},
     Repaint::not_asked,
     kMove},
    {"move out of a pressed button before the leave",
     kPressed,
     {ButtonLook::pressed, false},
     {move_to(Where::off_button)},
     {ButtonLook::pressed, false},
     Repaint::not_asked,
     kMove},
    {"move outside after the leave while pressed",
     kPressedDraggedOff,
     {ButtonLook::resting, true},
     {move_to(Where::off_button_too)},
     {ButtonLook::pressed, true},
     Repaint::not_asked,
     kMove},
    {"move back over the button after the leave while pressed",
     kPressedDraggedOff,
     {ButtonLook::resting, true},
     {move_to(Where::on_button)},
     {ButtonLook::pressed, true},
     Repaint::not_asked,
     kMove},
    {"move outside while pressed and left",
     kPressedOutside,
     {ButtonLook::pressed, true},
     {move_to(Where::off_button)},
     {ButtonLook::pressed, true},
     Repaint::not_asked,
     kMove},

    // Mouse enter.
    {"enter at rest",
     kRest,
     {ButtonLook::resting, false},
     {cursor_at(Where::on_button), idle()},
     {ButtonLook::resting, false},
     Repaint::asked,
     kNone},
    {"enter while pressed",
     kPressedUnannounced,
     {ButtonLook::pressed, false},
     {idle()},
     {ButtonLook::pressed, false},
     Repaint::asked,
     kNone},
    {"enter while hovered",
     kHoveredUnannounced,
     {ButtonLook::hovered, false},
     {idle()},
     {ButtonLook::hovered, false},
     Repaint::not_asked,
     kNone},
    {"enter after the leave while pressed",
     kPressedDraggedOff,
     {ButtonLook::resting, true},
     {cursor_at(Where::on_button), idle()},
     {ButtonLook::pressed, true},
     Repaint::asked,
     kNone},
    {"enter while pressed and left",
     kPressedOutside,
     {ButtonLook::pressed, true},
     {cursor_at(Where::on_button), idle()},
     {ButtonLook::pressed, true},
     Repaint::asked,
     kNone},

    // Mouse leave.
    {"leave while pressed",
     kPressed,
     {ButtonLook::pressed, false},
     {cursor_at(Where::off_button), idle()},
     {ButtonLook::resting, true},
     Repaint::asked,
     kNone},
    {"leave while pressed and back",
     kPressedBack,
     {ButtonLook::pressed, true},
     {cursor_at(Where::off_button), idle()},
     {ButtonLook::resting, true},
     Repaint::asked,
     kNone},
    {"leave at rest",
     kRestUnderCursor,
     {ButtonLook::resting, false},
     {cursor_at(Where::off_button), idle()},
     {ButtonLook::resting, false},
     Repaint::asked,
     kNone},
    {"leave while hovered",
     kHovered,
     {ButtonLook::hovered, false},
     {cursor_at(Where::off_button), idle()},
     {ButtonLook::resting, false},
     Repaint::asked,
     kNone},
    {"leave out of the application's windows while hovered",
     kHovered,
     {ButtonLook::hovered, false},
     {cursor_at(Where::off_form), idle()},
     {ButtonLook::resting, false},
     Repaint::asked,
     kNone},

    // Presses.
    {"left press at rest",
     kRestUnderCursor,
     {ButtonLook::resting, false},
     {press()},
     {ButtonLook::pressed, false},
     Repaint::asked,
     kDown},
    {"left press while hovered",
     kHovered,
     {ButtonLook::hovered, false},
     {press()},
     {ButtonLook::pressed, false},
     Repaint::asked,
     kDown},
    {"right press while hovered",
     kHovered,
     {ButtonLook::hovered, false},
     {press(MouseButton::right)},
     {ButtonLook::hovered, false},
     Repaint::not_asked,
     kDown},
    {"middle press at rest",
     kRestUnderCursor,
     {ButtonLook::resting, false},
     {press(MouseButton::middle)},
     {ButtonLook::resting, false},
     Repaint::not_asked,
     kDown},
    {"right press while pressed",
     kPressed,
     {ButtonLook::pressed, false},
     {press(MouseButton::right)},
     {ButtonLook::pressed, false},
     Repaint::not_asked,
     kDown},
    {"middle press after the leave while pressed",
     kPressedDraggedOff,
     {ButtonLook::resting, true},
     {press(MouseButton::middle)},
     {ButtonLook::resting, true},
     Repaint::not_asked,
     kDown},
    {"right press while pressed and left",
     kPressedOutside,
     {ButtonLook::pressed, true},
     {press(MouseButton::right)},
     {ButtonLook::pressed, true},
     Repaint::not_asked,
     kDown},

    // Left releases.
    {"left release inside while pressed",
     kPressed,
     {ButtonLook::pressed, false},
     {release()},
     {ButtonLook::hovered, false},
     Repaint::asked,
     kClick},
    {"left release inside after a drag out and back",
     kPressedBack,
     {ButtonLook::pressed, true},
     {release()},
     {ButtonLook::hovered, false},
     Repaint::asked,
     kClick},
    {"left release inside at rest",
     kRestUnderCursor,
     {ButtonLook::resting, false},
     {release()},
     {ButtonLook::hovered, false},
     Repaint::asked,
     kNone},
    {"left release inside while hovered",
     kHovered,
     {ButtonLook::hovered, false},
     {release()},
     {ButtonLook::hovered, false},
     Repaint::asked,
     kNone},
    {"left release inside after the leave, before the next move",
     kPressedDraggedOffCursorBack,
     {ButtonLook::resting, true},
     {release()},
     {ButtonLook::hovered, false},
     Repaint::asked,
     kNone},
    {"left release outside after the leave",
     kPressedDraggedOff,
     {ButtonLook::resting, true},
     {release()},
     {ButtonLook::resting, false},
     Repaint::asked,
     kNone},
    {"left release outside while pressed and left",
     kPressedOutside,
     {ButtonLook::pressed, true},
     {release()},
     {ButtonLook::resting, false},
     Repaint::asked,
     kNone},
    {"left release outside before the leave",
     kPressedCursorGone,
     {ButtonLook::pressed, false},
     {release()},
     {ButtonLook::resting, false},
     Repaint::asked,
     kNone},
    {"left release handled after the cursor went away",
     kHovered,
     {ButtonLook::hovered, false},
     {post_release(), cursor_at(Where::off_button), pump()},
     {ButtonLook::resting, false},
     Repaint::asked,
     kNone},

    // Other releases.
    {"right release while hovered",
     kHovered + Script{press(MouseButton::right)},
     {ButtonLook::hovered, false},
     {release(MouseButton::right)},
     {ButtonLook::hovered, false},
     Repaint::not_asked,
     kNone},
    {"middle release while pressed",
     kPressed + Script{press(MouseButton::middle)},
     {ButtonLook::pressed, false},
     {release(MouseButton::middle)},
     {ButtonLook::pressed, false},
     Repaint::not_asked,
     kNone},
    {"right release after the leave while pressed",
     kPressedDraggedOff + Script{press(MouseButton::right)},
     {ButtonLook::resting, true},
     {release(MouseButton::right)},
     {ButtonLook::resting, true},
     Repaint::not_asked,
     kNone},

    // Hover ticks.
    {"tick while hovered with the cursor gone",
     kHoveredCursorGone,
     {ButtonLook::hovered, false},
     {tick()},
     {ButtonLook::resting, false},
     Repaint::asked,
     kNone},
    {"tick while hovered with the cursor inside",
     kHovered,
     {ButtonLook::hovered, false},
     {tick()},
     {ButtonLook::hovered, false},
     Repaint::not_asked,
     kNone},
    {"tick at rest",
     kRest,
     {ButtonLook::resting, false},
     {tick()},
     {ButtonLook::resting, false},
     Repaint::not_asked,
     kNone},
    {"tick while pressed with the cursor gone",
     kPressedCursorGone,
     {ButtonLook::pressed, false},
     {tick()},
     {ButtonLook::pressed, false},
     Repaint::not_asked,
     kNone},
    {"tick after the leave while pressed",
     kPressedDraggedOff,
     {ButtonLook::resting, true},
     {tick()},
     {ButtonLook::resting, true},
     Repaint::not_asked,
     kNone},
    {"tick while pressed and left",
     kPressedOutside,
     {ButtonLook::pressed, true},
     {tick()},
     {ButtonLook::pressed, true},
     Repaint::not_asked,
     kNone},

    // Font changes.
    {"font height changed while hovered",
     kHovered,
     {ButtonLook::hovered, false},
     {font_height_change()},
     {ButtonLook::hovered, false},
     Repaint::asked,
     kNone},
    {"font colour changed after the leave while pressed",
     kPressedDraggedOff,
     {ButtonLook::resting, true},
     {font_color_change()},
     {ButtonLook::resting, true},
     Repaint::asked,
     kNone},
    {"font colour changed at rest",
     kRest,
     {ButtonLook::resting, false},
     {font_color_change()},
     {ButtonLook::resting, false},
     Repaint::asked,
     kNone},
};

TEST(RingButtonTransitions, every_row_of_the_table_holds_under_real_input) {
  for (const Row& row : kTransitions) {
    SCOPED_TRACE(row.name);
    // A new desk for each row keeps the cursor, capture, timer and queued messages of one row out
    // of the next.
    ButtonDesk desk;
    perform(desk, row.setup);
    // The assertion ends the whole test, because the checks after the event mean nothing from a
    // wrong starting state. The trace names the row that stopped it.
    ASSERT_EQ(desk.button.look(), row.before.look) << "the setup did not reach the state before";
    ASSERT_EQ(desk.button.press_dragged_off(), row.before.press_dragged_off)
        << "the setup did not reach the state before";
    // The baseline is taken after the setup, whose own steps paint too. Only the difference counts
    // below.
    const int paints = desk.paints();
    // The setup fires handlers of its own: `kPressed`, for one, leaves `on_mouse_move` and
    // `on_mouse_down` here. They must go before the event is judged.
    desk.events.clear();
    desk.senders.clear();

    perform(desk, row.event);

    EXPECT_EQ(desk.button.look(), row.after.look);
    EXPECT_EQ(desk.button.press_dragged_off(), row.after.press_dragged_off);
    // The count must match exactly, so a second paint for one event fails the row just as a
    // missing one does.
    EXPECT_EQ(desk.paints() - paints, row.repaint == Repaint::asked ? 1 : 0) << "repaints";
    EXPECT_EQ(desk.events, row.fired);
    // For rows that fire nothing the list is empty and this checks nothing; the comparison of
    // `events` above covers them.
    for (ui::Component* sender : desk.senders) EXPECT_EQ(sender, &desk.form) << "the owner is the sender";
  }
}

// --- The mouse capture ---------------------------------------------------------------------------

TEST(RingButtonCapture, a_left_press_takes_the_capture_before_mouse_down_and_the_release_ends_it_before_mouse_up) {
  ButtonDesk desk;
  // The handlers note the capture state while they run, which shows the order of the steps inside
  // the button. Checks made after `perform` could not tell whether the capture changed before or
  // after a handler.
  std::vector<bool> captured_at;
  desk.button.on_mouse_down = [&](ui::Component*) { captured_at.push_back(desk.button.mouse_capture()); };
  desk.button.on_click = [&](ui::Component*) { captured_at.push_back(desk.button.mouse_capture()); };
  perform(desk, kHovered + Script{press()});
  EXPECT_TRUE(desk.button.mouse_capture());
  perform(desk, {release()});
  EXPECT_FALSE(desk.button.mouse_capture());
  // The first entry comes from `on_mouse_down` with the capture already held, the second from
  // `on_click` with it already given up. Exactly two entries also mean that each handler ran once.
  EXPECT_EQ(captured_at, (std::vector<bool>{true, false}));
}

TEST(RingButtonCapture, right_and_middle_presses_take_no_capture) {
  for (MouseButton button : {MouseButton::right, MouseButton::middle}) {
    ButtonDesk desk;
    perform(desk, kHovered + Script{press(button)});
    EXPECT_FALSE(desk.button.mouse_capture());
    // The events were not cleared after the setup, so `on_mouse_move` is the one from `kHovered`.
    // `on_mouse_down` shows that the button did get the press, so the missing capture is not due
    // to a lost message.
    EXPECT_EQ(desk.events, (std::vector<std::string>{"on_mouse_move", "on_mouse_down"}));
  }
}

TEST(RingButtonCapture, moves_while_pressed_reach_the_button_anywhere_and_fire_on_mouse_move) {
  ButtonDesk desk;
  perform(desk, kPressed);
  desk.events.clear();
  // No idle comes between the moves, so no leave is handled and the button stays pressed with the
  // capture held. Even the point outside the form is reported, giving one event for each of the
  // three moves.
  perform(desk, {move_to(Where::off_button), move_to(Where::off_form), move_to(Where::off_button_too)});
  EXPECT_EQ(desk.events, (std::vector<std::string>{"on_mouse_move", "on_mouse_move", "on_mouse_move"}));
}

TEST(RingButtonInput, a_release_on_x_width_or_y_height_counts_as_outside) {
  struct Case {
    int x;
    int y;
    ButtonLook look;
    std::vector<std::string> fired;
  };
  // The button is 75 wide and 25 high, so x from 0 to 74 and y from 0 to 24 are inside. (74, 24)
  // is the last pixel that clicks; (75, 12) and (37, 25) lie one past the edge, and -1 is one
  // before it on either axis.
  const Case cases[] = {{74, 24, ButtonLook::hovered, kClick}, {75, 12, ButtonLook::resting, kNone},
                        {37, 25, ButtonLook::resting, kNone},  {0, 0, ButtonLook::hovered, kClick},
                        {-1, 0, ButtonLook::resting, kNone},   {0, -1, ButtonLook::resting, kNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "released at (" << c.x << ", " << c.y << ")");
    ButtonDesk desk;
    perform(desk, kPressed);
    desk.events.clear();
    // The cursor is set without a handled move, so the button has to judge the position when it
    // handles the release.
    desk.desktop.set_cursor_pos(desk.on_button(c.x, c.y));
    perform(desk, {release()});
    EXPECT_EQ(desk.button.look(), c.look);
    EXPECT_EQ(desk.events, c.fired);
  }
}

TEST(RingButtonInput, events_of_a_button_without_an_owner_pass_no_sender) {
  ButtonDesk desk;
  // The owner, which handlers receive as the sender, is separate from the parent, which gives the
  // button its place and routes input to it. Here the owner is null while the parent is still the
  // form.
  WatchedButton orphan(desk.application, nullptr);
  orphan.set_parent(&desk.form);
  orphan.set_bounds(130, 30, 50, 25);
  std::vector<ui::Component*> senders;
  orphan.on_mouse_move = [&](ui::Component* sender) { senders.push_back(sender); };
  orphan.on_mouse_down = [&](ui::Component* sender) { senders.push_back(sender); };
  orphan.on_click = [&](ui::Component* sender) { senders.push_back(sender); };
  // The orphan covers x from 130 to 179 and y from 30 to 54 on the form, so (150, 40) falls inside
  // it.
  desk.desktop.click(desk.on_form(150, 40));
  desk.pump();
  // Three entries mean that the move, the press and the click each fired; an empty list would
  // fail, so a null sender is not confused with a handler that didn't run.
  EXPECT_EQ(senders, (std::vector<ui::Component*>{nullptr, nullptr, nullptr}));
}

// --- Typical runs through the message loop ---------------------------------------------------

// Runs the application's message loop over the script of `desk.desktop.at()` actions until
// `end`; the looks painted before time 5 (the form's first showing) are dropped.
void run_until(ButtonDesk& desk, std::uint64_t end) {
  // Scripts must start their own actions after time 5, or their looks and events are wiped as
  // well. The tests below start at 10.
  desk.desktop.at(5, [&] {
    desk.button.looks.clear();
    desk.events.clear();
  });
  // This ends `run()` below, so `end` has to lie after the last action of the script; later
  // actions would not be seen by the checks.
  desk.desktop.at(end, [&] { desk.application.terminate(); });
  desk.application.run();
}

TEST(RingButtonRuns, hover_paints_the_hovered_look_then_the_resting_look) {
  ButtonDesk desk;
  desk.desktop.at(10, [&] { desk.desktop.move_mouse(desk.on_button(37, 12)); });
  desk.desktop.at(20, [&] { desk.desktop.move_mouse(desk.on_form(10, 10)); });
  run_until(desk, 30);
  // The move at 10 paints hovered, and the enter that follows on idle asks for nothing more. The
  // move at 20 goes to the form, as the button holds no capture, and the leave on idle paints
  // resting.
  EXPECT_EQ(desk.button.looks, (std::vector<ButtonLook>{ButtonLook::hovered, ButtonLook::resting}));
  EXPECT_EQ(desk.events, kMove);
}

TEST(RingButtonRuns, click_paints_pressed_then_hovered_and_fires_one_on_click) {
  ButtonDesk desk;
  desk.desktop.at(10, [&] { desk.desktop.move_mouse(desk.on_button(37, 12)); });
  desk.desktop.at(20, [&] { desk.desktop.mouse_down(MouseButton::left); });
  desk.desktop.at(30, [&] { desk.desktop.mouse_up(MouseButton::left); });
  run_until(desk, 40);
  EXPECT_EQ(desk.button.looks,
            (std::vector<ButtonLook>{ButtonLook::hovered, ButtonLook::pressed, ButtonLook::hovered}));
  EXPECT_EQ(desk.events, (std::vector<std::string>{"on_mouse_move", "on_mouse_down", "on_click"}));
  EXPECT_EQ(desk.button.look(), ButtonLook::hovered);
}

TEST(RingButtonRuns, press_drag_out_release_outside_rests_without_on_click) {
  ButtonDesk desk;
  // Starts as resting, so the check for the pressed look also fails if the action at 46 did not
  // run.
  ButtonLook look_on_uncovering = ButtonLook::resting;
  desk.desktop.at(10, [&] { desk.desktop.move_mouse(desk.on_button(37, 12)); });
  desk.desktop.at(20, [&] { desk.desktop.mouse_down(MouseButton::left); });
  desk.desktop.at(30, [&] { desk.desktop.move_mouse(desk.on_form(10, 10)); });
  desk.desktop.at(40, [&] { desk.desktop.move_mouse(desk.on_form(5, 5)); });
  // Another window uncovers the form: the repaint shows the pressed look while the cursor is out.
  desk.desktop.at(45, [&] { desk.form.invalidate_rect({0, 0, 200, 100}); });
  // Read one step after the invalidation at 45, so that the repaint has been done, and before the
  // release at 50 changes the look again.
  desk.desktop.at(46, [&] { look_on_uncovering = desk.button.looks.back(); });
  desk.desktop.at(50, [&] { desk.desktop.mouse_up(MouseButton::left); });
  run_until(desk, 60);
  // Hovered comes from the move at 10, pressed from the press at 20, resting from the leave after
  // 30. The move at 40 sets the state back to pressed without a repaint, so the second pressed
  // entry appears only because of the invalidation at 45. The release at 50 paints resting.
  EXPECT_EQ(desk.button.looks, (std::vector<ButtonLook>{ButtonLook::hovered, ButtonLook::pressed, ButtonLook::resting,
                                                        ButtonLook::pressed, ButtonLook::resting}));
  EXPECT_EQ(look_on_uncovering, ButtonLook::pressed);
  EXPECT_EQ(desk.events,
            (std::vector<std::string>{"on_mouse_move", "on_mouse_down", "on_mouse_move", "on_mouse_move"}));
  EXPECT_EQ(desk.button.look(), ButtonLook::resting);
  // The release clears the flag too, so the next press starts from a plain resting button.
  EXPECT_FALSE(desk.button.press_dragged_off());
}

TEST(RingButtonRuns, press_drag_out_and_back_release_inside_fires_one_on_click) {
  ButtonDesk desk;
  desk.desktop.at(10, [&] { desk.desktop.move_mouse(desk.on_button(37, 12)); });
  desk.desktop.at(20, [&] { desk.desktop.mouse_down(MouseButton::left); });
  desk.desktop.at(30, [&] { desk.desktop.move_mouse(desk.on_form(10, 10)); });
  desk.desktop.at(40, [&] { desk.desktop.move_mouse(desk.on_form(5, 5)); });
  desk.desktop.at(50, [&] { desk.desktop.move_mouse(desk.on_button(30, 10)); });
  desk.desktop.at(60, [&] { desk.desktop.mouse_up(MouseButton::left); });
  run_until(desk, 70);
  // The second pressed entry comes from the enter after the move at 50, since the move itself asks
  // for no repaint. Without the invalidation of the previous test, the move at 40 leaves no trace
  // in this list.
  EXPECT_EQ(desk.button.looks, (std::vector<ButtonLook>{ButtonLook::hovered, ButtonLook::pressed, ButtonLook::resting,
                                                        ButtonLook::pressed, ButtonLook::hovered}));
  // The capture brings all four moves to the button, including the two outside it. Having been
  // dragged off does not cancel the click: the cursor is inside again and the look is pressed when
  // the release is handled.
  EXPECT_EQ(desk.events, (std::vector<std::string>{"on_mouse_move", "on_mouse_down", "on_mouse_move", "on_mouse_move",
                                                   "on_mouse_move", "on_click"}));
}

TEST(RingButtonRuns, a_double_click_is_two_presses_and_two_clicks) {
  ButtonDesk desk;
  desk.desktop.at(10, [&] { desk.desktop.move_mouse(desk.on_button(37, 12)); });
  desk.desktop.at(20, [&] { desk.desktop.mouse_down(MouseButton::left); });
  desk.desktop.at(25, [&] { desk.desktop.mouse_up(MouseButton::left); });
  desk.desktop.at(30, [&] { desk.desktop.mouse_down(MouseButton::left); });
  desk.desktop.at(35, [&] { desk.desktop.mouse_up(MouseButton::left); });
  run_until(desk, 40);
  // The second press comes 10 ms after the first and is reported as an ordinary press with its own
  // click. No event is merged or dropped, and no separate double click event appears.
  EXPECT_EQ(desk.events,
            (std::vector<std::string>{"on_mouse_move", "on_mouse_down", "on_click", "on_mouse_down", "on_click"}));
}

TEST(RingButtonRuns, the_cursor_leaving_the_application_without_a_leave_rests_the_button_within_one_tick) {
  ButtonDesk desk;
  // With leaves shut out, the hover check is what remains to bring the button back to rest, so the
  // test can't pass by way of the leave.
  desk.button.deaf_to_leave = true;
  ButtonLook look_before_the_tick = ButtonLook::resting;
  ButtonLook look_after_the_tick = ButtonLook::resting;
  desk.desktop.at(10, [&] { desk.desktop.move_mouse(desk.on_button(37, 12)); });
  desk.desktop.at(20, [&] { desk.desktop.set_cursor_pos({ButtonDesk::kOutsideTheForm.x, 0}); });
  // The cursor has been away since 20, yet the button must still be hovered here. That shows the
  // application falling idle did not rest it.
  desk.desktop.at(99, [&] { look_before_the_tick = desk.button.look(); });
  desk.desktop.at(120, [&] { look_after_the_tick = desk.button.look(); });
  run_until(desk, 130);
  EXPECT_EQ(look_before_the_tick, ButtonLook::hovered);
  EXPECT_EQ(look_after_the_tick, ButtonLook::resting);
  // `look_after_the_tick` starts as resting and would match even if its action did not run. This
  // list confirms that the button really was repainted at rest, and just once.
  EXPECT_EQ(desk.button.looks, (std::vector<ButtonLook>{ButtonLook::hovered, ButtonLook::resting}));
}

// --- Properties ------------------------------------------------------------------------------

TEST(RingButtonProperties, construction_gives_the_defaults) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  // Counted before the button exists, so the check at the end can show that construction adds a
  // single journal entry, the one for its timer.
  const std::size_t journal_before = desktop.journal().entries().size();
  RingButton button(application, nullptr);
  EXPECT_EQ(button.look(), ButtonLook::resting);
  EXPECT_FALSE(button.press_dragged_off());
  EXPECT_EQ(button.caption(), "RkButton");
  EXPECT_EQ(button.width(), 75);
  EXPECT_EQ(button.height(), 25);
  EXPECT_EQ(button.resting_ring_color(), 0xF0CAA6u);
  EXPECT_EQ(button.hover_ring_color(), 0x50C0FAu);
  EXPECT_EQ(button.pressed_face_color(), 0xDAE1E2u);
  EXPECT_EQ(button.face_color(), ui::kButtonFace);
  EXPECT_EQ(button.font().color(), ui::kBlack);
  EXPECT_EQ(button.shadow_darkening_percent(), 25);
  EXPECT_TRUE(button.shadow_on_hover());
  EXPECT_TRUE(button.visible());
  EXPECT_EQ(button.hint(), "");
  EXPECT_FALSE(button.on_click);
  EXPECT_FALSE(button.on_mouse_down);
  EXPECT_FALSE(button.on_mouse_move);
  EXPECT_TRUE(button.captures_mouse());
  EXPECT_EQ(button.hover_check_timer().interval(), 100u);
  EXPECT_TRUE(button.hover_check_timer().enabled());
  EXPECT_EQ(button.hover_check_timer().owner(), &button);
  EXPECT_EQ(desktop.open_timers(), 1);
  const auto& entries = desktop.journal().entries();
  // An assertion rather than an expectation, so that `back()` below is read only when the entry of
  // this button is there.
  ASSERT_EQ(entries.size(), journal_before + 1);
  // `rfind` with position 0 can match only at the start, so a result of 0 means "begins with".
  // What follows in the entry is left open.
  EXPECT_EQ(entries.back().rfind("SetTimer(100)", 0), 0u) << entries.back();
}

TEST(RingButtonProperties, destruction_stops_the_hover_check_timer) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  {
    // The inner scope destroys the button while the desktop lives on, so its open timers and
    // journal can still be read afterwards.
    RingButton button(application, nullptr);
    ASSERT_EQ(desktop.open_timers(), 1);
  }
  EXPECT_EQ(desktop.open_timers(), 0);
  EXPECT_EQ(desktop.journal().entries().back().rfind("KillTimer(", 0), 0u);
}

TEST(RingButtonProperties, the_hover_check_timer_ticks_while_the_button_is_invisible) {
  ButtonDesk desk;
  // The look is still hovered with the cursor gone, because neither idle nor a tick has run since.
  // Hidden in this state, the button must keep its timer, or nothing in this script would bring it
  // to rest.
  perform(desk, kHoveredCursorGone);
  desk.button.set_visible(false);
  perform(desk, {tick()});
  EXPECT_EQ(desk.button.look(), ButtonLook::resting);
}

// --- The hover check timer of a hidden button --------------------------------------------------

// The dialog's buttons stay hidden in saver and preview modes: there a running hover check would
// wake the program ten times a second each for nothing.
TEST(RingButtonHidden, a_hidden_button_that_is_not_hovered_holds_no_timer) {
  struct Case {
    const char* name;
    Script setup;
    State state;
  };
  // These are the states of the transition table whose look is not hovered. A tick changes none of
  // them, so a hidden button loses nothing when its timer stops.
  const Case cases[] = {
      {"resting", kRest, {ButtonLook::resting, false}},
      {"resting under the cursor", kRestUnderCursor, {ButtonLook::resting, false}},
      {"pressed", kPressed, {ButtonLook::pressed, false}},
      {"press dragged off", kPressedDraggedOff, {ButtonLook::resting, true}},
      {"press dragged off and moved on", kPressedOutside, {ButtonLook::pressed, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonDesk desk;
    perform(desk, c.setup);
    ASSERT_EQ(desk.button.look(), c.state.look);
    ASSERT_EQ(desk.button.press_dragged_off(), c.state.press_dragged_off);
    // The visible button holds its timer in each of these states, so the count of 0 below is the
    // effect of hiding it.
    ASSERT_EQ(desk.desktop.open_timers(), 1);

    desk.button.set_visible(false);
    desk.pump();
    EXPECT_FALSE(desk.button.hover_check_timer().enabled());
    EXPECT_EQ(desk.desktop.open_timers(), 0) << "an OS timer is left to wake the program";
    EXPECT_EQ(desk.desktop.journal().entries().back().rfind("KillTimer(", 0), 0u);
    // Two intervals pass with an idle between them. Whatever the idle tells the hidden button, the
    // timer must not be started again.
    perform(desk, {tick(), idle(), tick()});
    EXPECT_EQ(desk.desktop.open_timers(), 0);
  }
}

// A hidden button's state can still change while it is hovered: the leave or the next check rests
// it, and only then does its timer stop.
TEST(RingButtonHidden, a_button_hidden_while_hovered_keeps_its_timer_until_it_rests) {
  struct Case {
    const char* name;
    Script rest;
  };
  // The cursor is still over the button's place in the first case, but the button is hidden, so
  // falling idle sends it the leave. The second case has no idle, so there the timer's own check
  // has to find the cursor gone.
  const Case cases[] = {
      {"the leave", {idle()}},
      {"a check with the cursor gone", {cursor_at(Where::off_form), tick()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonDesk desk;
    perform(desk, kHovered);
    desk.button.set_visible(false);
    // This check runs with the cursor still inside and changes nothing, so the timer has to go on:
    // the button is hidden but not yet at rest.
    perform(desk, {tick()});
    ASSERT_EQ(desk.button.look(), ButtonLook::hovered) << "the cursor is still over the button";
    EXPECT_TRUE(desk.button.hover_check_timer().enabled());
    EXPECT_EQ(desk.desktop.open_timers(), 1);

    perform(desk, c.rest);
    EXPECT_EQ(desk.button.look(), ButtonLook::resting);
    EXPECT_FALSE(desk.button.hover_check_timer().enabled());
    EXPECT_EQ(desk.desktop.open_timers(), 0);
  }
}

TEST(RingButtonHidden, shown_again_the_button_checks_its_hover_every_100_ms_as_before) {
  ButtonDesk desk;
  // Set so that the idle further down can't rest the button; the restarted timer must be what does
  // it.
  desk.button.deaf_to_leave = true;
  desk.button.set_visible(false);
  desk.pump();
  ASSERT_EQ(desk.desktop.open_timers(), 0);
  desk.button.set_visible(true);
  desk.pump();
  EXPECT_TRUE(desk.button.hover_check_timer().enabled());
  EXPECT_EQ(desk.desktop.open_timers(), 1);
  // The last entry shows that a new OS timer was set with the same 100 ms interval, not just that
  // the timer object reports itself enabled.
  EXPECT_EQ(desk.desktop.journal().entries().back().rfind("SetTimer(100)", 0), 0u);

  // The idle would normally send the leave and rest the button. The check below makes sure it did
  // not, so the tick after it is what gets tested.
  perform(desk, kHovered + Script{cursor_at(Where::off_form), idle()});
  ASSERT_EQ(desk.button.look(), ButtonLook::hovered) << "no leave reached the button";
  perform(desk, {tick()});
  EXPECT_EQ(desk.button.look(), ButtonLook::resting);
  EXPECT_EQ(desk.desktop.open_timers(), 1) << "a visible button keeps checking";
}

TEST(RingButtonProperties, shadow_darkening_percent_outside_1_to_100_stores_25) {
  // Both ends of the range, 1 and 100, are stored as written. A value outside is replaced by the
  // default and not moved to the nearest limit: 101 gives 25, not 100.
  const std::pair<int, int> cases[] = {{0, 25}, {-5, 25}, {101, 25}, {100, 100}, {1, 1}, {30, 30}};
  ButtonDesk desk;
  for (const auto& [written, stored] : cases) {
    desk.button.set_shadow_darkening_percent(written);
    EXPECT_EQ(desk.button.shadow_darkening_percent(), stored) << "written " << written;
  }
}

TEST(RingButtonProperties, each_setter_stores_and_asks_for_one_repaint) {
  ButtonDesk desk;
  // Each value differs from the default, such as 40 against 25 for the darkening and false against
  // true for the shadow on hover, so the write is a real change.
  const std::vector<std::pair<const char*, std::function<void(RingButton&)>>> setters = {
      {"caption", [](RingButton& b) { b.set_caption("Ok"); }},
      {"resting ring colour", [](RingButton& b) { b.set_resting_ring_color(1); }},
      {"hover ring colour", [](RingButton& b) { b.set_hover_ring_color(2); }},
      {"pressed face colour", [](RingButton& b) { b.set_pressed_face_color(3); }},
      {"shadow darkening", [](RingButton& b) { b.set_shadow_darkening_percent(40); }},
      {"shadow on hover", [](RingButton& b) { b.set_shadow_on_hover(false); }},
      {"face colour", [](RingButton& b) { b.set_face_color(4); }},
      {"font",
       [](RingButton& b) {
         b.set_font({"Arial", -13, 5});
       }},
  };
  for (const auto& [name, set] : setters) {
    const int paints = desk.paints();
    set(desk.button);
    // Pumping after every setter keeps the requests apart. Without it they would merge into one
    // paint, as the next test shows.
    desk.pump();
    EXPECT_EQ(desk.paints() - paints, 1) << name;
  }
  // Read after all the setters have run on the same button, so a setter that overwrote another's
  // value would show up here.
  EXPECT_EQ(desk.button.caption(), "Ok");
  EXPECT_EQ(desk.button.resting_ring_color(), 1u);
  EXPECT_EQ(desk.button.hover_ring_color(), 2u);
  EXPECT_EQ(desk.button.pressed_face_color(), 3u);
  EXPECT_EQ(desk.button.shadow_darkening_percent(), 40);
  EXPECT_FALSE(desk.button.shadow_on_hover());
  EXPECT_EQ(desk.button.face_color(), 4u);
  EXPECT_EQ(desk.button.font().description(), (ui::FontSpec{"Arial", -13, 5}));
}

TEST(RingButtonProperties, several_requests_before_the_paint_give_one_repaint_of_the_current_state) {
  ButtonDesk desk;
  const int paints = desk.paints();
  desk.button.set_caption("Ok");
  desk.button.set_face_color(0x00FF00);
  desk.button.font().set_height(-13);
  desk.button.set_shadow_darkening_percent(50);
  desk.pump();
  EXPECT_EQ(desk.paints() - paints, 1);
  // (4, 4) lies on the face of the button. It shows the new colour, so the single paint used the
  // state at the time of painting and not the one at the first request.
  EXPECT_EQ(desk.pixel_on_button(4, 4), 0x00FF00u);
}

TEST(RingButtonProperties, writes_while_invisible_store_the_value_and_draw_nothing) {
  ButtonDesk desk;
  desk.button.set_visible(false);
  desk.pump();
  // Taken after the pump, so that the repaint caused by hiding the button is not counted against
  // the writes that follow.
  const int paints = desk.paints();
  desk.button.set_caption("Close");
  desk.button.set_resting_ring_color(1);
  desk.button.set_hover_ring_color(2);
  desk.button.set_pressed_face_color(3);
  desk.button.set_face_color(4);
  desk.button.set_shadow_darkening_percent(60);
  desk.button.set_shadow_on_hover(false);
  desk.button.font().set_height(-20);
  desk.pump();
  EXPECT_EQ(desk.paints(), paints);
  // The form's background shows where the button was, so the writes did not draw it behind the
  // form's back.
  EXPECT_EQ(desk.pixel_on_button(4, 4), ButtonDesk::kBackground);
  EXPECT_EQ(desk.button.caption(), "Close");
  EXPECT_EQ(desk.button.face_color(), 4u);
  EXPECT_EQ(desk.button.shadow_darkening_percent(), 60);
  EXPECT_EQ(desk.button.font().height(), -20);
  desk.button.set_visible(true);
  desk.pump();
  // The face colour 4, written while the button was hidden, appears with the first paint after it
  // is shown again.
  EXPECT_EQ(desk.pixel_on_button(4, 4), 4u);
}

TEST(RingButtonProperties, the_parent_form_font_does_not_reach_the_button) {
  ButtonDesk desk;
  // The description is copied before the form's font changes, so the comparison is with the old
  // values and not with the live font.
  const ui::FontSpec before = desk.button.font().description();
  desk.form.font().assign({"Courier", -20, 0x123456});
  EXPECT_EQ(desk.button.font().description(), before);
}

}  // namespace
}  // namespace controls_test
