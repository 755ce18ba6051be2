/*
 * Carries out registry requests through the ANSI registry functions. Creating or opening a key
 * yields a status and a handle, which the value calls then take and close_key gives back. A
 * failure travels to the caller as the system's status code and is not thrown, and no state is
 * kept here between calls.
 */
#include "ui/win32/win32_registry.h"

#include <windows.h>

#include <string>

namespace ui::win32 {
namespace {

// The boundary names the current user's root by its 32-bit value; Windows' own HKEY_CURRENT_USER is
// that value sign-extended to a pointer.
HKEY as_hkey(Handle key) { return key == kHkeyCurrentUser ? HKEY_CURRENT_USER : reinterpret_cast<HKEY>(key); }
Handle as_handle(HKEY key) { return reinterpret_cast<Handle>(key); }

}  // namespace

// A key that already exists is opened instead; the result does not tell the two cases apart.
OpenedKey Win32Registry::create_key(Handle root, std::string_view path, std::uint32_t access) {
  // A string_view need not end in a zero, which the system call requires.
  const std::string subkey(path);
  HKEY key = nullptr;
  const LONG status = RegCreateKeyExA(as_hkey(root), subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                      nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return {status, 0};
  return {status, as_handle(key)};
}

OpenedKey Win32Registry::open_key(Handle root, std::string_view path, std::uint32_t access) {
  const std::string subkey(path);
  HKEY key = nullptr;
  const LONG status = RegOpenKeyExA(as_hkey(root), subkey.c_str(), 0, access, &key);
  if (status != ERROR_SUCCESS) return {status, 0};
  return {status, as_handle(key)};
}

// The size first, then the data; a value that grows between the two calls is asked for again.
RegistryValue Win32Registry::query_value(Handle key, std::string_view name) {
  const std::string value_name(name);
  RegistryValue value;
  DWORD type = REG_NONE;
  DWORD size = 0;
  LONG status = RegQueryValueExA(as_hkey(key), value_name.c_str(), nullptr, &type, nullptr, &size);
  // An empty value skips the loop and comes back as a success without data.
  if (status == ERROR_SUCCESS && size > 0) {
    for (int attempt = 1;; ++attempt) {
      value.data.resize(size);
      status = RegQueryValueExA(as_hkey(key), value_name.c_str(), nullptr, &type, value.data.data(), &size);
      // ERROR_MORE_DATA leaves the size now needed in size: a value grown from 10 to 24 bytes gets
      // a 24-byte buffer on the next pass. The eighth failure is final.
      if (status != ERROR_MORE_DATA || attempt == 8) break;
    }
    // The value may have shrunk since it was measured, so the buffer is cut to the bytes read.
    if (status == ERROR_SUCCESS) value.data.resize(size);
  }
  value.status = status;
  value.type = type;
  if (status != ERROR_SUCCESS) value.data.clear();
  return value;
}

long Win32Registry::set_value(Handle key, std::string_view name, std::uint32_t type,
                              const std::vector<std::uint8_t>& data) {
  const std::string value_name(name);
  return RegSetValueExA(as_hkey(key), value_name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
}

long Win32Registry::close_key(Handle key) { return RegCloseKey(as_hkey(key)); }

}  // namespace ui::win32
