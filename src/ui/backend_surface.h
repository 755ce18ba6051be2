// Painting surfaces: a window's client area, a foreign window's device context, a bitmap's pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "ui/types.h"

namespace ui {

// The pixels of a 24-bit bitmap, owned by the backend (a DIB section on Win32).
// Rows are addressed by number, 0 at the top; each row holds width * 3 bytes, blue-green-red.
class BitmapStorage {
 public:
  virtual ~BitmapStorage() = default;
  virtual Size size() const = 0;
  virtual std::uint8_t* row(int y) = 0;
  virtual const std::uint8_t* row(int y) const = 0;
};

// A surface the form library draws on. Coordinates are the surface's own (client coordinates of
// a window). Colours reaching a surface, the font's included, are already resolved to $00BBGGRR.
// Clipping to the surface is the surface's; the canvas clips to a control's rectangle before it
// calls here, and passes that clip to draw_text.
class Surface {
 public:
  virtual ~Surface() = default;

  virtual Size size() const = 0;
  virtual void fill_rect(const Rect& r, Color rgb) = 0;
  // The pixel's colour, or $FFFFFFFF outside the surface.
  virtual Color get_pixel(Point p) = 0;
  virtual void set_pixel(Point p, Color rgb) = 0;
  // Text with the top-left of its cell at `at`; the cell's background filled with `background`.
  virtual void draw_text(Point at, std::string_view text, const FontSpec& font, Color background, const Rect& clip) = 0;
  virtual Size text_extent(std::string_view text, const FontSpec& font) = 0;
  // Copies the whole bitmap with its top-left corner at `at` (SRCCOPY), in one operation.
  virtual void draw_bitmap(Point at, const BitmapStorage& bitmap) = 0;
};

}  // namespace ui
