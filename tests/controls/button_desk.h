// A simulated desktop with one plain form and one RingButton placed on it, for driving the button
// with real input through the form's routing.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "controls/ring_button.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/sim/desktop.h"

namespace controls {

// Looks by name in the tests' failure messages.
inline const char* name_of(ButtonLook look) {
  switch (look) {
    case ButtonLook::resting:
      return "resting";
    case ButtonLook::hovered:
      return "hovered";
    case ButtonLook::pressed:
      return "pressed";
  }
  return "?";
}

inline void PrintTo(ButtonLook look, std::ostream* out) { *out << name_of(look); }

}  // namespace controls

namespace controls_test {

using controls::ButtonLook;

// A RingButton that notes the look of every paint, and can be made deaf to leave notifications
// (the cursor then goes away without the button hearing of it).
class WatchedButton : public controls::RingButton {
 public:
  using RingButton::RingButton;

  std::vector<ButtonLook> looks;  // the look at each paint
  bool deaf_to_leave = false;

  void paint() override {
    looks.push_back(look());
    RingButton::paint();
  }
  void mouse_leave() override {
    if (!deaf_to_leave) RingButton::mouse_leave();
  }
};

struct Place {
  int x;
  int y;
};

class ButtonDesk {
 public:
  static constexpr ui::Color kBackground = 0x563412;
  // The form's client area is at screen (103, 122): a frame of 3 pixels and a caption of 19.
  static constexpr Place kFormAt{100, 100};
  static constexpr Place kOutsideTheForm{700, 500};

  ButtonDesk(int button_width = 75, int button_height = 25)
      : form(application.create_form<ui::Form>()), button(application, &form) {
    desktop.set_cursor_pos({kOutsideTheForm.x, kOutsideTheForm.y});
    form.set_left(kFormAt.x);
    form.set_top(kFormAt.y);
    form.set_client_size(200, 100);
    form.set_color(kBackground);
    button.set_parent(&form);
    button.set_bounds(40, 30, button_width, button_height);
    button.on_mouse_down = [this](ui::Component* sender) { fired("on_mouse_down", sender); };
    button.on_mouse_move = [this](ui::Component* sender) { fired("on_mouse_move", sender); };
    button.on_click = [this](ui::Component* sender) { fired("on_click", sender); };
    form.show();
    pump();
  }

  // Screen point of a point in the button's client coordinates.
  ui::Point on_button(int x, int y) const { return form.client_to_screen({button.left() + x, button.top() + y}); }
  ui::Point on_form(int x, int y) const { return form.client_to_screen({x, y}); }

  // Dispatches every pending message, paints included; no time passes and the application does
  // not fall idle.
  void pump() { application.process_messages(); }
  // The application falls idle: enter and leave go out, then their repaints run.
  void idle() {
    form.update_mouse_control();
    pump();
  }

  int paints() const { return desktop.window(form.handle())->paint_count; }
  ui::Color pixel_on_button(int x, int y) const {
    return desktop.window(form.handle())->pixel({button.left() + x, button.top() + y});
  }
  ui::Color pixel_on_form(int x, int y) const { return desktop.window(form.handle())->pixel({x, y}); }

  void fired(const char* event, ui::Component* sender) {
    events.push_back(event);
    senders.push_back(sender);
  }

  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form;
  WatchedButton button;
  std::vector<std::string> events;
  std::vector<ui::Component*> senders;
};

}  // namespace controls_test
