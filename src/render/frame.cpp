#include "render/frame.h"

#include <cstddef>
#include <cstring>

namespace render {

void initialise_frame_bitmap(ui::Bitmap& bitmap) {
  bitmap.set_pixel_format(ui::PixelFormat::pf24bit);
  bitmap.set_width(kFrameWidth);
  bitmap.set_height(kFrameHeight);
  const int height = bitmap.height();
  const auto row_bytes = static_cast<std::size_t>(bitmap.width()) * kBytesPerPixel;
  for (int y = 0; y < height; ++y) std::memset(bitmap.scan_line(y), 0, row_bytes);
}

void clear_frame_block(ui::Bitmap& bitmap, int first_row, int last_row, int first_column, int last_column) {
  if (last_column < first_column) return;
  const auto offset = static_cast<std::size_t>(first_column) * kBytesPerPixel;
  const auto bytes = static_cast<std::size_t>(last_column - first_column + 1) * kBytesPerPixel;
  for (int y = first_row; y <= last_row; ++y) std::memset(bitmap.scan_line(y) + offset, 0, bytes);
}

}  // namespace render
