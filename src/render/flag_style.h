// The two flags the saver can wave, and the grid of cells both are drawn on.
#pragma once

#include <cstdint>

namespace render {

// Flag cells: columns 0 (hoist) to 86 (fly), rows 4 (top) to 53 (bottom).
inline constexpr int kFlagColumns = 87;
inline constexpr int kFirstFlagRow = 4;
inline constexpr int kLastFlagRow = 53;
inline constexpr int kFlagRows = kLastFlagRow - kFirstFlagRow + 1;

// Red-Green: red over green, with the ornament band at the hoist. White-Red-White: three
// horizontal bands.
enum class FlagStyle : std::uint8_t { red_green, white_red_white };

}  // namespace render
