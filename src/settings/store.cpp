#include "settings/store.h"

#include "settings/defaults.h"
#include "ui/application.h"
#include "ui/convert.h"
#include "ui/form.h"
#include "ui/screen.h"
#include "ui/timer.h"

namespace settings {

int edge_from_text(std::string_view text) { return ui::parse_integer_or(text, kDefaultWindowEdge); }

bool edge_accepted(int edge, int screen_extent) { return edge > 0 && edge < screen_extent; }

unsigned interval_from_text(std::string_view text) {
  if (text.empty()) return kDefaultTickInterval;
  const int value = ui::parse_integer_or(text, static_cast<int>(kDefaultTickInterval));
  if (value >= kFastestTickInterval && value <= kSlowestTickInterval) return static_cast<unsigned>(value);
  return kDefaultTickInterval;
}

render::FlagStyle style_from_name(std::string_view name) {
  return name == kRedGreenName ? render::FlagStyle::red_green : render::FlagStyle::white_red_white;
}

std::string_view style_entries_for_name(std::string_view name) {
  return name == kRedGreenName ? kRedGreenFirstEntries : kWhiteRedWhiteFirstEntries;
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
  return access.registry().read_string(name);
}

void SettingsStore::write_value(std::string_view name, std::string_view text) {
  Access access(*this);
  access.registry().write_string(name, text);
}

void load_window_position(SettingsStore& store, ui::Form& form) {
  const ui::Screen screen(form.application().backend());
  const int left = edge_from_text(store.read_value(kLeftValue));
  if (edge_accepted(left, screen.width())) form.set_left(left);
  const int top = edge_from_text(store.read_value(kTopValue));
  if (edge_accepted(top, screen.height())) form.set_top(top);
}

render::FlagStyle load_speed_and_style(SettingsStore& store, ui::Timer& tick_timer,
                                       const std::function<void(std::string_view entries)>& set_style_entries) {
  tick_timer.set_interval(interval_from_text(store.read_value(kSpeedValue)));
  const std::string name = store.read_value(kStyleValue);
  set_style_entries(style_entries_for_name(name));
  return style_from_name(name);
}

void save_window_position(SettingsStore& store, const ui::Form& form, const std::function<void()>& between) {
  store.write_value(kLeftValue, ui::decimal_text(form.left()));
  between();
  store.write_value(kTopValue, ui::decimal_text(form.top()));
}

void save_speed_and_style(SettingsStore& store, int position, std::string_view style_name) {
  store.write_value(kSpeedValue, ui::decimal_text(position));
  store.write_value(kStyleValue, style_name);
}

}  // namespace settings
