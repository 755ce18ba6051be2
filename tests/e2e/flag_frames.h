// The 40 frames of one style, as the renderer gives them, for tests that look for them on a screen.
//
// The end-to-end tests are Windows programs and cannot run the native zavirok-frames exporter, so
// they link the renderer (plain portable C++) and compute the frames in-process, with the same
// steps the exporter takes: frame k is FrameBitmap after k drawn ticks from a fresh start
// (full-screen tables, phases 0 and 0), or after k preview rasterisations from the state the
// preview sets up before its loop. A native test (tests/render/exporter_frames_test.cpp) checks
// that these frames equal, byte for byte, the 40 frames of the exporter's .bgr output.
//
// Plain C++ with no OS header, so that both builds can include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/frame.h"
#include "render/full_screen.h"
#include "render/preview.h"
#include "render/wave.h"
#include "ui/bitmap.h"

namespace flag_frames {

// The picture repeats every 40 frames.
inline constexpr int kFrameCount = 40;
inline constexpr std::size_t kRowBytes = static_cast<std::size_t>(render::kFrameWidth) * render::kBytesPerPixel;
inline constexpr std::size_t kFrameBytes = kRowBytes * render::kFrameHeight;

enum class Kind { full_screen, preview };

// One frame: 340 rows of 550 x 3 bytes (blue, green, red), top row first, as the exporter's .bgr.
using Frame = std::vector<std::uint8_t>;

// Frames 1 to `count` of the style.
inline std::vector<Frame> rendered_frames(render::FlagStyle style, Kind kind, int count = kFrameCount) {
  render::WaveState state;
  state.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
  ui::Bitmap bitmap;
  render::initialise_frame_bitmap(bitmap);
  if (kind == Kind::preview) render::set_up_preview(bitmap, state);

  std::vector<Frame> frames;
  for (int k = 1; k <= count; ++k) {
    if (kind == Kind::preview) {
      render::rasterise_preview_frame(bitmap, state, style);
    } else {
      render::rasterise_frame(bitmap, state, style);
    }
    Frame& frame = frames.emplace_back(kFrameBytes);
    for (int y = 0; y < render::kFrameHeight; ++y) {
      std::memcpy(frame.data() + kRowBytes * static_cast<std::size_t>(y), bitmap.scan_line(y), kRowBytes);
    }
  }
  return frames;
}

// The top-left `width` x `height` pixels of a frame, rows top first, no padding.
inline std::vector<std::uint8_t> top_left(const Frame& frame, int width, int height) {
  const std::size_t row_bytes = static_cast<std::size_t>(width) * render::kBytesPerPixel;
  std::vector<std::uint8_t> area(row_bytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::memcpy(area.data() + row_bytes * static_cast<std::size_t>(y),
                frame.data() + kRowBytes * static_cast<std::size_t>(y), row_bytes);
  }
  return area;
}

// The number (1 to 40) of the first of `frames` equal to `pixels`, or 0 when none is.
inline int matching_frame(const std::vector<std::vector<std::uint8_t>>& frames,
                          const std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i] == pixels) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace flag_frames
