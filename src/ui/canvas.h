// The canvas: drawing on a surface through brush, pen and font, clipped to a rectangle.
#pragma once

#include <memory>
#include <string_view>

#include "ui/backend_surface.h"
#include "ui/component.h"

namespace ui {

class Bitmap;
class WindowServices;

enum class CopyMode { src_copy };

class Canvas {
 public:
  explicit Canvas(WindowServices& services) : services_(services) {}

  // Draws on `surface` (not owned) with (0, 0) at `origin` of the surface, clipped to `clip`
  // (surface coordinates).
  void attach(Surface* surface, Point origin, Rect clip);
  // Draws on a surface the canvas owns, unclipped but by the surface itself.
  void attach_owned(std::unique_ptr<Surface> surface);
  void detach();
  bool attached() const { return surface_ != nullptr; }

  Color brush_color() const { return brush_color_; }
  void set_brush_color(Color color) { brush_color_ = color; }
  Color pen_color() const { return pen_color_; }
  void set_pen_color(Color color) { pen_color_ = color; }
  Font& font() { return font_; }
  void set_copy_mode(CopyMode mode) { copy_mode_ = mode; }
  CopyMode copy_mode() const { return copy_mode_; }

  // The outermost ring of the rectangle in the pen colour, the inside in the brush colour.
  // Corners in any order; right and bottom excluded.
  void rectangle(int x1, int y1, int x2, int y2);
  // $FFFFFFFF outside the clip rectangle.
  Color pixel(int x, int y);
  // System colours resolved; nothing written outside the clip rectangle.
  void set_pixel(int x, int y, Color color);
  void text_out(int x, int y, std::string_view text);
  int text_width(std::string_view text);
  int text_height(std::string_view text);
  // The whole bitmap with its top-left at (x, y), at its own size.
  void draw(int x, int y, const Bitmap& bitmap);

  Color resolve(Color color) const;

 private:
  Surface& surface();
  void fill(const Rect& local, Color rgb);

  WindowServices& services_;
  Surface* surface_ = nullptr;  // not owned, unless it is owned_
  std::unique_ptr<Surface> owned_;
  Point origin_;
  Rect clip_;
  bool clipped_ = false;
  Color brush_color_ = kWhite;
  Color pen_color_ = kBlack;
  Font font_;
  CopyMode copy_mode_ = CopyMode::src_copy;
};

}  // namespace ui
