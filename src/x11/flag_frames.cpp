#include "x11/flag_frames.h"

#include "render/flag.h"
#include "render/frame.h"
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
    state.BuildWaveTables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
    render::InitialiseFrameBitmap(frame);
    if (picture == Picture::preview) render::SetUpPreview(frame, state);
  }

  render::WaveState state;
  ui::Bitmap frame;
};

namespace {

render::Style RendererStyle(FlagStyle style) {
  return style == FlagStyle::red_green ? render::Style::red_green : render::Style::white_red_white;
}

}  // namespace

FlagFrames::FlagFrames(FlagStyle style, Picture picture)
    : style_(style), picture_(picture), renderer_(std::make_unique<Renderer>(picture)) {}

FlagFrames::~FlagFrames() = default;

void FlagFrames::restart(Picture picture) {
  picture_ = picture;
  renderer_ = std::make_unique<Renderer>(picture);
}

void FlagFrames::advance() {
  if (picture_ == Picture::preview) {
    render::RasterisePreviewFrame(renderer_->frame, renderer_->state, RendererStyle(style_));
  } else {
    render::RasteriseFrame(renderer_->frame, renderer_->state, RendererStyle(style_));
  }
}

const std::uint8_t* FlagFrames::row(int y) const { return renderer_->frame.scan_line(y); }

}  // namespace x11
