/*
 * Turns registry text into checked settings and writes settings back as text. A load passes what
 * read_value returns through the free rule functions, which replace unusable text with a default;
 * a save formats its numbers for write_value. Both work inside a scoped Access that fills the
 * store's single accessor_ slot, so two accesses on one store must not overlap.
 */
#include "settings/store.h"

#include "render/stage.h"
#include "settings/defaults.h"
#include "ui/convert.h"

namespace settings {

int edge_from_text(std::string_view text) { return ui::parse_integer_or(text, kDefaultWindowEdge); }

// For an extent of 800, edges 1 to 799 pass, while 0 and 800 do not. The default of 300 gets no
// exemption: on an extent of 300 or less the load returns nothing.
bool edge_accepted(int edge, int screen_extent) { return edge > 0 && edge < screen_extent; }

unsigned interval_from_text(std::string_view text) {
  if (text.empty()) return render::kDefaultTickInterval;
  const int value = ui::parse_integer_or(text, render::kDefaultTickInterval);
  // Out-of-range numbers are not clamped: "100" gives 100, but "101" gives the default. The lower
  // bound also keeps negative values away from the unsigned cast.
  if (value >= render::kFastestTickInterval && value <= render::kSlowestTickInterval) {
    return static_cast<unsigned>(value);
  }
  return render::kDefaultTickInterval;
}

render::FlagStyle style_from_name(std::string_view name) {
  return name == kRedGreenName ? render::FlagStyle::red_green : render::FlagStyle::white_red_white;
}

std::string_view style_entries_for(render::FlagStyle first) {
  return first == render::FlagStyle::red_green ? kRedGreenFirstEntries : kWhiteRedWhiteFirstEntries;
}

// An access opens the key when it is made and closes it and releases the accessor when it ends,
// however it ends.
class SettingsStore::Access {
 public:
  explicit Access(SettingsStore& store) : store_(store) {
    store_.accessor_ = std::make_unique<ui::Registry>(store_.registry_);
    try {
      store_.accessor_->set_root_key(ui::kHkeyCurrentUser);
      store_.accessor_->open_key(kKeyPath, true);  // without the key, reads give empty text and writes fail
    } catch (...) {
      // The destructor does not run when a constructor throws, so the slot is emptied here;
      // otherwise access_in_progress would stay true.
      store_.accessor_.reset();
      throw;
    }
  }
  ~Access() {
    store_.accessor_->close_key();
    store_.accessor_.reset();
  }
  Access(const Access&) = delete;
  Access& operator=(const Access&) = delete;

  ui::Registry& registry() { return *store_.accessor_; }

 private:
  SettingsStore& store_;
};

std::string SettingsStore::read_value(std::string_view name) {
  Access access(*this);
  // The returned string is built before access is destroyed, so the key is still open during the
  // read.
  return access.registry().read_string(name);
}

void SettingsStore::write_value(std::string_view name, std::string_view text) {
  Access access(*this);
  access.registry().write_string(name, text);
}

std::optional<int> SettingsStore::load_left_edge(const ui::Screen& screen) {
  const int left = edge_from_text(read_value(kLeftValue));
  if (!edge_accepted(left, screen.width())) return std::nullopt;
  return left;
}

std::optional<int> SettingsStore::load_top_edge(const ui::Screen& screen) {
  const int top = edge_from_text(read_value(kTopValue));
  if (!edge_accepted(top, screen.height())) return std::nullopt;
  return top;
}

unsigned SettingsStore::load_tick_interval() { return interval_from_text(read_value(kSpeedValue)); }

render::FlagStyle SettingsStore::load_style() { return style_from_name(read_value(kStyleValue)); }

void SettingsStore::save_left_edge(int left) { write_value(kLeftValue, ui::decimal_text(left)); }

void SettingsStore::save_top_edge(int top) { write_value(kTopValue, ui::decimal_text(top)); }

void SettingsStore::save_speed_and_style(int interval, std::string_view style_name) {
  write_value(kSpeedValue, ui::decimal_text(interval));
  write_value(kStyleValue, style_name);
}

}  // namespace settings
