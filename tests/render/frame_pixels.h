// Reading and marking pixels of a frame in tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/frame.h"
#include "ui/bitmap.h"

namespace render_test {

// Blue, green, red.
using Bgr = std::array<std::uint8_t, 3>;

inline constexpr Bgr kBlack = {0, 0, 0};
inline constexpr Bgr kWhite = {255, 255, 255};
inline constexpr Bgr kRed = {0, 0, 255};
inline constexpr Bgr kGreen = {0, 200, 0};
inline constexpr Bgr kLightGrey = {200, 200, 200};
inline constexpr Bgr kDarkRed = {0, 0, 200};

// A pixel is 3 bytes, so x = 2 starts at byte 6. Nothing checks the position or the format:
// callers must pass a 24-bit frame and a pixel inside it.
inline Bgr pixel_at(const ui::Bitmap& frame, int x, int y) {
  const std::uint8_t* pixel = frame.scan_line(y) + 3 * x;
  return {pixel[0], pixel[1], pixel[2]};
}

// All three channels get the same value, so a mark of 0x5A is a grey that equals none of the
// colours above.
inline void set_pixel(ui::Bitmap& frame, int x, int y, std::uint8_t value) {
  std::memset(frame.scan_line(y) + 3 * x, value, 3);
}

inline void fill(ui::Bitmap& frame, std::uint8_t value) {
  for (int y = 0; y < frame.height(); ++y) std::memset(frame.scan_line(y), value, frame.width() * 3);
}

// The whole frame, top row first.
inline std::vector<std::uint8_t> bytes(const ui::Bitmap& frame) {
  std::vector<std::uint8_t> whole;
  // Only pixel bytes are taken, not any padding after a row: 550 * 3 = 1650 bytes a row, 561000
  // for a full frame.
  const auto row_bytes = static_cast<std::size_t>(frame.width()) * 3;
  whole.reserve(row_bytes * static_cast<std::size_t>(frame.height()));
  for (int y = 0; y < frame.height(); ++y) {
    const std::uint8_t* row = frame.scan_line(y);
    whole.insert(whole.end(), row, row + row_bytes);
  }
  return whole;
}

}  // namespace render_test
