// The simulated desktop's built-in bitmap font: fixed metrics, deterministic glyph pixels.
//
// Every printable ASCII character has a 5 x 7 glyph; any other byte draws as a hollow box. The
// cell's height follows FontSpec::height: a positive height is the cell height, a negative one the
// character height, to which an internal leading of a fifth of it (rounded down) is added. Glyphs
// are drawn at an integer scale of one per 12 pixels of cell height (at least 1), standing on a
// baseline 2 * scale rows above the cell's bottom. Each character advances by its glyph's inked
// width plus one column of spacing (a space by 3), all times the scale; the name of the font is
// not looked at.
#pragma once

#include <functional>
#include <string_view>

#include "ui/types.h"

namespace sim {

// Height of the text cell in pixels.
int cell_height(const ui::FontSpec& font);

// Horizontal advance of one character in pixels.
int advance(char character, const ui::FontSpec& font);

// Width: the sum of the advances; height: the cell height (also for an empty text).
ui::Size text_extent(std::string_view text, const ui::FontSpec& font);

// Calls plot(x, y) for every glyph pixel of the text's cell placed with its top-left at `at`.
// Only pixels inside the cell are reported.
void for_each_glyph_pixel(ui::Point at, std::string_view text, const ui::FontSpec& font,
                          const std::function<void(int x, int y)>& plot);

}  // namespace sim
