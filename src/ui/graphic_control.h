// The graphic control: a windowless control that paints on its parent's surface.
#pragma once

#include "ui/canvas.h"
#include "ui/component.h"

namespace ui {

// The parent form routes mouse input to the control under the cursor, or to the control that
// holds the mouse capture: a left press takes the capture before mouse_down, a left release ends
// it before mouse_up. When the application falls idle the form sends mouse_leave and mouse_enter
// to the control the cursor left and the one it is now over (only to the capturing control while
// one holds the capture). Painting happens after the parent has filled the control's rectangle
// with its own background.
class GraphicControl : public Control {
 public:
  GraphicControl(Application& application, Component* owner);
  ~GraphicControl() override;

  Canvas& canvas() { return canvas_; }

  // Asks for a repaint of the control's rectangle; requests coalesce into one later paint.
  void invalidate();

  // Whether a left press takes the mouse capture (it does unless turned off).
  bool captures_mouse() const { return captures_mouse_; }
  void set_captures_mouse(bool captures) { captures_mouse_ = captures; }
  bool mouse_capture() const;
  void set_mouse_capture(bool capture);

  Rect client_rect() const { return {0, 0, width(), height()}; }
  Point screen_to_client(Point screen) const;

  // Called by the parent form.
  virtual void paint() {}
  virtual void mouse_down(MouseButton /*button*/, int /*x*/, int /*y*/) {}
  virtual void mouse_up(MouseButton /*button*/, int /*x*/, int /*y*/) {}
  virtual void mouse_move(int /*x*/, int /*y*/) {}
  virtual void mouse_enter() {}
  virtual void mouse_leave() {}
  virtual void font_changed() {}

 protected:
  void bounds_changed() override;
  void visibility_changed() override;
  void parent_changed() override;

 private:
  Canvas canvas_;
  bool captures_mouse_ = true;
};

}  // namespace ui
