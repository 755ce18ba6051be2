// The settings store: the form's position, the animation speed and the flag style, kept as text
// values of the key "\Zavirok" directly under HKEY_CURRENT_USER.
//
// Every value is read or written by a settings access of its own: a fresh registry accessor in
// the slot `Reg`, root HKEY_CURRENT_USER, the key opened with full access and created when
// missing, one read or write, then the key closed and the accessor released, also when the read
// or write fails. The key that cannot be opened or created leaves the access without an open key:
// reads then give the empty text and writes fail.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "render/flag_style.h"
#include "ui/backend_registry.h"
#include "ui/registry.h"

namespace ui {
class Form;
class Timer;
}  // namespace ui

namespace settings {

// The stored names are what existing users' settings hold: they never change.
inline constexpr std::string_view kKeyPath = "\\Zavirok";
inline constexpr std::string_view kLeftValue = "Zavirok_x";
inline constexpr std::string_view kTopValue = "Zavirok_y";
inline constexpr std::string_view kSpeedValue = "Zavirok_speed";
inline constexpr std::string_view kStyleValue = "Zavirok_tip";

inline constexpr std::string_view kRedGreen = "Red-Green";
inline constexpr std::string_view kWhiteRedWhite = "White-Red-White";
// The style selector's entries, each label followed by its value, the stored style first.
inline constexpr std::string_view kRedGreenFirstFilter = "Red-Green|Red-Green|White-Red-White|White-Red-White";
inline constexpr std::string_view kWhiteRedWhiteFirstFilter = "White-Red-White|White-Red-White|Red-Green|Red-Green";

inline constexpr int kDefaultEdge = 300;
inline constexpr unsigned kDefaultInterval = 55;

// --- The rules, apart from the registry ---

// A stored edge that is empty or not a number stands for 300.
int EdgeFromText(std::string_view text);
// A stored edge moves the form only when it lies strictly between 0 and the screen's extent.
bool EdgeAccepted(int edge, int screen_extent);
// The timer interval from the stored speed: a number from 1 to 100, anything else 55.
unsigned IntervalFromText(std::string_view text);
// Red-Green for exactly "Red-Green" (letter case counts), White-Red-White for every other text, the
// empty one too.
render::FlagStyle flag_style_from_name(std::string_view name);
// The selector's Filter text that lists the style of `name` first.
std::string_view SelectorFilterForName(std::string_view name);

// --- The accesses ---

class SettingsStore {
 public:
  explicit SettingsStore(ui::RegistryServices& registry) : registry_(registry) {}
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // One access that reads the value `name`: its text, or the empty text.
  std::string ReadValue(std::string_view name);
  // One access that writes `text` as the value `name`; raises ui::Error when it cannot be set.
  void WriteValue(std::string_view name, std::string_view text);

  // Whether an access is in progress (its accessor sits in the slot).
  bool AccessInProgress() const { return Reg != nullptr; }

 private:
  class Access;

  ui::RegistryServices& registry_;  // not owned
  // The accessor of the access in progress; empty between accesses.
  std::unique_ptr<ui::Registry> Reg;
};

// --- The four operations, over the places the values go to ---

// Moves `form` to the stored left and top edges where the screen accepts them. A position value of
// a non-text type raises ui::Error.
void LoadWindowPosition(SettingsStore& store, ui::Form& form);

// Sets the timer's interval, then the style: the selector gets the Filter text of the stored name,
// and `flag_style` the style of that name. Raises ui::Error when a value cannot be read; what was
// set before then has no further use.
void LoadSpeedAndStyle(SettingsStore& store, ui::Timer& timer, std::optional<render::FlagStyle>& flag_style,
                       const std::function<void(std::string_view filter)>& set_selector_filter);

// Writes the form's left edge, runs `between` (the shutdown frees the frame there), writes its top
// edge. A failing write raises ui::Error and skips what follows it.
void SaveWindowPosition(SettingsStore& store, const ui::Form& form, const std::function<void()>& between);

// Writes the scroll bar's position (the interval) and the selected style name, as two accesses:
// when the second fails, the first stays written.
void SaveSpeedAndStyle(SettingsStore& store, int position, std::string_view style_name);

}  // namespace settings
