/*
 * Sets up the frame bitmap and blackens blocks of it, writing runs of zero bytes through the
 * bitmap's row pointers.
 */
#include "render/frame.h"

#include <cstddef>
#include <cstring>

#include "ui/types.h"

namespace render {

void initialise_frame_bitmap(ui::Bitmap& bitmap) {
  bitmap.set_pixel_format(ui::PixelFormat::bgr24);
  bitmap.set_width(kFrameWidth);
  bitmap.set_height(kFrameHeight);
  const int height = bitmap.height();
  const auto row_bytes = static_cast<std::size_t>(bitmap.width()) * kBytesPerPixel;
  for (int y = 0; y < height; ++y) std::memset(bitmap.scan_line(y), 0, row_bytes);
}

void clear_frame_block(ui::Bitmap& bitmap, int first_row, int last_row, int first_column, int last_column) {
  // An empty block returns before the bounds check, so it raises nothing even when it lies outside
  // the bitmap.
  if (last_row < first_row || last_column < first_column) return;
  if (first_row < 0 || last_row >= bitmap.height() || first_column < 0 || last_column >= bitmap.width()) {
    throw ui::Error("The block to clear does not lie inside the frame");
  }
  // Rows are the same distance apart: the row addresses come from one base and one stride.
  std::uint8_t* const first = bitmap.scan_line(first_row) + static_cast<std::ptrdiff_t>(first_column) * kBytesPerPixel;
  // A one-row block needs no stride, and fetching the row after it would leave the bitmap when
  // first_row is the last.
  const std::ptrdiff_t stride =
      last_row > first_row ? bitmap.scan_line(first_row + 1) - bitmap.scan_line(first_row) : 0;
  // Both bounds count: columns 3 to 5 are 3 pixels, 9 bytes.
  const auto bytes = static_cast<std::size_t>(last_column - first_column + 1) * kBytesPerPixel;
  for (int y = 0; y <= last_row - first_row; ++y) std::memset(first + y * stride, 0, bytes);
}

}  // namespace render
