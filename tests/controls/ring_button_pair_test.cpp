// Two ring buttons side by side on one form, as the dialog's Ok and Close are: a press belongs to
// the button it was made on, wherever the cursor goes while it is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "button_desk.h"

namespace controls_test {
namespace {

using ui::MouseButton;

class ButtonPair {
 public:
  static constexpr ui::Color kBackground = 0x563412;

  ButtonPair() : form(application.create_form<ui::Form>()), first(application, &form), second(application, &form) {
    desktop.set_cursor_pos({700, 500});
    form.set_left(100);
    form.set_top(100);
    form.set_client_size(200, 100);
    form.set_color(kBackground);
    place(first, 10, "first");
    place(second, 100, "second");
    form.show();
    application.process_messages();
  }

  // Screen point of a point in `button`'s client coordinates.
  ui::Point on(const WatchedButton& button, int x, int y) const {
    return form.client_to_screen({button.left() + x, button.top() + y});
  }
  ui::Color pixel_on(const WatchedButton& button, int x, int y) const {
    return desktop.window(form.handle())->pixel({button.left() + x, button.top() + y});
  }

  // Real input, each step handled and then the application falling idle, as the message loop
  // does it.
  void move_to(ui::Point screen) {
    desktop.move_mouse(screen);
    settle();
  }
  void press() {
    desktop.mouse_down(MouseButton::left);
    settle();
  }
  void release() {
    desktop.mouse_up(MouseButton::left);
    settle();
  }
  void wait_one_hover_check() {
    desktop.system().sleep(100);
    settle();
  }

  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form;
  WatchedButton first;
  WatchedButton second;
  std::vector<std::string> events;  // "<button> <event>"

 private:
  void place(WatchedButton& button, int left, const std::string& name) {
    button.set_parent(&form);
    button.set_bounds(left, 40, 75, 25);
    button.on_mouse_down = [this, name](ui::Component*) { events.push_back(name + " on_mouse_down"); };
    button.on_mouse_move = [this, name](ui::Component*) { events.push_back(name + " on_mouse_move"); };
    button.on_click = [this, name](ui::Component*) { events.push_back(name + " on_click"); };
  }
  void settle() {
    application.process_messages();
    form.update_mouse_control();
    application.process_messages();
  }
};

TEST(RingButtonPair, a_press_on_one_dragged_onto_the_other_and_released_there_clicks_neither) {
  ButtonPair pair;
  pair.move_to(pair.on(pair.first, 37, 12));
  pair.press();
  pair.move_to(pair.on(pair.second, 30, 12));
  pair.move_to(pair.on(pair.second, 37, 12));
  pair.release();

  for (const std::string& event : pair.events) {
    EXPECT_EQ(event.find("on_click"), std::string::npos) << event;
  }
  EXPECT_EQ(pair.first.look(), ButtonLook::resting);
  EXPECT_FALSE(pair.first.press_dragged_off());
  EXPECT_EQ(pair.second.look(), ButtonLook::resting);
  EXPECT_EQ(pair.form.mouse_capture_control(), nullptr) << "the release ends the capture";

  // Nothing of the press stays behind: the next move hovers the second button, and a click on it
  // is its own.
  pair.events.clear();
  pair.move_to(pair.on(pair.second, 40, 12));
  EXPECT_EQ(pair.second.look(), ButtonLook::hovered);
  pair.press();
  pair.release();
  EXPECT_EQ(pair.events, (std::vector<std::string>{"second on_mouse_move", "second on_mouse_down", "second on_click"}));
  EXPECT_EQ(pair.first.look(), ButtonLook::resting);
}

TEST(RingButtonPair, while_one_holds_the_capture_the_other_shows_no_hover) {
  ButtonPair pair;
  pair.move_to(pair.on(pair.first, 37, 12));
  pair.press();
  pair.events.clear();
  pair.second.looks.clear();

  pair.move_to(pair.on(pair.second, 30, 12));
  pair.move_to(pair.on(pair.second, 37, 12));
  pair.wait_one_hover_check();
  pair.move_to(pair.on(pair.second, 50, 20));

  EXPECT_TRUE(pair.first.mouse_capture());
  EXPECT_EQ(pair.events,
            (std::vector<std::string>{"first on_mouse_move", "first on_mouse_move", "first on_mouse_move"}))
      << "the moves go to the button that holds the capture";
  EXPECT_EQ(pair.second.look(), ButtonLook::resting);
  for (ButtonLook look : pair.second.looks) EXPECT_EQ(look, ButtonLook::resting) << "painted";
  // The second button's ring on the screen: top, left, bottom and right bands in the resting colour.
  for (const ui::Point ring : {ui::Point{37, 1}, ui::Point{1, 12}, ui::Point{37, 23}, ui::Point{73, 12}}) {
    EXPECT_EQ(pair.pixel_on(pair.second, ring.x, ring.y), controls::kRestingRingColor)
        << "(" << ring.x << ", " << ring.y << ")";
  }
}

}  // namespace
}  // namespace controls_test
