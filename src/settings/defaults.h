// Every default the program starts from and every text it shows, in one place.
#pragma once

#include <string_view>

#include "ui/types.h"

namespace settings {

// The tick interval in milliseconds when no speed is stored: also the dialog's design value.
inline constexpr unsigned kDefaultTickInterval = 55;
// The tick interval's range; the speed the dialog shows runs the other way (1 ms is speed 100).
inline constexpr int kFastestTickInterval = 1;
inline constexpr int kSlowestTickInterval = 100;

// A stored window edge that is empty or not a number stands for this one.
inline constexpr int kDefaultWindowEdge = 300;

// The dialog's face, behind its controls and its two buttons.
inline constexpr ui::Color kDialogFaceColor = 0x00D8E9EC;

// The messages of the guarded steps, shown in a plain box with one OK button.
inline constexpr std::string_view kRegistryErrorMessage = "Error on work with registry";
inline constexpr std::string_view kDisplayErrorMessage = "Error on change screen properties";

}  // namespace settings
