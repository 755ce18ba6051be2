// The settings store's steps in the start-up and shutdown sequences of the form.
#include "saver/unit1.h"
#include "settings/store.h"

namespace saver {

void TForm1::LoadWindowPosition() { settings::LoadWindowPosition(Settings, *this); }

void TForm1::LoadSpeedAndStyle() {
  settings::LoadSpeedAndStyle(Settings, Timer1, flag_style,
                              [this](std::string_view filter) { FilterComboBox1.set_filter(std::string(filter)); });
}

void TForm1::SaveWindowPosition(const std::function<void()>& between) {
  settings::SaveWindowPosition(Settings, *this, between);
}

}  // namespace saver
