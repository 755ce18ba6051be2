// The simulated desktop's built-in bitmap font: fixed metrics, deterministic glyph pixels.
#pragma once

#include <functional>
#include <string_view>

#include "ui/types.h"

namespace sim {

ui::Size text_extent(std::string_view text, const ui::FontSpec& font);

// Calls plot(x, y) for every glyph pixel of the text's cell placed with its top-left at `at`.
void for_each_glyph_pixel(ui::Point at, std::string_view text, const ui::FontSpec& font,
                          const std::function<void(int x, int y)>& plot);

}  // namespace sim
