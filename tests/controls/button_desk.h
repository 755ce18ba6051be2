// A simulated desktop with one plain form and one TRkButton placed on it, for driving the button
// with real input through the form's routing.
#pragma once

#include <string>
#include <vector>

#include "controls/rk_button.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/sim/desktop.h"

namespace controls_test {

// A TRkButton that notes the look of every paint, and can be made deaf to leave notifications
// (the cursor then goes away without the button hearing of it).
class WatchedButton : public controls::TRkButton {
 public:
  using TRkButton::TRkButton;

  std::vector<std::string> looks;  // VisualState at each paint
  bool deaf_to_leave = false;

 private:
  void paint() override {
    looks.push_back(VisualState);
    Paint();
  }
  void mouse_leave() override {
    if (!deaf_to_leave) CMMouseLeave();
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
    button.OnMouseDown = [this](ui::Component* sender) { Fired("OnMouseDown", sender); };
    button.OnMouseMove = [this](ui::Component* sender) { Fired("OnMouseMove", sender); };
    button.OnClick = [this](ui::Component* sender) { Fired("OnClick", sender); };
    form.show();
    Pump();
  }

  // Screen point of a point in the button's client coordinates.
  ui::Point OnButton(int x, int y) const { return form.client_to_screen({button.left() + x, button.top() + y}); }
  ui::Point OnForm(int x, int y) const { return form.client_to_screen({x, y}); }

  // Dispatches every pending message, paints included; no time passes and the application does
  // not fall idle.
  void Pump() { application.process_messages(); }
  // The application falls idle: enter and leave go out, then their repaints run.
  void Idle() {
    form.update_mouse_control();
    Pump();
  }

  int Paints() const { return desktop.window(form.handle())->paint_count; }
  ui::Color PixelOnButton(int x, int y) const {
    return desktop.window(form.handle())->pixel({button.left() + x, button.top() + y});
  }
  ui::Color PixelOnForm(int x, int y) const { return desktop.window(form.handle())->pixel({x, y}); }

  void Fired(const char* event, ui::Component* sender) {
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
