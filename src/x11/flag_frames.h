// The flag's frames as the hack shows them. This header and flag_frames.cpp are the hack's only
// contact with the renderer (its flag style aside): everything else in src/x11 sees rows of
// blue-green-red bytes.
#pragma once

#include <cstdint>
#include <memory>

#include "render/flag_style.h"
#include "render/stage.h"

namespace x11 {

using render::FlagStyle;

// What a window shows: the Windows saver's 800 x 600 stage (the full-screen frame at (140, 120) on
// black), or, in a window too small for that, the preview's 152 x 112 frame.
enum class Picture : std::uint8_t { stage, preview };

// The rasterised frame: 550 x 340 pixels, three bytes each in the order blue, green, red.
inline constexpr int kFrameWidth = 550;
inline constexpr int kFrameHeight = 340;
inline constexpr int kFrameBytesPerPixel = 3;

// The stage of the Windows saver: an 800 x 600 screen, black, the frame's top-left at (140, 120).
inline constexpr int kStageWidth = render::kStageWidth;
inline constexpr int kStageHeight = render::kStageHeight;
inline constexpr int kFrameLeftOnStage = render::kFrameLeftOnStage;
inline constexpr int kFrameTopOnStage = render::kFrameTopOnStage;

// The part of the frame that the preview draws in: its top-left 152 x 112 pixels.
inline constexpr int kPreviewWidth = 152;
inline constexpr int kPreviewHeight = 112;

// The frames of one picture: frame k is the frame after k ticks from a fresh start (the
// full-screen tables, both phases 0), or for the preview after k preview frames from the state
// the preview sets up before its loop; the same frames as zavirok-frames writes.
class FlagFrames {
 public:
  FlagFrames(FlagStyle style, Picture picture);
  ~FlagFrames();
  FlagFrames(const FlagFrames&) = delete;
  FlagFrames& operator=(const FlagFrames&) = delete;

  Picture picture() const { return picture_; }
  // Starts the frames of `picture` afresh.
  void restart(Picture picture);
  // Rasterises the next frame.
  void advance();
  // Row y (0 at the top, below kFrameHeight) of the current frame: kFrameWidth pixels of three
  // bytes. Valid as long as this object lives.
  const std::uint8_t* row(int y) const;

 private:
  struct Renderer;

  FlagStyle style_;
  Picture picture_;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace x11
