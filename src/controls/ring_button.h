// RingButton: a windowless, owner-drawn push button whose ring lights up while the cursor is over
// it. Its mouse input comes through the form, which gives it the capture on a left press; it never
// takes the keyboard focus. It clicks when a left press made on it is released over it. A hover
// check timer (100 ms) returns a hovered button to rest when the cursor has gone without a leave
// notification reaching it.
//
// State machine, (look, press dragged off) before -> after, whether a repaint is asked for, and the
// event fired ("any" leaves the flag as it is). "Press dragged off": the left button was pressed on
// the button and the cursor then left it while the press was active.
//
//   mouse move    (resting, false)                     -> (hovered, false)  repaint  on_mouse_move
//   mouse move    (hovered, false), (pressed, false)   -> unchanged         -        on_mouse_move
//   mouse move    (resting, true), (pressed, true)     -> (pressed, true)   -        on_mouse_move
//   mouse enter   (resting, false), (pressed, false)   -> unchanged         repaint  -
//   mouse enter   (hovered, false)                     -> unchanged         -        -
//   mouse enter   (resting, true), (pressed, true)     -> (pressed, true)   repaint  -
//   mouse leave   (pressed, any)                       -> (resting, true)   repaint  -
//   mouse leave   (resting, any), (hovered, any)       -> (resting, any)    repaint  -
//   left press    any                                  -> (pressed, any)    repaint  on_mouse_down
//   other press   any                                  -> unchanged         -        on_mouse_down
//   left release  inside, (pressed, any)               -> (hovered, false)  repaint  on_click
//   left release  inside, (resting/hovered, any)       -> (hovered, false)  repaint  -
//   left release  outside, any                         -> (resting, false)  repaint  -
//   other release any                                  -> unchanged         -        -
//   hover check   outside, (hovered, any)              -> (resting, any)    repaint  -
//   hover check   other cases                          -> unchanged         -        -
//   font changed  any                                  -> unchanged         repaint  -
//
// "Inside" is judged by the cursor's position when the release or the hover check is handled, not
// by the coordinates the mouse message carries. Events pass the button's owner as sender.
//
// The hover check timer runs while the button is visible or hovered. A hidden button that is not
// hovered has nothing a hover check could change, and no input reaches it that could make it
// hovered, so its timer is stopped and wakes nobody.
#pragma once

#include <memory>
#include <string>

#include "controls/ring_button_painter.h"
#include "ui/graphic_control.h"
#include "ui/timer.h"

namespace controls {

// What a ring button starts with.
inline constexpr ui::Color kRestingRingColor = 0xF0CAA6;
inline constexpr ui::Color kHoverRingColor = 0x50C0FA;
inline constexpr ui::Color kPressedFaceColor = 0xDAE1E2;
inline constexpr int kDefaultShadowDarkeningPercent = 25;

class RingButton : public ui::GraphicControl {
 public:
  RingButton(ui::Application& application, ui::Component* owner);
  ~RingButton() override;

  // A change repaints the button.
  void set_font(const ui::FontSpec& font);
  const std::string& caption() const { return caption_; }
  void set_caption(std::string caption);
  ui::Color resting_ring_color() const { return resting_ring_color_; }
  void set_resting_ring_color(ui::Color color);
  ui::Color hover_ring_color() const { return hover_ring_color_; }
  void set_hover_ring_color(ui::Color color);
  ui::Color pressed_face_color() const { return pressed_face_color_; }
  void set_pressed_face_color(ui::Color color);
  ui::Color face_color() const { return face_color_; }
  void set_face_color(ui::Color color);
  // How many per cent darker a shadow pixel is than the pixel it covers: 1..100; any other value
  // is replaced by 25.
  int shadow_darkening_percent() const { return shadow_darkening_percent_; }
  void set_shadow_darkening_percent(int percent);
  bool shadow_on_hover() const { return shadow_on_hover_; }
  void set_shadow_on_hover(bool shown);
  // The DPI the ring, the frame and the caption's offsets are drawn at (the font's height is the
  // font's own); a change repaints the button.
  ui::DesignScale design_scale() const { return scale_; }
  void set_design_scale(ui::DesignScale scale);

  // Each receives the owner as sender (none for a button without an owner).
  ui::NotifyEvent on_mouse_down;
  ui::NotifyEvent on_mouse_move;
  ui::NotifyEvent on_click;

  ButtonLook look() const { return look_; }
  bool press_dragged_off() const { return press_dragged_off_; }
  const ui::Timer& hover_check_timer() const { return *hover_check_timer_; }
  RingButtonAppearance appearance() const;

  // What the parent form calls.
  void paint() override;
  void mouse_down(ui::MouseButton button, int x, int y) override;
  void mouse_up(ui::MouseButton button, int x, int y) override;
  void mouse_move(int x, int y) override;
  void mouse_enter() override;
  void mouse_leave() override;
  void font_changed() override;

 protected:
  void visibility_changed() override;

 private:
  void rest_if_cursor_gone();
  // Judged by where the cursor is now.
  bool cursor_inside() const;
  void fire(const ui::NotifyEvent& event);
  void set_look(ButtonLook look);
  void update_hover_check_timer();

  ButtonLook look_ = ButtonLook::resting;
  bool press_dragged_off_ = false;  // every left release clears it
  std::string caption_ = "RkButton";
  ui::Color resting_ring_color_ = kRestingRingColor;
  ui::Color hover_ring_color_ = kHoverRingColor;
  ui::Color pressed_face_color_ = kPressedFaceColor;
  ui::Color face_color_ = ui::kButtonFace;
  std::unique_ptr<ui::Timer> hover_check_timer_;
  int shadow_darkening_percent_ = kDefaultShadowDarkeningPercent;
  bool shadow_on_hover_ = true;
  ui::DesignScale scale_;
};

}  // namespace controls
