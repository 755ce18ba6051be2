/*
 * Turns mouse events and a repeating timer into a button's look, resting, hovered or pressed, and
 * paints from a snapshot of that look and the properties. Look changes go through set_look, which
 * also decides whether the timer still has to run; asking for the repaint is left to the caller. A
 * press dragged off the button is remembered apart from the look, so that it can resume when the
 * cursor comes back and ends with the left button's release.
 */
#include "controls/ring_button.h"

#include "ui/application.h"

namespace controls {

namespace {

constexpr unsigned kHoverCheckInterval = 100;

}  // namespace

// --- Construction -----------------------------------------------------------------------------

// None of this asks for a repaint: the font's change finds no parent yet.
RingButton::RingButton(ui::Application& application, ui::Component* owner) : ui::GraphicControl(application, owner) {
  set_width(75);
  set_height(25);
  // Made here because set_look and visibility_changed use the timer without a null check.
  hover_check_timer_ = std::make_unique<ui::Timer>(application, this);
  hover_check_timer_->set_enabled(true);
  hover_check_timer_->set_interval(kHoverCheckInterval);
  hover_check_timer_->set_on_timer([this](ui::Component*) { rest_if_cursor_gone(); });
  font().set_color(ui::kBlack);
}

// The hover check timer goes first, which stops it.
RingButton::~RingButton() { hover_check_timer_.reset(); }

// --- Properties -------------------------------------------------------------------------------

void RingButton::set_font(const ui::FontSpec& font_spec) { font().assign(font_spec); }

void RingButton::set_caption(std::string caption) {
  caption_ = std::move(caption);
  invalidate();
}

void RingButton::set_resting_ring_color(ui::Color color) {
  resting_ring_color_ = color;
  invalidate();
}

void RingButton::set_hover_ring_color(ui::Color color) {
  hover_ring_color_ = color;
  invalidate();
}

void RingButton::set_pressed_face_color(ui::Color color) {
  pressed_face_color_ = color;
  invalidate();
}

void RingButton::set_face_color(ui::Color color) {
  face_color_ = color;
  invalidate();
}

void RingButton::set_shadow_darkening_percent(int percent) {
  // Out of range falls back to the default instead of being clamped: 0 and 101 both give the
  // default, 100 is kept.
  if (percent <= 0 || percent > 100) percent = kDefaultShadowDarkeningPercent;
  shadow_darkening_percent_ = percent;
  invalidate();
}

void RingButton::set_shadow_on_hover(bool shown) {
  shadow_on_hover_ = shown;
  invalidate();
}

void RingButton::set_design_scale(ui::DesignScale scale) {
  if (scale == scale_) return;
  scale_ = scale;
  invalidate();
}

RingButtonAppearance RingButton::appearance() const {
  return {.look = look_,
          .caption = caption_,
          .font = font().description(),
          .face_color = face_color_,
          .pressed_face_color = pressed_face_color_,
          .resting_ring_color = resting_ring_color_,
          .hover_ring_color = hover_ring_color_,
          .shadow_darkening_percent = shadow_darkening_percent_,
          .shadow_on_hover = shadow_on_hover_,
          .scale = scale_};
}

void RingButton::paint() { paint_ring_button(canvas(), {width(), height()}, appearance()); }

// --- Input ------------------------------------------------------------------------------------

void RingButton::fire(const ui::NotifyEvent& event) {
  // Handlers receive the button's owner, not the button itself.
  if (event) event(owner());
}

// Asks the system for the cursor's place instead of relying on a mouse event, so the timer can
// call it when no event arrives.
bool RingButton::cursor_inside() const {
  const ui::Point cursor = application().backend().system().cursor_pos();
  return client_rect().contains(screen_to_client(cursor));
}

void RingButton::set_look(ButtonLook look) {
  look_ = look;
  update_hover_check_timer();
}

void RingButton::update_hover_check_timer() {
  // A button hidden while hovered keeps its timer until a check finds the cursor gone; set_look
  // then comes back here with the resting look and stops it.
  hover_check_timer_->set_enabled(visible() || look_ == ButtonLook::hovered);
}

void RingButton::visibility_changed() {
  ui::GraphicControl::visibility_changed();
  update_hover_check_timer();
}

void RingButton::mouse_down(ui::MouseButton button, int x, int y) {
  ui::GraphicControl::mouse_down(button, x, y);
  if (button == ui::MouseButton::left) {
    set_look(ButtonLook::pressed);
    invalidate();
  }
  fire(on_mouse_down);
}

void RingButton::mouse_up(ui::MouseButton button, int /*x*/, int /*y*/) {
  if (button != ui::MouseButton::left) return;
  if (captures_mouse()) set_mouse_capture(false);
  press_dragged_off_ = false;
  // Taken before the release changes the look: the press is still active.
  bool was_pressed = look_ == ButtonLook::pressed;
  set_look(cursor_inside() ? ButtonLook::hovered : ButtonLook::resting);
  invalidate();
  // A release outside the button is no click, even if the look was still pressed when it came.
  if (look_ == ButtonLook::resting) was_pressed = false;
  // Fired last, so the handler finds the new look already set.
  if (was_pressed) fire(on_click);
}

void RingButton::mouse_move(int /*x*/, int /*y*/) {
  // The flag is not cleared here: until the release, the press can leave and return any number of
  // times.
  if (press_dragged_off_) set_look(ButtonLook::pressed);
  if (look_ == ButtonLook::resting) {
    set_look(ButtonLook::hovered);
    invalidate();
  }
  fire(on_mouse_move);
}

void RingButton::mouse_enter() {
  if (press_dragged_off_) set_look(ButtonLook::pressed);
  if (look_ != ButtonLook::hovered) invalidate();
}

void RingButton::mouse_leave() {
  // Must be read before the look is set to resting, which would lose the press.
  if (look_ == ButtonLook::pressed) press_dragged_off_ = true;
  set_look(ButtonLook::resting);
  invalidate();
}

void RingButton::font_changed() { invalidate(); }

void RingButton::rest_if_cursor_gone() {
  // A press is left to mouse_leave and mouse_up; resting it here would lose the click without
  // setting press_dragged_off_.
  if (look_ == ButtonLook::pressed) return;
  if (cursor_inside()) return;
  if (look_ == ButtonLook::resting) return;
  set_look(ButtonLook::resting);
  invalidate();
}

}  // namespace controls
