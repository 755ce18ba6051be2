// The settings store: the dialog's position, the animation speed and the flag style, as text values
// of the key "\Zavirok" directly under HKEY_CURRENT_USER.
//
// Every value has an access of its own, which opens the key (creating it) and closes it again
// however the read or write ends. A key that cannot be opened leaves reads empty, so the defaults
// apply, and makes writes fail.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "render/flag_style.h"
#include "ui/backend_registry.h"
#include "ui/registry.h"
#include "ui/screen.h"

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
// Each label followed by its value.
inline constexpr std::string_view kRedGreenFirstEntries = "Red-Green|Red-Green|White-Red-White|White-Red-White";
inline constexpr std::string_view kWhiteRedWhiteFirstEntries = "White-Red-White|White-Red-White|Red-Green|Red-Green";

// --- The rules, apart from the registry ---

// Empty or not a number: the default edge.
int edge_from_text(std::string_view text);
// Strictly between 0 and the screen's extent.
bool edge_accepted(int edge, int screen_extent);
// A number from 1 to 100; anything else gives the default.
unsigned interval_from_text(std::string_view text);
// Red-Green for exactly "Red-Green" (letter case counts), White-Red-White for every other text.
render::FlagStyle style_from_name(std::string_view name);
std::string_view style_entries_for(render::FlagStyle first);

// --- The accesses ---

// Loads return the values and saves take them; the caller puts them where they are used. Each
// load and each save is one access, but save_speed_and_style, which is two; a value the registry
// refuses raises ui::Error.
class SettingsStore {
 public:
  explicit SettingsStore(ui::RegistryServices& registry) : registry_(registry) {}
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The stored edge where the screen, asked after the read, accepts it.
  std::optional<int> load_left_edge(const ui::Screen& screen);
  std::optional<int> load_top_edge(const ui::Screen& screen);
  unsigned load_tick_interval();
  render::FlagStyle load_style();

  void save_left_edge(int left);
  void save_top_edge(int top);
  // The interval and then the style's name: when the second write fails, the first stays written.
  void save_speed_and_style(int interval, std::string_view style_name);

  bool access_in_progress() const { return accessor_ != nullptr; }

 private:
  class Access;

  std::string read_value(std::string_view name);
  void write_value(std::string_view name, std::string_view text);

  ui::RegistryServices& registry_;  // not owned
  // The accessor of the access in progress; empty between accesses.
  std::unique_ptr<ui::Registry> accessor_;
};

}  // namespace settings
