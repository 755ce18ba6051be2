// What a child's tooltip asks of the system when its text changes: the tool is added with the
// first text, its text updated after that, and the tool removed when the text goes empty (and
// before the child's window is destroyed). An empty text for a child without a tool asks nothing.
#pragma once

#include <string_view>

namespace ui {

enum class TooltipCall { none, add_tool, update_text, remove_tool };

// `has_tool`: the child's window has its tool already.
constexpr TooltipCall tooltip_call(bool has_tool, std::string_view text) {
  if (text.empty()) return has_tool ? TooltipCall::remove_tool : TooltipCall::none;
  return has_tool ? TooltipCall::update_text : TooltipCall::add_tool;
}

}  // namespace ui
