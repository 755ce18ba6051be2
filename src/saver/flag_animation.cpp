/*
 * Drives the flag from a timer: each tick rasterises a whole frame off screen from the wave state
 * and the style, then draws it on the form's canvas. The timer can be enabled before the style and
 * the frame exist.
 */
#include "saver/flag_animation.h"

#include "render/frame.h"
#include "render/stage.h"
#include "ui/application.h"
#include "ui/canvas.h"

namespace saver {

FlagAnimation::FlagAnimation(ui::Form& form) : form_(form), tick_timer_(form.application(), &form) {}

void FlagAnimation::design_timer() {
  tick_timer_.set_interval(render::kDefaultTickInterval);
  tick_timer_.set_enabled(true);
  // The callback holds this object's address, so the object must stay in place while the timer can
  // fire.
  tick_timer_.set_on_timer([this](ui::Component*) { tick(); });
}

void FlagAnimation::build_wave_tables() {
  wave_.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
}

void FlagAnimation::create_frame() {
  frame_ = std::make_unique<ui::Bitmap>(form_.application().backend());
  render::initialise_frame_bitmap(*frame_);
}

void FlagAnimation::tick() {
  if (!style_ || frame_ == nullptr) return;
  render::rasterise_frame(*frame_, wave_, *style_);
  form_.canvas().draw(render::kFrameLeftOnStage, render::kFrameTopOnStage, *frame_);
}

}  // namespace saver
