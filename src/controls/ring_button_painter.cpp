#include "controls/ring_button_painter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace controls {

namespace {

// The caption centred on the face, its text cell filled with the look's face colour; a pressed
// caption sits one design pixel to the right and one lower.
void paint_caption(ui::Canvas& canvas, ui::Size size, const RingButtonAppearance& appearance) {
  const bool pressed = appearance.look == ButtonLook::pressed;
  const int pixel = appearance.scale(1);
  canvas.font().assign(appearance.font);
  canvas.set_brush_color(pressed ? appearance.pressed_face_color : appearance.face_color);
  const int half_height = std::abs(canvas.font().height() / 2);
  const int text_width = canvas.text_width(appearance.caption);
  int x = size.width / 2 - text_width / 2;
  int y = size.height / 2 - half_height - pixel;
  if (pressed) {
    x += pixel;
    y += pixel;
  }
  canvas.text_out(x, y, appearance.caption);
}

// Darkens the pixel diagonally below and to the right of every caption pixel (one design pixel
// away) that is not itself a caption pixel. Both loops run downwards, so every test sees the pixels as the caption left
// them and no pixel is darkened twice. Runs right after paint_caption, with the canvas font the
// button's font.
void paint_caption_shadow(ui::Canvas& canvas, ui::Size size, const RingButtonAppearance& appearance) {
  const int text_width = canvas.text_width(appearance.caption);
  const int text_height = canvas.text_height(appearance.caption);
  const int w = size.width;
  const int h = size.height;
  const int x0 = (w - text_width) / 2;
  const int x1 = w - x0;
  const int y0 = (h - text_height) / 2;
  const int y1 = h - y0;
  const double factor = (100 - appearance.shadow_darkening_percent) / 100.0;
  const ui::Color ink = canvas.font().color();
  const int offset = appearance.scale(1);
  for (int x = x1; x >= x0; --x) {
    for (int y = y1; y >= y0; --y) {
      if (canvas.pixel(x, y) != ink || canvas.pixel(x + offset, y + offset) == ink) continue;
      const ui::Color under = canvas.pixel(x + offset, y + offset);
      canvas.set_pixel(x + offset, y + offset,
                       ui::rgb(shade_byte(ui::red_of(under), factor), shade_byte(ui::green_of(under), factor),
                               shade_byte(ui::blue_of(under), factor)));
    }
  }
}

}  // namespace

ui::Color pressed_tint(ui::Color pressed_face_color) {
  // 0.8 times a byte, to the nearest integer: 4b/5 never ends in one half.
  const auto tint = [](int byte) { return (4 * byte + 2) / 5; };
  return ui::rgb(tint(ui::red_of(pressed_face_color)), tint(ui::green_of(pressed_face_color)),
                 tint(ui::blue_of(pressed_face_color)));
}

int shade_byte(int byte, double factor) {
  // factor = mantissa * 2^-shift exactly, with a 53-bit integer mantissa; the product of a byte
  // and the mantissa fits in 61 bits, so the quotient and its remainder are exact.
  if (factor <= 0.0 || byte <= 0) return 0;
  int exponent = 0;
  const double fraction = std::frexp(factor, &exponent);  // factor = fraction * 2^exponent
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;
  if (shift > 62) return 0;  // the product stays below half of one unit
  const std::uint64_t product = static_cast<std::uint64_t>(byte) * mantissa;
  std::uint64_t quotient = product >> shift;
  const std::uint64_t remainder = product & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
  return static_cast<int>(quotient);
}

void paint_ring_button(ui::Canvas& canvas, ui::Size size, const RingButtonAppearance& appearance) {
  const int w = size.width;
  const int h = size.height;
  const bool pressed = appearance.look == ButtonLook::pressed;
  // A line k design pixels in from an edge; at 96 dpi, k itself.
  const ui::DesignScale& in = appearance.scale;

  // Face.
  const ui::Color face = pressed ? appearance.pressed_face_color : appearance.face_color;
  canvas.set_brush_color(face);
  canvas.set_pen_color(face);
  canvas.rectangle(in(3), in(3), w - in(3), h - in(3));

  // Frame: one black design pixel wide, the corners cut.
  canvas.set_brush_color(ui::kBlack);
  canvas.set_pen_color(ui::kBlack);
  canvas.rectangle(in(2), 0, w - in(2), in(1));
  canvas.rectangle(in(2), h, w - in(2), h - in(1));
  canvas.rectangle(0, in(2), in(1), h - in(2));
  canvas.rectangle(w - in(1), in(2), w, h - in(2));

  if (!pressed) {
    // Ring of the resting and hovered looks, two design pixels wide. The bottom band stops one
    // column short of the top band. The design's bands are all pen; the brush takes the ring's
    // colour too, for the inside of bands scaled thicker than two pixels.
    const ui::Color ring =
        appearance.look == ButtonLook::resting ? appearance.resting_ring_color : appearance.hover_ring_color;
    canvas.set_pen_color(ring);
    canvas.set_brush_color(ring);
    canvas.rectangle(in(2), in(1), w - in(2), in(3));
    canvas.rectangle(in(2), h - in(3), w - in(3), h - in(1));
    canvas.rectangle(in(1), in(2), in(3), h - in(2));
    canvas.rectangle(w - in(3), in(1), w - in(1), h - in(2));
  } else {
    // Ring of the pressed look: top and left only, so the parent's background shows on the right
    // and at the bottom.
    canvas.set_brush_color(pressed_tint(appearance.pressed_face_color));
    canvas.set_pen_color(canvas.brush_color());
    canvas.rectangle(in(2), in(1), w - in(2), in(3));
    canvas.rectangle(in(1), in(2), in(3), h - in(2));
  }

  // Corner pixels, a design pixel square each.
  const int corner = in(2) - in(1);
  for (const ui::Point at : {ui::Point{in(1), in(1)}, ui::Point{w - in(2), in(1)}, ui::Point{w - in(2), h - in(2)},
                             ui::Point{in(1), h - in(2)}}) {
    for (int y = at.y; y < at.y + corner; ++y) {
      for (int x = at.x; x < at.x + corner; ++x) canvas.set_pixel(x, y, ui::kBlack);
    }
  }

  // Caption, with its shadow while hovered.
  paint_caption(canvas, size, appearance);
  if (appearance.look == ButtonLook::hovered && appearance.shadow_on_hover) {
    paint_caption_shadow(canvas, size, appearance);
  }
}

}  // namespace controls
