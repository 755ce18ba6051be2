// The frames zavirok-frames writes and the three file formats it writes them in.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/flag.h"
#include "render/stage.h"
#include "ui/bitmap.h"

namespace frames {

// A file that could not be written; the message names the file and the reason.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Frame k is the frame after k drawn ticks from a fresh start (full-screen tables, phases 0 and
// 0), or after k preview rasterisations from the state the preview sets up before its loop. Given
// more than one style, each picture holds every style's frame k side by side, the first style on
// the left, each style animated from its own fresh start.
class FrameSequence {
 public:
  FrameSequence(const std::vector<render::FlagStyle>& styles, bool preview);  // at least one style
  const ui::Bitmap& next();
  int width() const { return static_cast<int>(panels_.size()) * render::kFrameWidth; }

 private:
  // One style's frames.
  struct Panel {
    render::FlagStyle style = render::FlagStyle::white_red_white;
    render::WaveState state;
    ui::Bitmap frame;
  };
  bool preview_;
  std::vector<std::unique_ptr<Panel>> panels_;
  ui::Bitmap side_by_side_;  // the panels' frames in one picture, when there is more than one
};

// Milliseconds between frames of the animation the GIF shows.
inline constexpr int kSaverIntervalMs = render::kDefaultTickInterval;
inline constexpr int kPreviewIntervalMs = 20;

// A GIF frame's delay in centiseconds: frame k (from 1) ends at round-down(k * interval / 10) cs,
// so 55 ms alternates 5 and 6 cs and forty frames last exactly 2.2 s.
int gif_delay_centiseconds(int frame, int interval_ms);

// Each writes to a temporary file beside `output` and renames it over `output` only when all of
// it is written; on any failure no file is left behind and WriteError is thrown.
void write_bgr(const std::string& output, FrameSequence& frames, int count);  // frames 1..count
void write_png(const std::string& output, FrameSequence& frames, int frame);  // frame `frame`
void write_gif(const std::string& output, FrameSequence& frames, int count, int interval_ms);

}  // namespace frames
