// The two flags the saver can wave.
#pragma once

#include <cstdint>

namespace render {

// Red-Green: red over green, with the ornament band at the hoist. White-Red-White: three
// horizontal bands.
enum class FlagStyle : std::uint8_t { red_green, white_red_white };

}  // namespace render
