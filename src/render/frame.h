// The off-screen frame: 550 x 340 pixels, three bytes each (blue, green, red), rows fetched by
// number. The bitmap belongs to the caller; these are the raster primitives every drawing uses.
#pragma once

#include <cstdint>

#include "ui/bitmap.h"

namespace render {

inline constexpr int kFrameWidth = 550;
inline constexpr int kFrameHeight = 340;
inline constexpr int kBytesPerPixel = 3;

// Makes `bitmap` the frame: 24 bits per pixel, width 550, height 340 (in that order), then every
// byte of every row set to 0, using the width and height read back from the bitmap.
void initialise_frame_bitmap(ui::Bitmap& bitmap);

// Sets the blue, green and red bytes of every pixel in the block (bounds inclusive) to 0, row by
// row from the top. A block that does not lie inside the bitmap raises ui::Error, and nothing is
// cleared.
void clear_frame_block(ui::Bitmap& bitmap, int first_row, int last_row, int first_column, int last_column);

// How a dot writes the bytes of its pixels.
//   white            blue 255, green 255, red 255
//   red              red 255; blue and green left as they are
//   green            green 200; blue and red left as they are
//   ornament_ground  blue 200, green 200, red 200 (light grey)
//   ornament_mark    blue 0, green 0, red 200 (dark red)
enum class ChannelRule : std::uint8_t { white, red, green, ornament_ground, ornament_mark };

// One pixel, `pixel` pointing at its blue byte.
constexpr void put_pixel(std::uint8_t* pixel, ChannelRule rule) {
  switch (rule) {
    case ChannelRule::white:
      pixel[0] = 255;
      pixel[1] = 255;
      pixel[2] = 255;
      return;
    case ChannelRule::red:
      pixel[2] = 255;
      return;
    case ChannelRule::green:
      pixel[1] = 200;
      return;
    case ChannelRule::ornament_ground:
      pixel[0] = 200;
      pixel[1] = 200;
      pixel[2] = 200;
      return;
    case ChannelRule::ornament_mark:
      pixel[0] = 0;
      pixel[1] = 0;
      pixel[2] = 200;
      return;
  }
}

// The 2 x 2 dot with its top-left pixel at (x0, y0): row y0 is fetched and pixels x0 and x0 + 1
// written, then row y0 + 1 is fetched and the same two pixels written. The dot must lie inside
// the bitmap (0 <= x0, x0 + 1 < width, 0 <= y0, y0 + 1 < height).
inline void put_dot(ui::Bitmap& bitmap, int x0, int y0, ChannelRule rule) {
  std::uint8_t* pixel = bitmap.scan_line(y0) + kBytesPerPixel * x0;
  put_pixel(pixel, rule);
  put_pixel(pixel + kBytesPerPixel, rule);
  pixel = bitmap.scan_line(y0 + 1) + kBytesPerPixel * x0;
  put_pixel(pixel, rule);
  put_pixel(pixel + kBytesPerPixel, rule);
}

}  // namespace render
