// The saver's settings under HKEY_CURRENT_USER\Zavirok, read and written as a test needs them.
#pragma once

#include <optional>
#include <string>

namespace zavirok::e2e {

// The text of a REG_SZ value; none when the key or the value is missing or the value is not text.
std::optional<std::string> read_setting(const std::string& name);
void write_setting(const std::string& name, const std::string& text);
void delete_setting(const std::string& name);  // a missing value is no error
// Writes the text, or deletes the value when there is none.
void store_setting(const std::string& name, const std::optional<std::string>& text);
// Deletes what the configuration dialog stores: its place, the speed and the style.
void forget_dialog_settings();

// Gives the key a DACL: an empty one refuses everyone, a null one lets everyone in. False when
// the key cannot be opened for it or the DACL cannot be set.
bool set_key_dacl(bool empty);

// A setting as a test wants it (the text, or missing), put back as it was when the test ends.
class ScopedSetting {
 public:
  ScopedSetting(const std::string& name, const std::optional<std::string>& text);
  ~ScopedSetting();
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

}  // namespace zavirok::e2e
