// The settings store: the dialog's position, the animation speed and the flag style, kept as text
// values of the key "\Zavirok" directly under HKEY_CURRENT_USER.
//
// Every value is read or written by an access of its own: a fresh registry accessor, root
// HKEY_CURRENT_USER, the key opened with full access and created when missing, one read or write,
// then the key closed and the accessor released, also when the read or write fails. A key that
// cannot be opened or created leaves the access without an open key: reads then give the empty
// text and writes fail.
#pragma once

#include <functional>
#include <memory>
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

// The style names, as stored and as the style list shows them.
inline constexpr std::string_view kRedGreenName = "Red-Green";
inline constexpr std::string_view kWhiteRedWhiteName = "White-Red-White";
// The style list's entries, each label followed by its value, the stored style first.
inline constexpr std::string_view kRedGreenFirstEntries = "Red-Green|Red-Green|White-Red-White|White-Red-White";
inline constexpr std::string_view kWhiteRedWhiteFirstEntries = "White-Red-White|White-Red-White|Red-Green|Red-Green";

// --- The rules, apart from the registry ---

// A stored edge that is empty or not a number stands for the default edge.
int edge_from_text(std::string_view text);
// A stored edge moves the form only when it lies strictly between 0 and the screen's extent.
bool edge_accepted(int edge, int screen_extent);
// The tick interval from the stored speed: a number from 1 to 100, anything else the default.
unsigned interval_from_text(std::string_view text);
// Red-Green for exactly "Red-Green" (letter case counts), White-Red-White for every other text,
// the empty one too.
render::FlagStyle style_from_name(std::string_view name);
// The style list's entries with the style of `name` first.
std::string_view style_entries_for_name(std::string_view name);

// --- The accesses ---

class SettingsStore {
 public:
  explicit SettingsStore(ui::RegistryServices& registry) : registry_(registry) {}
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // One access that reads the value `name`: its text, or the empty text.
  std::string read_value(std::string_view name);
  // One access that writes `text` as the value `name`; raises ui::Error when it cannot be set.
  void write_value(std::string_view name, std::string_view text);

  // Whether an access is in progress (its accessor exists).
  bool access_in_progress() const { return accessor_ != nullptr; }

 private:
  class Access;

  ui::RegistryServices& registry_;  // not owned
  // The accessor of the access in progress; empty between accesses.
  std::unique_ptr<ui::Registry> accessor_;
};

// --- The four operations, over the places the values go to ---

// Moves `form` to the stored left and top edges where the screen accepts them. A position value of
// a non-text type raises ui::Error.
void load_window_position(SettingsStore& store, ui::Form& form);

// Sets the timer's interval from the stored speed, then reads the style: the style list gets its
// entries with the stored style first, and the style to draw is returned. Raises ui::Error when a
// value cannot be read; what was set before then has no further use.
render::FlagStyle load_speed_and_style(SettingsStore& store, ui::Timer& tick_timer,
                                       const std::function<void(std::string_view entries)>& set_style_entries);

// Writes the form's left edge, runs `between` (the shutdown frees the frame there), writes its top
// edge. A failing write raises ui::Error and skips what follows it.
void save_window_position(SettingsStore& store, const ui::Form& form, const std::function<void()>& between);

// Writes the speed bar's position (the interval) and the selected style name, as two accesses:
// when the second fails, the first stays written.
void save_speed_and_style(SettingsStore& store, int position, std::string_view style_name);

}  // namespace settings
