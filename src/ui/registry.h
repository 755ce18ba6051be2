// The registry accessor: one registry key open at a time, below a chosen root key.
#pragma once

#include <string>
#include <string_view>

#include "ui/backend_registry.h"

namespace ui {

class Registry {
 public:
  // A fresh accessor: root HKEY_CURRENT_USER, access KEY_ALL_ACCESS, no key open.
  explicit Registry(RegistryServices& services);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  Handle root_key() const { return root_; }
  std::uint32_t access() const { return access_; }
  Handle current_key() const { return current_; }

  // Closes any open key.
  void set_root_key(Handle root);

  // Opens (and with `can_create` creates) the key at `path`. A path with a leading backslash is
  // taken below the root key; one without it below the open key, or below the root when none is
  // open. On success the new key replaces the open one. Returns whether the key was opened.
  bool open_key(std::string_view path, bool can_create);

  // The text of a REG_SZ or REG_EXPAND_SZ value, cut at its first NUL and not expanded. Empty when
  // no key is open, the value does not exist or it holds no data. Raises ui::Error for a value
  // with data of another type, and for a read the system refuses.
  std::string read_string(std::string_view name);

  // Stores `text` as REG_SZ with its terminating NUL, replacing a value of any type. Raises
  // ui::Error when the value cannot be set, which includes the case of no open key.
  void write_string(std::string_view name, std::string_view text);

  void close_key();

 private:
  RegistryServices& services_;
  Handle root_ = kHkeyCurrentUser;
  std::uint32_t access_ = kKeyAllAccess;
  Handle current_ = 0;
};

}  // namespace ui
