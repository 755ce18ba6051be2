// The Windows program's own defaults and every text it shows, in one place; the numbers it shares
// with the XScreenSaver hack (the stage, the tick) are in render/stage.h.
#pragma once

#include <string_view>

#include "ui/types.h"

namespace settings {

// A stored window edge that is empty or not a number stands for this one.
inline constexpr int kDefaultWindowEdge = 300;

// The dialog's face, behind its controls and its two buttons.
inline constexpr ui::Color kDialogFaceColor = 0x00D8E9EC;

// The messages of the guarded steps, shown in a plain box with one OK button.
inline constexpr std::string_view kRegistryErrorMessage = "Error on work with registry";
inline constexpr std::string_view kDisplayErrorMessage = "Error on change screen properties";

}  // namespace settings
