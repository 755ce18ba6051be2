// What the full-screen rasteriser remembers of the frame it drew last: where that frame's dots lie,
// so that the next frame erases them instead of clearing its whole block.
#pragma once

#include <array>
#include <cstddef>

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
// inside the block the full-screen frame clears, those dots are all that is not black, so it knows
// a frame only as long as nothing else has written there: it leaves its mark on the frame, which
// any other write removes (ui::Bitmap::mark_drawn_by). A copy of it knows no frame, since the copy
// drew none.
class FullScreenDots {
 public:
  FullScreenDots() = default;
  FullScreenDots(const FullScreenDots& /*other*/) noexcept {}
  FullScreenDots& operator=(const FullScreenDots& other) noexcept {
    if (this != &other) forget();
    return *this;
  }
  ~FullScreenDots() = default;

  // The layout of the last dots when they were drawn into `frame` and nothing has written there
  // since; else null.
  const FullScreenDotLayout* drawn_into(const ui::Bitmap& frame) const;
  // After the dots of `layout` were drawn into `frame`, and nothing else: marks the frame.
  void remember(ui::Bitmap& frame, const FullScreenDotLayout& layout);
  void forget() { frame_ = nullptr; }

 private:
  const ui::Bitmap* frame_ = nullptr;  // by its place in memory only, never dereferenced
  FullScreenDotLayout layout_;
};

}  // namespace render
