// What the full-screen rasteriser remembers of the frame it drew last: where that frame's dots lie,
// so that the next frame erases them instead of clearing its whole block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/flag_style.h"

namespace ui {
class Bitmap;
}

namespace render {

// Where each dot of a full-screen frame lies, in bytes from the frame's first byte: the dot of
// flag row r in column c begins row_offsets[r - 4] + column_offsets[c] bytes in.
struct FullScreenDotLayout {
  std::array<std::ptrdiff_t, kFlagRows> row_offsets{};        // in column 0, no vertical displacement
  std::array<std::ptrdiff_t, kFlagColumns> column_offsets{};  // the column's place and displacement
};

// The dots of the last full-screen frame and the frame they were drawn into. It vouches that,
// inside the block the full-screen frame clears, those dots are all that is not black: so it knows
// a frame only until something else may have written there. The other drawings of the renderer
// forget it; a copy of it knows no frame, since the copy drew none.
class FullScreenDots {
 public:
  FullScreenDots() = default;
  FullScreenDots(const FullScreenDots& /*other*/) noexcept {}
  FullScreenDots& operator=(const FullScreenDots& other) noexcept {
    if (this != &other) forget();
    return *this;
  }
  ~FullScreenDots() = default;

  // The layout of the last dots when they were drawn into `frame`, as it now stands, and nothing
  // has written there since as far as the renderer knows; else null.
  const FullScreenDotLayout* drawn_into(const ui::Bitmap& frame) const;
  void remember(const ui::Bitmap& frame, const FullScreenDotLayout& layout);
  void forget() { frame_ = nullptr; }

 private:
  // The frame by its place in memory and the place of its bytes; neither is ever dereferenced.
  const ui::Bitmap* frame_ = nullptr;
  const std::uint8_t* first_byte_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  FullScreenDotLayout layout_;
};

}  // namespace render
