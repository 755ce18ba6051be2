/*
 * Translates drawing calls from local coordinates to those of the attached Surface by adding
 * origin_. Filled rectangles are cut to clip_ here, single pixels are tested against it, and text
 * hands it on to the surface. A surface has to be attached first, since surface() throws without
 * one.
 */
#include "ui/canvas.h"

#include <algorithm>

#include "ui/backend_windows.h"
#include "ui/bitmap.h"

namespace ui {

void Canvas::attach(Surface* surface, Point origin, Rect clip) {
  // Frees a surface owned from before; the new one is only pointed to, so it must outlive the
  // attachment.
  owned_.reset();
  surface_ = surface;
  origin_ = origin;
  clip_ = clip;
  clipped_ = true;
}

void Canvas::attach_owned(std::unique_ptr<Surface> surface) {
  owned_ = std::move(surface);
  surface_ = owned_.get();
  origin_ = {};
  // clip_ keeps its old value, which is ignored while this is false.
  clipped_ = false;
}

void Canvas::detach() {
  owned_.reset();
  surface_ = nullptr;
}

Surface& Canvas::surface() {
  if (surface_ == nullptr) throw Error("Canvas does not allow drawing");
  return *surface_;
}

Color Canvas::resolve(Color color) const {
  // Looked up at drawing time, so brush_color() still returns the system colour as it was set.
  return is_system_color(color) ? services_.system_color(system_color_index(color)) : color;
}

void Canvas::fill(const Rect& local, Color rgb) {
  Rect target = local.offset(origin_.x, origin_.y);
  if (clipped_) target = target.intersect(clip_);
  if (!target.empty()) surface().fill_rect(target, rgb);
}

void Canvas::rectangle(int x1, int y1, int x2, int y2) {
  const Rect outer{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  if (outer.empty()) return;
  fill(outer, resolve(pen_color_));
  // Corners (0, 0) and (3, 3) leave one brush pixel at (1, 1); a 2 by 2 rectangle is all pen.
  const Rect inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
  if (!inner.empty()) fill(inner, resolve(brush_color_));
}

Color Canvas::pixel(int x, int y) {
  const Point p{x + origin_.x, y + origin_.y};
  if (clipped_ && !clip_.contains(p)) return 0xFFFFFFFF;
  return surface().get_pixel(p);
}

void Canvas::set_pixel(int x, int y, Color color) {
  const Point p{x + origin_.x, y + origin_.y};
  if (clipped_ && !clip_.contains(p)) return;
  surface().set_pixel(p, resolve(color));
}

void Canvas::text_out(int x, int y, std::string_view text) {
  Surface& target = surface();
  const Rect clip = clipped_ ? clip_ : Rect{0, 0, target.size().width, target.size().height};
  // Resolving in a copy leaves font_ unchanged and its on_change silent.
  FontSpec font = font_.description();
  font.color = resolve(font.color);
  target.draw_text({x + origin_.x, y + origin_.y}, text, font, resolve(brush_color_), clip);
}

int Canvas::text_width(std::string_view text) { return surface().text_extent(text, font_.description()).width; }

int Canvas::text_height(std::string_view text) { return surface().text_extent(text, font_.description()).height; }

void Canvas::draw(int x, int y, const Bitmap& bitmap) {
  if (bitmap.storage() == nullptr) return;
  surface().draw_bitmap({x + origin_.x, y + origin_.y}, *bitmap.storage());
}

}  // namespace ui
