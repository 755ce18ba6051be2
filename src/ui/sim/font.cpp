/*
 * Measures and draws fixed-width text: each character advances by half the cell height, rounded
 * up, and each one except a space is drawn as a one-pixel-wide vertical bar.
 */
#include "ui/sim/font.h"

#include <cstdlib>

namespace sim {

namespace {

int cell_height(const ui::FontSpec& font) {
  return font.height < 0 ? -font.height + 2 : font.height;
}

// A height of -16 makes a cell of 18, so the advance is (18 + 1) / 2 = 9.
int advance(const ui::FontSpec& font) { return (cell_height(font) + 1) / 2; }

}  // namespace

ui::Size text_extent(std::string_view text, const ui::FontSpec& font) {
  return {static_cast<int>(text.size()) * advance(font), cell_height(font)};
}

void for_each_glyph_pixel(ui::Point at, std::string_view text, const ui::FontSpec& font,
                          const std::function<void(int x, int y)>& plot) {
  const int height = cell_height(font);
  const int step = advance(font);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    const int x = at.x + static_cast<int>(i) * step + 1;
    for (int y = at.y + 2; y < at.y + height - 2; ++y) plot(x, y);
  }
}

}  // namespace sim
