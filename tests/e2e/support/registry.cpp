/*
 * Reads, writes and deletes the text settings under one key of HKEY_CURRENT_USER, and can lock
 * that key. Each function opens the key through Key for just the access it needs and closes it on
 * return. ScopedSetting builds on these to change one value for a scope.
 */
#include "registry.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace zavirok::e2e {

namespace {

constexpr char key_path[] = "Zavirok";

class Key {
 public:
  Key(REGSAM access, bool create) {
    const LONG result =
        create ? RegCreateKeyExA(HKEY_CURRENT_USER, key_path, 0, nullptr, 0, access, nullptr, &key_, nullptr)
               : RegOpenKeyExA(HKEY_CURRENT_USER, key_path, 0, access, &key_);
    // A failed open leaves a null handle, which callers must test for.
    if (result != ERROR_SUCCESS) key_ = nullptr;
  }
  ~Key() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::optional<std::string> read_setting(const std::string& name) {
  Key key(KEY_READ, false);
  if (key.get() == nullptr) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return std::nullopt;
  // The first query gives the size. The extra zero byte ends the text even if it was stored
  // without a terminator.
  std::vector<char> buffer(size + 1, '\0');
  if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::string(buffer.data());
}

void write_setting(const std::string& name, const std::string& text) {
  Key key(KEY_WRITE, true);
  if (key.get() == nullptr ||
      RegSetValueExA(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS)
    throw std::runtime_error("cannot write HKCU\\Zavirok\\" + name);
}

void delete_setting(const std::string& name) {
  // Opens without creating, so a missing key stays missing and deleting from it does nothing.
  Key key(KEY_WRITE, false);
  if (key.get() != nullptr) RegDeleteValueA(key.get(), name.c_str());
}

void store_setting(const std::string& name, const std::optional<std::string>& text) {
  if (text)
    write_setting(name, *text);
  else
    delete_setting(name);
}

void forget_dialog_settings() {
  for (const char* name : {"Zavirok_x", "Zavirok_y", "Zavirok_speed", "Zavirok_tip"}) delete_setting(name);
}

bool set_key_dacl(bool empty) {
  Key key(WRITE_DAC, true);
  if (key.get() == nullptr) return false;
  SECURITY_DESCRIPTOR descriptor;
  InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  ACL acl;
  InitializeAcl(&acl, sizeof acl, ACL_REVISION);
  // An empty DACL grants nobody access, while a null DACL grants everyone full access. The owner
  // of a key may still change its DACL, which is how a locked key can be opened here again and
  // unlocked.
  SetSecurityDescriptorDacl(&descriptor, TRUE, empty ? &acl : nullptr, FALSE);
  return RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
}

// The old text is read before the new one is stored. A value that was missing is remembered as
// nullopt, so the destructor deletes it again.
ScopedSetting::ScopedSetting(const std::string& name, const std::optional<std::string>& text)
    : name_(name), before_(read_setting(name)) {
  store_setting(name_, text);
}

ScopedSetting::~ScopedSetting() { store_setting(name_, before_); }

}  // namespace zavirok::e2e
