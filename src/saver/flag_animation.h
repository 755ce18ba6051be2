// The waving flag on the full-screen form: the tick timer, the wave tables with their phases, the
// off-screen frame and the style it is drawn in. The preview draws with the same state.
#pragma once

#include <memory>
#include <optional>

#include "render/flag.h"
#include "render/wave.h"
#include "ui/bitmap.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace saver {

class FlagAnimation {
 public:
  // The timer belongs to `form`, which the frames are drawn on.
  explicit FlagAnimation(ui::Form& form);
  FlagAnimation(const FlagAnimation&) = delete;
  FlagAnimation& operator=(const FlagAnimation&) = delete;

  // The default interval, enabled.
  void design_timer();
  // For the full screen.
  void build_wave_tables();
  // Cleared to black.
  void create_frame();
  void free_frame() { frame_.reset(); }

  // Before the style is known, or once the frame is gone, a tick does nothing.
  void tick();

  ui::Timer& tick_timer() { return tick_timer_; }
  const ui::Timer& tick_timer() const { return tick_timer_; }
  render::WaveState& wave() { return wave_; }
  const render::WaveState& wave() const { return wave_; }
  ui::Bitmap* frame() const { return frame_.get(); }
  std::optional<render::FlagStyle> style() const { return style_; }
  void set_style(std::optional<render::FlagStyle> style) { style_ = style; }

 private:
  ui::Form& form_;  // not owned
  ui::Timer tick_timer_;
  render::WaveState wave_;
  std::unique_ptr<ui::Bitmap> frame_;
  std::optional<render::FlagStyle> style_;
};

}  // namespace saver
