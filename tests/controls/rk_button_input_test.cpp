// TRkButton's state machine, driven by real input through the parent form's routing on the
// simulated desktop: scripted cursor moves, presses and releases, the application falling idle
// (enter and leave), hover-timer ticks of virtual time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "button_desk.h"

namespace controls_test {
namespace {

using controls::TRkButton;
using ui::MouseButton;

// The places on and off the button come in pairs, so a script can move within the button, or
// outside it, and still change the cursor's position.
enum class Where { on_button, on_button_too, off_button, off_button_too, off_form };

enum class Act {
  move,          // the cursor moves there; the move message is handled
  cursor,        // the cursor is there, its move message not handled yet
  idle,          // the application falls idle
  press,         // a mouse button goes down and the press is handled
  release,       // a mouse button goes up and the release is handled
  post_release,  // a mouse button goes up; the release waits in the queue
  pump,          // the waiting messages are handled
  tick,          // 100 ms pass: the hover timer ticks
  font_height,   // the program changes the button's font height
  font_color,    // the program changes the button's font colour
};

// `where` counts only for move and cursor, `button` only for presses and releases. The defaults
// let the other steps name just their act.
struct Step {
  Act act;
  Where where = Where::on_button;
  MouseButton button = MouseButton::left;
};

using Script = std::vector<Step>;

Step Move(Where where) { return {Act::move, where}; }
Step Cursor(Where where) { return {Act::cursor, where}; }
Step Idle() { return {Act::idle}; }
// The place is a filler to reach the third member; Perform does not use it, and the press lands
// wherever the cursor already is.
Step Press(MouseButton button = MouseButton::left) { return {Act::press, Where::on_button, button}; }
Step Release(MouseButton button = MouseButton::left) { return {Act::release, Where::on_button, button}; }
Step PostRelease() { return {Act::post_release}; }
Step PumpStep() { return {Act::pump}; }
Step Tick() { return {Act::tick}; }
Step FontHeight() { return {Act::font_height}; }
Step FontColor() { return {Act::font_color}; }

// Takes the first script by value and appends to that copy, so a longer state can be built from a
// shorter one without changing it.
Script operator+(Script first, const Script& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// (37, 12) is the middle of the 75 x 25 button and (10, 5) another point well inside. The places
// off the button are points of the form, except for off_form. The final return is reached only by
// a value outside the enumeration.
ui::Point ScreenPoint(const ButtonDesk& desk, Where where) {
  switch (where) {
    case Where::on_button:
      return desk.OnButton(37, 12);
    case Where::on_button_too:
      return desk.OnButton(10, 5);
    case Where::off_button:
      return desk.OnForm(10, 10);
    case Where::off_button_too:
      return desk.OnForm(150, 80);
    case Where::off_form:
      return {ButtonDesk::kOutsideTheForm.x, ButtonDesk::kOutsideTheForm.y};
  }
  return {};
}

// Most acts pump at once, so their messages are handled before the next step. The cursor and
// post_release acts do not: they let a script place something between an input and its handling.
// Enter and leave go out only on idle, so a script must ask for that explicitly.
void Perform(ButtonDesk& desk, const Script& script) {
  for (const Step& step : script) {
    switch (step.act) {
      case Act::move:
        desk.desktop.move_mouse(ScreenPoint(desk, step.where));
        desk.Pump();
        break;
      case Act::cursor:
        desk.desktop.set_cursor_pos(ScreenPoint(desk, step.where));
        break;
      case Act::idle:
        desk.Idle();
        break;
      case Act::press:
        desk.desktop.mouse_down(step.button);
        desk.Pump();
        break;
      case Act::release:
        desk.desktop.mouse_up(step.button);
        desk.Pump();
        break;
      case Act::post_release:
        desk.desktop.mouse_up(step.button);
        break;
      case Act::pump:
        desk.Pump();
        break;
      case Act::tick:
        // This advances the simulation's virtual clock by the hover timer's interval of 100 ms;
        // the pump then delivers the tick.
        desk.desktop.system().sleep(100);
        desk.Pump();
        break;
      case Act::font_height:
        // Relative to the current height, so the new value always differs from the old one and
        // counts as a change.
        desk.button.Font().set_height(desk.button.Font().height() - 2);
        desk.Pump();
        break;
      case Act::font_color:
        desk.button.Font().set_color(0x0000FF);
        desk.Pump();
        break;
    }
  }
}

// States reached by real input. "Unannounced": the cursor came over the button, but the
// application has not fallen idle since, so no enter went out yet.
const Script kRest = {Move(Where::off_button), Idle()};
// Over the button and yet at rest: the enter alone does not hover the button, it takes a handled
// move. The scripts below build on each other, and objects in one file are initialised from top to
// bottom, so a script must stay below those it uses.
const Script kRestUnderCursor = {Cursor(Where::on_button), Idle()};
const Script kHovered = {Move(Where::on_button), Idle()};
const Script kHoveredUnannounced = {Move(Where::on_button)};
// No idle follows, so no leave goes out and the look stays "enter" although the cursor is gone.
// This is the situation that the hover tick has to clear up.
const Script kHoveredCursorGone = kHovered + Script{Cursor(Where::off_form)};
const Script kPressed = kHovered + Script{Press()};
const Script kPressedUnannounced = {Move(Where::on_button), Press()};
// The cursor is outside, but neither a move nor a leave has been handled, so the button still
// counts as pressed and not left.
const Script kPressedCursorGone = kPressed + Script{Cursor(Where::off_button)};
// Pressed, dragged out, the leave handled: ("normal", true).
const Script kPressedLeft = kPressed + Script{Move(Where::off_button), Idle()};
// The cursor is back over the button, but no move or enter has been handled, so the state is still
// ("normal", true). A release at this point finds the cursor inside and no pressed look.
const Script kPressedLeftCursorBack = kPressedLeft + Script{Cursor(Where::on_button)};
// ... and a further move outside: ("click", true).
const Script kPressedOutside = kPressedLeft + Script{Move(Where::off_button_too)};
// ... and back over the button, the enter handled: ("click", true).
const Script kPressedBack = kPressedOutside + Script{Cursor(Where::on_button), Idle()};

// The two values together are the state that the table speaks of: "click" with true means a press
// that was dragged off and is still held.
struct State {
  const char* look;
  bool pressed_and_left;
};

// The table test reads `asked` as exactly one paint and `not_asked` as none, counted after the
// event's messages are handled.
enum class Repaint { asked, not_asked };

// One transition: `setup` leads to `before`, `event` then leads to `after`. `fired` lists only
// what the event itself triggers; whatever the setup fired is cleared first.
struct Row {
  const char* name;
  Script setup;
  State before;
  Script event;
  State after;
  Repaint repaint;
  std::vector<std::string> fired;
};

// These lists are copied into the table while it is built at start-up, so they must stay defined
// above it.
const std::vector<std::string> kNone;
const std::vector<std::string> kMove{"OnMouseMove"};
const std::vector<std::string> kDown{"OnMouseDown"};
const std::vector<std::string> kClick{"OnClick"};

// Some rules behind the rows. A move at rest hovers; a move after a leave during a press restores
// "click" without asking for a repaint. A leave rests the look and, during a press, sets the flag.
// A left release clears the flag and goes by where the cursor is when the release is handled:
// "enter" inside, "normal" outside. OnClick needs both a cursor inside and the look "click" before
// the release, so releasing inside straight after a leave does not click. A tick changes only a
// hovered button whose cursor is gone.
const Row kTransitions[] = {
    // Mouse move.
    {"move onto a resting button",
     kRest,
     {"normal", false},
     {Move(Where::on_button)},
     {"enter", false},
     Repaint::asked,
     kMove},
    {"move over a hovered button",
     kHovered,
     {"enter", false},
     {Move(Where::on_button_too)},
     {"enter", false},
     Repaint::not_asked,
     kMove},
    {"move over a pressed button",
     kPressed,
     {"click", false},
     {Move(Where::on_button_too)},
     {"click", false},
     Repaint::not_asked,
     kMove},
    {"move out of a pressed button before the leave",
     kPressed,
     {"click", false},
     {Move(Where::off_button)},
     {"click", false},
     Repaint::not_asked,
     kMove},
    {"move outside after the leave while pressed",
     kPressedLeft,
     {"normal", true},
     {Move(Where::off_button_too)},
     {"click", true},
     Repaint::not_asked,
     kMove},
    {"move back over the button after the leave while pressed",
     kPressedLeft,
     {"normal", true},
     {Move(Where::on_button)},
     {"click", true},
     Repaint::not_asked,
     kMove},
    {"move outside while pressed and left",
     kPressedOutside,
     {"click", true},
     {Move(Where::off_button)},
     {"click", true},
     Repaint::not_asked,
     kMove},

    // Mouse enter.
    {"enter at rest",
     kRest,
     {"normal", false},
     {Cursor(Where::on_button), Idle()},
     {"normal", false},
     Repaint::asked,
     kNone},
    {"enter while pressed", kPressedUnannounced, {"click", false}, {Idle()}, {"click", false}, Repaint::asked, kNone},
    {"enter while hovered",
     kHoveredUnannounced,
     {"enter", false},
     {Idle()},
     {"enter", false},
     Repaint::not_asked,
     kNone},
    {"enter after the leave while pressed",
     kPressedLeft,
     {"normal", true},
     {Cursor(Where::on_button), Idle()},
     {"click", true},
     Repaint::asked,
     kNone},
    {"enter while pressed and left",
     kPressedOutside,
     {"click", true},
     {Cursor(Where::on_button), Idle()},
     {"click", true},
     Repaint::asked,
     kNone},

    // Mouse leave.
    {"leave while pressed",
     kPressed,
     {"click", false},
     {Cursor(Where::off_button), Idle()},
     {"normal", true},
     Repaint::asked,
     kNone},
    {"leave while pressed and back",
     kPressedBack,
     {"click", true},
     {Cursor(Where::off_button), Idle()},
     {"normal", true},
     Repaint::asked,
     kNone},
    {"leave at rest",
     kRestUnderCursor,
     {"normal", false},
     {Cursor(Where::off_button), Idle()},
     {"normal", false},
     Repaint::asked,
     kNone},
    {"leave while hovered",
     kHovered,
     {"enter", false},
     {Cursor(Where::off_button), Idle()},
     {"normal", false},
     Repaint::asked,
     kNone},
    {"leave out of the application's windows while hovered",
     kHovered,
     {"enter", false},
     {Cursor(Where::off_form), Idle()},
     {"normal", false},
     Repaint::asked,
     kNone},

    // Presses.
    {"left press at rest", kRestUnderCursor, {"normal", false}, {Press()}, {"click", false}, Repaint::asked, kDown},
    {"left press while hovered", kHovered, {"enter", false}, {Press()}, {"click", false}, Repaint::asked, kDown},
    {"right press while hovered",
     kHovered,
     {"enter", false},
     {Press(MouseButton::right)},
     {"enter", false},
     Repaint::not_asked,
     kDown},
    {"middle press at rest",
     kRestUnderCursor,
     {"normal", false},
     {Press(MouseButton::middle)},
     {"normal", false},
     Repaint::not_asked,
     kDown},
    {"right press while pressed",
     kPressed,
     {"click", false},
     {Press(MouseButton::right)},
     {"click", false},
     Repaint::not_asked,
     kDown},
    {"middle press after the leave while pressed",
     kPressedLeft,
     {"normal", true},
     {Press(MouseButton::middle)},
     {"normal", true},
     Repaint::not_asked,
     kDown},
    {"right press while pressed and left",
     kPressedOutside,
     {"click", true},
     {Press(MouseButton::right)},
     {"click", true},
     Repaint::not_asked,
     kDown},

    // Left releases.
    {"left release inside while pressed",
     kPressed,
     {"click", false},
     {Release()},
     {"enter", false},
     Repaint::asked,
     kClick},
    {"left release inside after a drag out and back",
     kPressedBack,
     {"click", true},
     {Release()},
     {"enter", false},
     Repaint::asked,
     kClick},
    {"left release inside at rest",
     kRestUnderCursor,
     {"normal", false},
     {Release()},
     {"enter", false},
     Repaint::asked,
     kNone},
    {"left release inside while hovered",
     kHovered,
     {"enter", false},
     {Release()},
     {"enter", false},
     Repaint::asked,
     kNone},
    {"left release inside after the leave, before the next move",
     kPressedLeftCursorBack,
     {"normal", true},
     {Release()},
     {"enter", false},
     Repaint::asked,
     kNone},
    {"left release outside after the leave",
     kPressedLeft,
     {"normal", true},
     {Release()},
     {"normal", false},
     Repaint::asked,
     kNone},
    {"left release outside while pressed and left",
     kPressedOutside,
     {"click", true},
     {Release()},
     {"normal", false},
     Repaint::asked,
     kNone},
    {"left release outside before the leave",
     kPressedCursorGone,
     {"click", false},
     {Release()},
     {"normal", false},
     Repaint::asked,
     kNone},
    {"left release handled after the cursor went away",
     kHovered,
     {"enter", false},
     {PostRelease(), Cursor(Where::off_button), PumpStep()},
     {"normal", false},
     Repaint::asked,
     kNone},

    // Other releases.
    {"right release while hovered",
     kHovered + Script{Press(MouseButton::right)},
     {"enter", false},
     {Release(MouseButton::right)},
     {"enter", false},
     Repaint::not_asked,
     kNone},
    {"middle release while pressed",
     kPressed + Script{Press(MouseButton::middle)},
     {"click", false},
     {Release(MouseButton::middle)},
     {"click", false},
     Repaint::not_asked,
     kNone},
    {"right release after the leave while pressed",
     kPressedLeft + Script{Press(MouseButton::right)},
     {"normal", true},
     {Release(MouseButton::right)},
     {"normal", true},
     Repaint::not_asked,
     kNone},

    // Hover ticks.
    {"tick while hovered with the cursor gone",
     kHoveredCursorGone,
     {"enter", false},
     {Tick()},
     {"normal", false},
     Repaint::asked,
     kNone},
    {"tick while hovered with the cursor inside",
     kHovered,
     {"enter", false},
     {Tick()},
     {"enter", false},
     Repaint::not_asked,
     kNone},
    {"tick at rest", kRest, {"normal", false}, {Tick()}, {"normal", false}, Repaint::not_asked, kNone},
    {"tick while pressed with the cursor gone",
     kPressedCursorGone,
     {"click", false},
     {Tick()},
     {"click", false},
     Repaint::not_asked,
     kNone},
    {"tick after the leave while pressed",
     kPressedLeft,
     {"normal", true},
     {Tick()},
     {"normal", true},
     Repaint::not_asked,
     kNone},
    {"tick while pressed and left",
     kPressedOutside,
     {"click", true},
     {Tick()},
     {"click", true},
     Repaint::not_asked,
     kNone},

    // Font changes.
    {"font height changed while hovered",
     kHovered,
     {"enter", false},
     {FontHeight()},
     {"enter", false},
     Repaint::asked,
     kNone},
    {"font colour changed after the leave while pressed",
     kPressedLeft,
     {"normal", true},
     {FontColor()},
     {"normal", true},
     Repaint::asked,
     kNone},
    {"font colour changed at rest", kRest, {"normal", false}, {FontColor()}, {"normal", false}, Repaint::asked, kNone},
};

TEST(TRkButtonTransitions, every_row_of_the_table_holds_under_real_input) {
  for (const Row& row : kTransitions) {
    SCOPED_TRACE(row.name);
    // Each row gets a fresh desktop, form and button, so no captured mouse or waiting message
    // carries over from the row before.
    ButtonDesk desk;
    Perform(desk, row.setup);
    // Without this check a row could pass from the wrong starting state. A failure here ends the
    // whole test, so the rows after it are not run.
    ASSERT_EQ(desk.button.VisualState, row.before.look) << "the setup did not reach the state before";
    ASSERT_EQ(desk.button.PressedAndLeft, row.before.pressed_and_left) << "the setup did not reach the state before";
    // Taken after the setup, so the difference below counts only the paints that the event caused.
    const int paints = desk.Paints();
    desk.events.clear();
    desk.senders.clear();

    Perform(desk, row.event);

    EXPECT_EQ(desk.button.VisualState, row.after.look);
    EXPECT_EQ(desk.button.PressedAndLeft, row.after.pressed_and_left);
    // Requests made before a paint merge into one, so a row that asks for a repaint expects
    // exactly 1, however many steps its event has.
    EXPECT_EQ(desk.Paints() - paints, row.repaint == Repaint::asked ? 1 : 0) << "repaints";
    EXPECT_EQ(desk.events, row.fired);
    // The button passes its owner, here the form, and not itself. A handler that expects the
    // button as sender would get the wrong object.
    for (ui::Component* sender : desk.senders) EXPECT_EQ(sender, &desk.form) << "the owner is the sender";
  }
}

// --- The mouse capture ---------------------------------------------------------------------------

TEST(TRkButtonCapture, a_left_press_takes_the_capture_before_MouseDown_and_the_release_ends_it_before_MouseUp) {
  ButtonDesk desk;
  std::vector<bool> captured_at;
  // Both handlers note the capture at the moment they run; looking only afterwards could not show
  // the order of capture and event.
  desk.button.OnMouseDown = [&](ui::Component*) { captured_at.push_back(desk.button.mouse_capture()); };
  desk.button.OnClick = [&](ui::Component*) { captured_at.push_back(desk.button.mouse_capture()); };
  Perform(desk, kHovered + Script{Press()});
  EXPECT_TRUE(desk.button.mouse_capture());
  Perform(desk, {Release()});
  EXPECT_FALSE(desk.button.mouse_capture());
  // OnMouseDown already sees the capture and OnClick no longer does, so a click handler starts
  // with the mouse free, for instance to open a dialog.
  EXPECT_EQ(captured_at, (std::vector<bool>{true, false}));
}

TEST(TRkButtonCapture, right_and_middle_presses_take_no_capture) {
  for (MouseButton button : {MouseButton::right, MouseButton::middle}) {
    ButtonDesk desk;
    Perform(desk, kHovered + Script{Press(button)});
    EXPECT_FALSE(desk.button.mouse_capture());
    // The move comes from the setup. OnMouseDown fires for any mouse button, although only the
    // left one captures the mouse and changes the look.
    EXPECT_EQ(desk.events, (std::vector<std::string>{"OnMouseMove", "OnMouseDown"}));
  }
}

TEST(TRkButtonCapture, moves_while_pressed_reach_the_button_anywhere_and_fire_OnMouseMove) {
  ButtonDesk desk;
  Perform(desk, kPressed);
  desk.events.clear();
  // None of these points is on the button, and one is not even on the form. Only the capture taken
  // by the press can bring these moves to the button.
  Perform(desk, {Move(Where::off_button), Move(Where::off_form), Move(Where::off_button_too)});
  EXPECT_EQ(desk.events, (std::vector<std::string>{"OnMouseMove", "OnMouseMove", "OnMouseMove"}));
}

TEST(TRkButtonInput, a_release_on_x_Width_or_y_Height_counts_as_outside) {
  struct Case {
    int x;
    int y;
    const char* look;
    std::vector<std::string> fired;
  };
  // The button covers x from 0 to 74 and y from 0 to 24, so the corners (74, 24) and (0, 0) still
  // click, while 75, 25 and -1 are outside.
  const Case cases[] = {{74, 24, "enter", kClick}, {75, 12, "normal", kNone}, {37, 25, "normal", kNone},
                        {0, 0, "enter", kClick},   {-1, 0, "normal", kNone},  {0, -1, "normal", kNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "released at (" << c.x << ", " << c.y << ")");
    ButtonDesk desk;
    Perform(desk, kPressed);
    desk.events.clear();
    // The cursor is placed without handling a move or a leave, so the result can come only from
    // the position that the release finds.
    desk.desktop.set_cursor_pos(desk.OnButton(c.x, c.y));
    Perform(desk, {Release()});
    EXPECT_EQ(desk.button.VisualState, c.look);
    EXPECT_EQ(desk.events, c.fired);
  }
}

TEST(TRkButtonInput, events_of_a_button_without_an_owner_pass_no_sender) {
  ButtonDesk desk;
  // Owner and parent are separate: without an owner there is no sender to pass, but the parent set
  // below still gives the button a place on the form and routes input to it.
  WatchedButton orphan(desk.application, nullptr);
  orphan.set_parent(&desk.form);
  orphan.set_bounds(130, 30, 50, 25);
  std::vector<ui::Component*> senders;
  orphan.OnMouseMove = [&](ui::Component* sender) { senders.push_back(sender); };
  orphan.OnMouseDown = [&](ui::Component* sender) { senders.push_back(sender); };
  orphan.OnClick = [&](ui::Component* sender) { senders.push_back(sender); };
  // (150, 40) lies inside the orphan's bounds, which run from 130 to 180 and from 30 to 55. One
  // click brings a move, a press and a release, hence three calls.
  desk.desktop.click(desk.OnForm(150, 40));
  desk.Pump();
  EXPECT_EQ(senders, (std::vector<ui::Component*>{nullptr, nullptr, nullptr}));
}

// --- Typical runs through the message loop ---------------------------------------------------

// Runs the application's message loop over the script of `desk.desktop.at()` actions until
// `end`; the looks painted before time 5 (the form's first showing) are dropped.
void RunUntil(ButtonDesk& desk, std::uint64_t end) {
  // Actions of the test itself must be scheduled after time 5, or their looks and events are
  // thrown away with those of the first showing, and before `end`, when the application
  // terminates.
  desk.desktop.at(5, [&] {
    desk.button.looks.clear();
    desk.events.clear();
  });
  desk.desktop.at(end, [&] { desk.application.terminate(); });
  desk.application.run();
}

// The loop falls idle on its own between the actions, so enter and leave need no explicit steps as
// they do in Perform. `looks` holds one entry for each paint, so it also shows repaints that
// should not have happened.
TEST(TRkButtonRuns, hover_paints_the_hovered_look_then_the_resting_look) {
  ButtonDesk desk;
  desk.desktop.at(10, [&] { desk.desktop.move_mouse(desk.OnButton(37, 12)); });
  desk.desktop.at(20, [&] { desk.desktop.move_mouse(desk.OnForm(10, 10)); });
  RunUntil(desk, 30);
  // The enter that follows the move finds the button hovered already and asks for nothing, so
  // "enter" is painted once. The second move goes to the form, which is why only one OnMouseMove
  // is seen.
  EXPECT_EQ(desk.button.looks, (std::vector<std::string>{"enter", "normal"}));
  EXPECT_EQ(desk.events, kMove);
}

TEST(TRkButtonRuns, click_paints_pressed_then_hovered_and_fires_one_OnClick) {
  ButtonDesk desk;
  desk.desktop.at(10, [&] { desk.desktop.move_mouse(desk.OnButton(37, 12)); });
  desk.desktop.at(20, [&] { desk.desktop.mouse_down(MouseButton::left); });
  desk.desktop.at(30, [&] { desk.desktop.mouse_up(MouseButton::left); });
  RunUntil(desk, 40);
  // The last "enter" comes from the release: the cursor is still inside, so the button goes back
  // to hovered and not to rest.
  EXPECT_EQ(desk.button.looks, (std::vector<std::string>{"enter", "click", "enter"}));
  EXPECT_EQ(desk.events, (std::vector<std::string>{"OnMouseMove", "OnMouseDown", "OnClick"}));
  EXPECT_EQ(desk.button.VisualState, "enter");
}

TEST(TRkButtonRuns, press_drag_out_release_outside_rests_without_OnClick) {
  ButtonDesk desk;
  std::string look_on_uncovering;
  desk.desktop.at(10, [&] { desk.desktop.move_mouse(desk.OnButton(37, 12)); });
  desk.desktop.at(20, [&] { desk.desktop.mouse_down(MouseButton::left); });
  desk.desktop.at(30, [&] { desk.desktop.move_mouse(desk.OnForm(10, 10)); });
  desk.desktop.at(40, [&] { desk.desktop.move_mouse(desk.OnForm(5, 5)); });
  // Another window uncovers the form: the repaint shows the pressed look while the cursor is out.
  desk.desktop.at(45, [&] { desk.form.invalidate_rect({0, 0, 200, 100}); });
  // Kept in a variable at time 46, because the release at 50 paints once more and changes the last
  // entry.
  desk.desktop.at(46, [&] { look_on_uncovering = desk.button.looks.back(); });
  desk.desktop.at(50, [&] { desk.desktop.mouse_up(MouseButton::left); });
  RunUntil(desk, 60);
  // The leave after time 30 paints "normal". The move at 40 sets the state back to "click" but
  // asks for no repaint, so the screen shows that only when the form is invalidated at 45. The
  // release outside at 50 then paints "normal".
  EXPECT_EQ(desk.button.looks, (std::vector<std::string>{"enter", "click", "normal", "click", "normal"}));
  EXPECT_EQ(look_on_uncovering, "click");
  EXPECT_EQ(desk.events, (std::vector<std::string>{"OnMouseMove", "OnMouseDown", "OnMouseMove", "OnMouseMove"}));
  EXPECT_EQ(desk.button.VisualState, "normal");
  EXPECT_FALSE(desk.button.PressedAndLeft);
}

TEST(TRkButtonRuns, press_drag_out_and_back_release_inside_fires_one_OnClick) {
  ButtonDesk desk;
  desk.desktop.at(10, [&] { desk.desktop.move_mouse(desk.OnButton(37, 12)); });
  desk.desktop.at(20, [&] { desk.desktop.mouse_down(MouseButton::left); });
  desk.desktop.at(30, [&] { desk.desktop.move_mouse(desk.OnForm(10, 10)); });
  desk.desktop.at(40, [&] { desk.desktop.move_mouse(desk.OnForm(5, 5)); });
  desk.desktop.at(50, [&] { desk.desktop.move_mouse(desk.OnButton(30, 10)); });
  desk.desktop.at(60, [&] { desk.desktop.mouse_up(MouseButton::left); });
  RunUntil(desk, 70);
  // The move at 40 changes the state without a paint. At 50 the cursor returns, and the enter that
  // follows asks for the repaint that shows "click" again; the release then finds the cursor
  // inside and paints "enter".
  EXPECT_EQ(desk.button.looks, (std::vector<std::string>{"enter", "click", "normal", "click", "enter"}));
  EXPECT_EQ(desk.events, (std::vector<std::string>{"OnMouseMove", "OnMouseDown", "OnMouseMove", "OnMouseMove",
                                                   "OnMouseMove", "OnClick"}));
}

TEST(TRkButtonRuns, a_double_click_is_two_presses_and_two_clicks) {
  ButtonDesk desk;
  desk.desktop.at(10, [&] { desk.desktop.move_mouse(desk.OnButton(37, 12)); });
  desk.desktop.at(20, [&] { desk.desktop.mouse_down(MouseButton::left); });
  desk.desktop.at(25, [&] { desk.desktop.mouse_up(MouseButton::left); });
  desk.desktop.at(30, [&] { desk.desktop.mouse_down(MouseButton::left); });
  desk.desktop.at(35, [&] { desk.desktop.mouse_up(MouseButton::left); });
  RunUntil(desk, 40);
  // The second press follows the first by only 10 ms and is still an ordinary press: it fires
  // OnMouseDown and OnClick again, and no separate event for the double click appears.
  EXPECT_EQ(desk.events, (std::vector<std::string>{"OnMouseMove", "OnMouseDown", "OnClick", "OnMouseDown", "OnClick"}));
}

TEST(TRkButtonRuns, the_cursor_leaving_the_application_without_a_leave_rests_the_button_within_one_tick) {
  ButtonDesk desk;
  // With the leave out of play, the hover timer is the only thing left that can notice that the
  // cursor has gone.
  desk.button.deaf_to_leave = true;
  std::string look_before_the_tick;
  std::string look_after_the_tick;
  desk.desktop.at(10, [&] { desk.desktop.move_mouse(desk.OnButton(37, 12)); });
  desk.desktop.at(20, [&] { desk.desktop.set_cursor_pos({ButtonDesk::kOutsideTheForm.x, 0}); });
  // The timer ticks every 100 ms, so time 99 lies before its first tick and 120 after it. The
  // cursor has been gone since 20, and the look may stay stale until that tick but no longer.
  desk.desktop.at(99, [&] { look_before_the_tick = desk.button.VisualState; });
  desk.desktop.at(120, [&] { look_after_the_tick = desk.button.VisualState; });
  RunUntil(desk, 130);
  EXPECT_EQ(look_before_the_tick, "enter");
  EXPECT_EQ(look_after_the_tick, "normal");
  EXPECT_EQ(desk.button.looks, (std::vector<std::string>{"enter", "normal"}));
}

// --- Properties ------------------------------------------------------------------------------

TEST(TRkButtonProperties, construction_gives_the_defaults) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  // The desktop and the application may have written entries already; counting from here isolates
  // those made by the button's constructor.
  const std::size_t journal_before = desktop.journal().entries().size();
  TRkButton button(application, nullptr);
  EXPECT_EQ(button.VisualState, "normal");
  EXPECT_FALSE(button.PressedAndLeft);
  EXPECT_EQ(button.Caption(), "RkButton");
  EXPECT_EQ(button.width(), 75);
  EXPECT_EQ(button.height(), 25);
  EXPECT_EQ(button.Normalcolor(), 0xF0CAA6u);
  EXPECT_EQ(button.Entercolor(), 0x50C0FAu);
  EXPECT_EQ(button.Clickcolor(), 0xDAE1E2u);
  EXPECT_EQ(button.Color(), ui::kButtonFace);
  EXPECT_EQ(button.Font().color(), ui::kBlack);
  EXPECT_EQ(button.ShadowPercent(), 25);
  EXPECT_TRUE(button.ShowShadow());
  EXPECT_TRUE(button.Visible());
  EXPECT_EQ(button.Hint(), "");
  EXPECT_FALSE(button.OnClick);
  EXPECT_FALSE(button.OnMouseDown);
  EXPECT_FALSE(button.OnMouseMove);
  EXPECT_TRUE(button.captures_mouse());
  EXPECT_EQ(button.hover_timer().interval(), 100u);
  EXPECT_TRUE(button.hover_timer().enabled());
  // The timer belongs to the button, so it comes and goes with it; the next test checks that
  // destruction closes it.
  EXPECT_EQ(button.hover_timer().owner(), &button);
  EXPECT_EQ(desktop.open_timers(), 1);
  const auto& entries = desktop.journal().entries();
  // Starting the timer is the only call that construction leaves in the journal. A button without
  // a parent has no other business with the desktop yet.
  ASSERT_EQ(entries.size(), journal_before + 1);
  // rfind with position 0 matches only at the start, so this tests for a prefix; whatever the
  // entry says after it is not compared.
  EXPECT_EQ(entries.back().rfind("SetTimer(100)", 0), 0u) << entries.back();
}

TEST(TRkButtonProperties, destruction_stops_the_hover_timer) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  {
    // The inner scope ends the button's life while the desktop is still there to be asked about
    // its timers.
    TRkButton button(application, nullptr);
    ASSERT_EQ(desktop.open_timers(), 1);
  }
  EXPECT_EQ(desktop.open_timers(), 0);
  EXPECT_EQ(desktop.journal().entries().back().rfind("KillTimer(", 0), 0u);
}

TEST(TRkButtonProperties, the_hover_timer_ticks_while_the_button_is_invisible) {
  ButtonDesk desk;
  // The look is still "enter" here, since no leave went out. Hiding the button must not stop the
  // timer, or the button would come back later in a stale hovered look.
  Perform(desk, kHoveredCursorGone);
  desk.button.SetVisible(false);
  Perform(desk, {Tick()});
  EXPECT_EQ(desk.button.VisualState, "normal");
}

TEST(TRkButtonProperties, ShadowPercent_outside_1_to_100_stores_25) {
  // A value out of range is not pulled to the nearest bound: 101 stores 25 and not 100. The bounds
  // 1 and 100 themselves are accepted.
  const std::pair<int, int> cases[] = {{0, 25}, {-5, 25}, {101, 25}, {100, 100}, {1, 1}, {30, 30}};
  ButtonDesk desk;
  for (const auto& [written, stored] : cases) {
    desk.button.SetShadowPercent(written);
    EXPECT_EQ(desk.button.ShadowPercent(), stored) << "written " << written;
  }
}

TEST(TRkButtonProperties, each_setter_stores_and_asks_for_one_repaint) {
  ButtonDesk desk;
  // Each value differs from the default, so each call is a real change. All setters work on the
  // same button, one after the other.
  const std::vector<std::pair<const char*, std::function<void(TRkButton&)>>> setters = {
      {"Caption", [](TRkButton& b) { b.SetCaption("Ok"); }},
      {"Normalcolor", [](TRkButton& b) { b.SetNormalcolor(1); }},
      {"Entercolor", [](TRkButton& b) { b.SetEntercolor(2); }},
      {"Clickcolor", [](TRkButton& b) { b.SetClickcolor(3); }},
      {"ShadowPercent", [](TRkButton& b) { b.SetShadowPercent(40); }},
      {"ShowShadow", [](TRkButton& b) { b.SetShowShadow(false); }},
      {"Color", [](TRkButton& b) { b.SetColor(4); }},
      {"Font",
       [](TRkButton& b) {
         b.SetFont({"Arial", -13, 5});
       }},
  };
  for (const auto& [name, set] : setters) {
    const int paints = desk.Paints();
    set(desk.button);
    // Pumping after every setter keeps the requests apart; left waiting, they would merge into one
    // paint, as the next test shows.
    desk.Pump();
    EXPECT_EQ(desk.Paints() - paints, 1) << name;
  }
  // The values are read back only after all setters have run, so a setter that overwrote another's
  // property would show here.
  EXPECT_EQ(desk.button.Caption(), "Ok");
  EXPECT_EQ(desk.button.Normalcolor(), 1u);
  EXPECT_EQ(desk.button.Entercolor(), 2u);
  EXPECT_EQ(desk.button.Clickcolor(), 3u);
  EXPECT_EQ(desk.button.ShadowPercent(), 40);
  EXPECT_FALSE(desk.button.ShowShadow());
  EXPECT_EQ(desk.button.Color(), 4u);
  EXPECT_EQ(desk.button.Font().description(), (ui::FontSpec{"Arial", -13, 5}));
}

TEST(TRkButtonProperties, several_requests_before_the_paint_give_one_repaint_of_the_current_state) {
  ButtonDesk desk;
  const int paints = desk.Paints();
  desk.button.SetCaption("Ok");
  desk.button.SetColor(0x00FF00);
  desk.button.Font().set_height(-13);
  desk.button.SetShadowPercent(50);
  desk.Pump();
  EXPECT_EQ(desk.Paints() - paints, 1);
  // (4, 4) is on the face, just inside the ring and well clear of the centred caption, so it shows
  // the plain face colour. The one paint must already use the colour written after the first
  // request.
  EXPECT_EQ(desk.PixelOnButton(4, 4), 0x00FF00u);
}

TEST(TRkButtonProperties, writes_while_invisible_store_the_value_and_draw_nothing) {
  ButtonDesk desk;
  desk.button.SetVisible(false);
  // Hiding the button is handled before the count is taken, so whatever that causes is not blamed
  // on the setters.
  desk.Pump();
  const int paints = desk.Paints();
  desk.button.SetCaption("Close");
  desk.button.SetNormalcolor(1);
  desk.button.SetEntercolor(2);
  desk.button.SetClickcolor(3);
  desk.button.SetColor(4);
  desk.button.SetShadowPercent(60);
  desk.button.SetShowShadow(false);
  desk.button.Font().set_height(-20);
  desk.Pump();
  EXPECT_EQ(desk.Paints(), paints);
  // Where the button was, the parent's background shows.
  EXPECT_EQ(desk.PixelOnButton(4, 4), ButtonDesk::kBackground);
  EXPECT_EQ(desk.button.Caption(), "Close");
  EXPECT_EQ(desk.button.Color(), 4u);
  EXPECT_EQ(desk.button.ShadowPercent(), 60);
  EXPECT_EQ(desk.button.Font().height(), -20);
  desk.button.SetVisible(true);
  desk.Pump();
  // Nothing was painted when the colour was written; the paint on becoming visible uses the stored
  // value, so writes made while hidden are not lost.
  EXPECT_EQ(desk.PixelOnButton(4, 4), 4u);
}

TEST(TRkButtonProperties, the_parent_form_font_does_not_reach_the_button) {
  ButtonDesk desk;
  const ui::FontSpec before = desk.button.Font().description();
  // All three parts of the form's font change, so a button that took over even one of them would
  // differ from the description saved before.
  desk.form.font().assign({"Courier", -20, 0x123456});
  EXPECT_EQ(desk.button.Font().description(), before);
}

}  // namespace
}  // namespace controls_test
