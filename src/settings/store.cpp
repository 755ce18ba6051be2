#include "settings/store.h"

#include "ui/application.h"
#include "ui/convert.h"
#include "ui/form.h"
#include "ui/screen.h"
#include "ui/timer.h"

namespace settings {

int EdgeFromText(std::string_view text) { return ui::StrToIntDef(text, kDefaultEdge); }

bool EdgeAccepted(int edge, int screen_extent) { return edge > 0 && edge < screen_extent; }

unsigned IntervalFromText(std::string_view text) {
  if (text.empty()) return kDefaultInterval;
  const int value = ui::StrToIntDef(text, static_cast<int>(kDefaultInterval));
  if (value < 101 && value > 0) return static_cast<unsigned>(value);
  return kDefaultInterval;
}

render::FlagStyle flag_style_from_name(std::string_view name) {
  return name == kRedGreen ? render::FlagStyle::red_green : render::FlagStyle::white_red_white;
}

std::string_view SelectorFilterForName(std::string_view name) {
  return name == kRedGreen ? kRedGreenFirstFilter : kWhiteRedWhiteFirstFilter;
}

// Steps 1 to 3 of an access when made, step 5 when it ends, however it ends.
class SettingsStore::Access {
 public:
  explicit Access(SettingsStore& store) : store_(store) {
    store_.Reg = std::make_unique<ui::Registry>(store_.registry_);
    try {
      store_.Reg->SetRootKey(ui::kHkeyCurrentUser);
      store_.Reg->OpenKey(kKeyPath, true);  // without the key, reads give empty text and writes fail
    } catch (...) {
      store_.Reg.reset();
      throw;
    }
  }
  ~Access() {
    store_.Reg->CloseKey();
    store_.Reg.reset();
  }
  Access(const Access&) = delete;
  Access& operator=(const Access&) = delete;

  ui::Registry& reg() { return *store_.Reg; }

 private:
  SettingsStore& store_;
};

std::string SettingsStore::ReadValue(std::string_view name) {
  Access access(*this);
  return access.reg().ReadString(name);
}

void SettingsStore::WriteValue(std::string_view name, std::string_view text) {
  Access access(*this);
  access.reg().WriteString(name, text);
}

void LoadWindowPosition(SettingsStore& store, ui::Form& form) {
  const ui::Screen screen(form.application().backend());
  const int left = EdgeFromText(store.ReadValue(kLeftValue));
  if (EdgeAccepted(left, screen.width())) form.set_left(left);
  const int top = EdgeFromText(store.ReadValue(kTopValue));
  if (EdgeAccepted(top, screen.height())) form.set_top(top);
}

void LoadSpeedAndStyle(SettingsStore& store, ui::Timer& timer, std::optional<render::FlagStyle>& flag_style,
                       const std::function<void(std::string_view filter)>& set_selector_filter) {
  timer.set_interval(IntervalFromText(store.ReadValue(kSpeedValue)));

  const std::string name = store.ReadValue(kStyleValue);
  set_selector_filter(SelectorFilterForName(name));
  flag_style = flag_style_from_name(name);
}

void SaveWindowPosition(SettingsStore& store, const ui::Form& form, const std::function<void()>& between) {
  store.WriteValue(kLeftValue, ui::IntToStr(form.left()));
  between();
  store.WriteValue(kTopValue, ui::IntToStr(form.top()));
}

void SaveSpeedAndStyle(SettingsStore& store, int position, std::string_view style_name) {
  store.WriteValue(kSpeedValue, ui::IntToStr(position));
  store.WriteValue(kStyleValue, style_name);
}

}  // namespace settings
