// The simulated registry: keys by path, typed values, open-key handles and injected failures.
//
// Key paths are written from the root's name with backslashes ("HKEY_CURRENT_USER\Zavirok") and
// compared without regard to letter case, as Windows does. Values keep their type and their bytes
// exactly as they were set. Every call is journaled:
//   RegCreateKeyExA(HKEY_CURRENT_USER, "Zavirok", KEY_ALL_ACCESS) = 0 [0x1000]
//   RegQueryValueExA(0x1000, "Zavirok_x") = 0 REG_SZ "300\0"
//   RegSetValueExA(0x1000, "Zavirok_x", REG_SZ, "300\0") = 0
//   RegCloseKey(0x1000) = 0
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend_registry.h"
#include "ui/sim/journal.h"

namespace sim {

struct StoredValue {
  std::uint32_t type = ui::kRegNone;
  std::vector<std::uint8_t> data;
  friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

// The bytes of a text as REG_SZ stores it: the characters and one terminating NUL.
std::vector<std::uint8_t> sz_bytes(std::string_view text);

class SimRegistry final : public ui::RegistryServices {
 public:
  explicit SimRegistry(Journal& journal);

  // --- What a test sets up ---
  void add_key(std::string_view path);
  void set_value(std::string_view key_path, std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data);
  void set_string(std::string_view key_path, std::string_view name, std::string_view text);  // REG_SZ
  void set_dword(std::string_view key_path, std::string_view name, std::uint32_t value);

  // The key and every key below it can be neither opened nor created: access denied (5).
  void deny_key(std::string_view path);
  // The key opens for reading only: an open asking for more than KEY_READ fails with 5.
  void make_read_only(std::string_view path);
  // Every write fails with `status` from now on (0 makes writes work again).
  void fail_writes(long status);
  // The `n`-th write from now (1 is the next one) fails with `status`; the others work.
  void fail_nth_write(int n, long status);

  // --- What a test reads back ---
  bool has_key(std::string_view path) const;
  std::optional<StoredValue> value(std::string_view key_path, std::string_view name) const;
  std::size_t value_count(std::string_view key_path) const;
  // Handles opened and not yet closed.
  std::size_t open_key_count() const { return handles_.size(); }

  // --- The registry calls ---
  ui::OpenedKey create_key(ui::Handle root, std::string_view path, std::uint32_t access) override;
  ui::OpenedKey open_key(ui::Handle root, std::string_view path, std::uint32_t access) override;
  ui::RegistryValue query_value(ui::Handle key, std::string_view name) override;
  long set_value(ui::Handle key, std::string_view name, std::uint32_t type,
                 const std::vector<std::uint8_t>& data) override;
  long close_key(ui::Handle key) override;

 private:
  struct Key {
    std::string path;                           // as first written
    std::map<std::string, std::string> names;   // folded name -> name as first written
    std::map<std::string, StoredValue> values;  // by folded name
  };
  struct OpenHandle {
    std::string key;  // folded path
    std::uint32_t access = 0;
  };

  static std::string fold(std::string_view text);
  ui::OpenedKey open(const char* function, ui::Handle root, std::string_view path, std::uint32_t access, bool create);
  std::optional<std::string> path_of(ui::Handle root) const;  // the key a handle stands for
  bool denied(const std::string& folded_path) const;
  Key& key_at(std::string_view path);
  const Key* find_key(std::string_view path) const;

  Journal& journal_;                 // not owned
  std::map<std::string, Key> keys_;  // by folded path
  std::map<ui::Handle, OpenHandle> handles_;
  ui::Handle next_handle_ = 0x1000;
  std::set<std::string> denied_;     // folded paths
  std::set<std::string> read_only_;  // folded paths
  long write_failure_ = 0;
  int writes_until_failure_ = 0;
  long nth_write_failure_ = 0;
};

}  // namespace sim
