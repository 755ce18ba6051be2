#include "x11/flag_frames.h"

#include "render/frame.h"
#include "render/full_screen.h"
#include "render/preview.h"
#include "render/wave.h"
#include "ui/bitmap.h"

namespace x11 {

static_assert(kFrameWidth == render::kFrameWidth && kFrameHeight == render::kFrameHeight);
static_assert(kFrameBytesPerPixel == render::kBytesPerPixel);
static_assert(kPreviewWidth == render::kPreviewSetUpBlock.last_column + 1 &&
              kPreviewHeight == render::kPreviewSetUpBlock.last_row + 1);

// The renderer's state and its frame, which it keeps in plain memory (no backend: the hack has
// none, and copies the rows to the X server itself).
struct FlagFrames::Renderer {
  explicit Renderer(Picture picture) {
    state.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
    render::initialise_frame_bitmap(frame);
    if (picture == Picture::preview) render::set_up_preview(frame, state);
  }

  render::WaveState state;
  ui::Bitmap frame;
};

FlagFrames::FlagFrames(FlagStyle style, Picture picture)
    : style_(style), picture_(picture), renderer_(std::make_unique<Renderer>(picture)) {}

FlagFrames::~FlagFrames() = default;

void FlagFrames::restart(Picture picture) {
  picture_ = picture;
  renderer_ = std::make_unique<Renderer>(picture);
}

void FlagFrames::advance() {
  if (picture_ == Picture::preview) {
    render::rasterise_preview_frame(renderer_->frame, renderer_->state, style_);
  } else {
    render::rasterise_frame(renderer_->frame, renderer_->state, style_);
  }
}

const std::uint8_t* FlagFrames::row(int y) const { return renderer_->frame.scan_line(y); }

}  // namespace x11
