// The settings store: the dialog's position, the animation speed and the flag style, kept as text
// values of the key "\Zavirok" directly under HKEY_CURRENT_USER.
//
// Every value is read or written by an access of its own: a fresh registry accessor, root
// HKEY_CURRENT_USER, the key opened with full access and created when missing, one read or write,
// then the key closed and the accessor released, also when the read or write fails. A key that
// cannot be opened or created leaves the access without an open key: reads then give the empty
// text and writes fail.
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
// The style list's entries with `first` first.
std::string_view style_entries_for(render::FlagStyle first);

// --- The accesses ---

// Loads return the values and saves take them; the caller puts them where they are used. Each
// load and each save is one access, but save_speed_and_style, which is two.
class SettingsStore {
 public:
  explicit SettingsStore(ui::RegistryServices& registry) : registry_(registry) {}
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The stored edge where the screen, asked after the read, accepts it. A value of a non-text type
  // raises ui::Error.
  std::optional<int> load_left_edge(const ui::Screen& screen);
  std::optional<int> load_top_edge(const ui::Screen& screen);
  unsigned load_tick_interval();
  render::FlagStyle load_style();

  void save_left_edge(int left);
  void save_top_edge(int top);
  // The interval and then the style's name: when the second write fails, the first stays written.
  void save_speed_and_style(int interval, std::string_view style_name);

  // A failing read or write raises ui::Error.
  std::string read_value(std::string_view name);
  void write_value(std::string_view name, std::string_view text);

  bool access_in_progress() const { return accessor_ != nullptr; }

 private:
  class Access;

  ui::RegistryServices& registry_;  // not owned
  // The accessor of the access in progress; empty between accesses.
  std::unique_ptr<ui::Registry> accessor_;
};

}  // namespace settings
