/*
 * Keeps a registry in memory and answers the registry calls from it, writing one journal entry per
 * call. The set-up methods fill keys_ and the failure settings directly, without journal entries
 * or access checks. create_key() and open_key() both go through open(), which checks the path and
 * access and records a handle in handles_; query_value() and set_value() on a handle then reach
 * the key through that record. Paths and value names are folded before each lookup, while the
 * first spelling is kept beside them.
 */
#include "ui/sim/sim_registry.h"

#include <cstdio>

namespace sim {
namespace {

constexpr long kInvalidHandle = 6;
constexpr long kBadPathName = 161;
constexpr std::uint32_t kKeyQueryValue = 0x0001;
constexpr std::uint32_t kKeySetValue = 0x0002;

struct PredefinedKey {
  ui::Handle handle;
  const char* name;
};
constexpr PredefinedKey kPredefinedKeys[] = {
    {0x80000000, "HKEY_CLASSES_ROOT"},
    {ui::kHkeyCurrentUser, "HKEY_CURRENT_USER"},
    {0x80000002, "HKEY_LOCAL_MACHINE"},
    {0x80000003, "HKEY_USERS"},
};

const char* predefined_name(ui::Handle handle) {
  for (const auto& key : kPredefinedKeys) {
    if (key.handle == handle) return key.name;
  }
  return nullptr;
}

std::string handle_text(ui::Handle handle) {
  if (const char* name = predefined_name(handle)) return name;
  return hex(handle);
}

std::string access_text(std::uint32_t access) {
  // Only the exact mask gets a name; KEY_READ with one more bit set is printed in hexadecimal.
  if (access == ui::kKeyAllAccess) return "KEY_ALL_ACCESS";
  if (access == ui::kKeyRead) return "KEY_READ";
  return hex(access);
}

std::string type_text(std::uint32_t type) {
  switch (type) {
    case ui::kRegNone:
      return "REG_NONE";
    case ui::kRegSz:
      return "REG_SZ";
    case ui::kRegExpandSz:
      return "REG_EXPAND_SZ";
    case ui::kRegBinary:
      return "REG_BINARY";
    case ui::kRegDword:
      return "REG_DWORD";
    default:
      return hex(type);
  }
}

// Text types as quoted text, the others as their bytes in hexadecimal.
std::string data_text(std::uint32_t type, const std::vector<std::uint8_t>& data) {
  if (type == ui::kRegSz || type == ui::kRegExpandSz) {
    // The size is passed along with the pointer, so the terminating NUL stays part of the text and
    // shows in the journal as \0.
    return quoted(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  }
  std::string out = "{";
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Room for the longest piece: a space, two digits and the NUL. The bytes 2C 01 come out as {2C
    // 01}.
    char byte[4];
    std::snprintf(byte, sizeof byte, "%s%02X", i == 0 ? "" : " ", data[i]);
    out += byte;
  }
  return out + "}";
}

}  // namespace

std::vector<std::uint8_t> sz_bytes(std::string_view text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

SimRegistry::SimRegistry(Journal& journal) : journal_(journal) {}

// Upper-cases a to z and leaves other bytes alone. Map keys and the denied and read-only sets hold
// folded text, so a lookup with unfolded text could miss.
std::string SimRegistry::fold(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// --- Set-up and read-back ---------------------------------------------------------------------

SimRegistry::Key& SimRegistry::key_at(std::string_view path) {
  // Every key on the way down exists as well.
  std::string so_far;
  Key* key = nullptr;
  std::size_t start = 0;
  // The test is <= so that an empty path still makes one pass and key is set before it is
  // dereferenced. For "A\B" the passes handle "A" (start 0) and "A\B" (start 2); start then
  // becomes 4, past the size of 3, and the loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (!so_far.empty()) so_far += '\\';
    so_far.append(path.substr(start, end - start));
    auto [it, added] = keys_.try_emplace(fold(so_far));
    // Only a new key takes this spelling; naming it again in other letter case leaves the first
    // one.
    if (added) it->second.path = so_far;
    key = &it->second;
    start = end + 1;
  }
  return *key;
}

const SimRegistry::Key* SimRegistry::find_key(std::string_view path) const {
  auto it = keys_.find(fold(path));
  return it == keys_.end() ? nullptr : &it->second;
}

void SimRegistry::add_key(std::string_view path) { key_at(path); }

void SimRegistry::set_value(std::string_view key_path, std::string_view name, std::uint32_t type,
                            std::vector<std::uint8_t> data) {
  Key& key = key_at(key_path);
  const std::string folded = fold(name);
  // try_emplace keeps the first spelling of the name, while the line below replaces type and data
  // each time.
  key.names.try_emplace(folded, name);
  key.values[folded] = StoredValue{type, std::move(data)};
}

void SimRegistry::set_string(std::string_view key_path, std::string_view name, std::string_view text) {
  set_value(key_path, name, ui::kRegSz, sz_bytes(text));
}

void SimRegistry::set_dword(std::string_view key_path, std::string_view name, std::uint32_t value) {
  // Lowest byte first, as Windows stores a REG_DWORD: 300 (0x12C) becomes 2C 01 00 00.
  set_value(key_path, name, ui::kRegDword,
            {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
             static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
}

// Both sets are consulted only in open(), so a handle opened earlier keeps the access it was
// given.
void SimRegistry::deny_key(std::string_view path) { denied_.insert(fold(path)); }
void SimRegistry::make_read_only(std::string_view path) { read_only_.insert(fold(path)); }
void SimRegistry::fail_writes(long status) { write_failure_ = status; }
void SimRegistry::fail_nth_write(int n, long status) {
  // A new call replaces a countdown still running.
  writes_until_failure_ = n;
  nth_write_failure_ = status;
}

bool SimRegistry::has_key(std::string_view path) const { return find_key(path) != nullptr; }

std::optional<StoredValue> SimRegistry::value(std::string_view key_path, std::string_view name) const {
  const Key* key = find_key(key_path);
  if (key == nullptr) return std::nullopt;
  auto it = key->values.find(fold(name));
  if (it == key->values.end()) return std::nullopt;
  return it->second;
}

std::size_t SimRegistry::value_count(std::string_view key_path) const {
  const Key* key = find_key(key_path);
  return key == nullptr ? 0 : key->values.size();
}

// --- The registry calls -----------------------------------------------------------------------

std::optional<std::string> SimRegistry::path_of(ui::Handle root) const {
  if (const char* name = predefined_name(root)) return std::string(name);
  auto it = handles_.find(root);
  if (it == handles_.end()) return std::nullopt;
  // at() finds the key because open() makes sure it exists before giving out a handle, and no
  // method removes keys.
  return keys_.at(it->second.key).path;
}

// Matches the denied key itself or a path that continues it with a backslash. Without the
// backslash test, denying "HKEY_CURRENT_USER\ZAV" would also catch "HKEY_CURRENT_USER\ZAVIROK",
// where the next character is I.
bool SimRegistry::denied(const std::string& folded_path) const {
  for (const auto& path : denied_) {
    if (folded_path == path || (folded_path.size() > path.size() && folded_path.compare(0, path.size(), path) == 0 &&
                                folded_path[path.size()] == '\\')) {
      return true;
    }
  }
  return false;
}

ui::OpenedKey SimRegistry::open(const char* function, ui::Handle root, std::string_view path, std::uint32_t access,
                                bool create) {
  // The returns below go through this, so failed opens are journaled too; the handle is added to
  // the entry only on success.
  auto result = [&](long status, ui::Handle key) {
    std::string entry = std::string(function) + "(" + handle_text(root) + ", " + quoted(path) + ", " +
                        access_text(access) + ") = " + std::to_string(status);
    if (status == 0) entry += " [" + hex(key) + "]";
    journal_.add(std::move(entry));
    return ui::OpenedKey{status, key};
  };

  const std::optional<std::string> parent = path_of(root);
  if (!parent) return result(kInvalidHandle, 0);
  // A path may not begin with a backslash, nor hold an empty name between two of them.
  if (!path.empty() && (path.front() == '\\' || path.back() == '\\' || path.find("\\\\") != std::string_view::npos)) {
    return result(kBadPathName, 0);
  }
  // Built on the parent's stored spelling, so a key created here keeps readable letter case; an
  // empty path means the parent itself.
  const std::string full = path.empty() ? *parent : *parent + "\\" + std::string(path);
  const std::string folded = fold(full);
  // Denial is tested before existence: a denied key that does not exist reports access denied
  // rather than not found, and is not created.
  if (denied(folded)) return result(ui::kErrorAccessDenied, 0);
  // Any bit outside KEY_READ refuses the open. Unlike a denial, this covers the one key and not
  // the keys below it.
  if (read_only_.count(folded) != 0 && (access & ~ui::kKeyRead) != 0) {
    return result(ui::kErrorAccessDenied, 0);
  }
  if (keys_.count(folded) == 0) {
    if (!create) return result(ui::kErrorFileNotFound, 0);
    key_at(full);
  }
  // Handles rise by 4 from 0x1000 and are not reused, so the number of a closed key does not come
  // to mean a later one. Opening the same key twice gives two handles, each with its own access.
  const ui::Handle handle = next_handle_;
  next_handle_ += 4;
  handles_[handle] = OpenHandle{folded, access};
  return result(0, handle);
}

ui::OpenedKey SimRegistry::create_key(ui::Handle root, std::string_view path, std::uint32_t access) {
  return open("RegCreateKeyExA", root, path, access, true);
}

ui::OpenedKey SimRegistry::open_key(ui::Handle root, std::string_view path, std::uint32_t access) {
  return open("RegOpenKeyExA", root, path, access, false);
}

ui::RegistryValue SimRegistry::query_value(ui::Handle key, std::string_view name) {
  // Type and data are journaled only on success; the failures carry REG_NONE and no bytes.
  auto result = [&](ui::RegistryValue value) {
    std::string entry =
        "RegQueryValueExA(" + handle_text(key) + ", " + quoted(name) + ") = " + std::to_string(value.status);
    if (value.status == 0) entry += " " + type_text(value.type) + " " + data_text(value.type, value.data);
    journal_.add(std::move(entry));
    return value;
  };

  auto handle = handles_.find(key);
  if (handle == handles_.end()) return result({kInvalidHandle, ui::kRegNone, {}});
  // The access asked for at opening decides here, whatever the key itself allows.
  if ((handle->second.access & kKeyQueryValue) == 0) {
    return result({ui::kErrorAccessDenied, ui::kRegNone, {}});
  }
  const Key& stored = keys_.at(handle->second.key);
  auto it = stored.values.find(fold(name));
  if (it == stored.values.end()) return result({ui::kErrorFileNotFound, ui::kRegNone, {}});
  return result({0, it->second.type, it->second.data});
}

long SimRegistry::set_value(ui::Handle key, std::string_view name, std::uint32_t type,
                            const std::vector<std::uint8_t>& data) {
  auto result = [&](long status) {
    journal_.add("RegSetValueExA(" + handle_text(key) + ", " + quoted(name) + ", " + type_text(type) + ", " +
                 data_text(type, data) + ") = " + std::to_string(status));
    return status;
  };

  auto handle = handles_.find(key);
  if (handle == handles_.end()) return result(kInvalidHandle);
  if ((handle->second.access & kKeySetValue) == 0) return result(ui::kErrorAccessDenied);
  // The countdown moves only for writes that passed the handle and access checks. With n = 2 the
  // first takes it to 1 and goes on, the second takes it to 0 and fails; at 0 the left-hand test
  // stops further counting. It comes before the lasting failure, so its status wins when both
  // apply.
  if (writes_until_failure_ > 0 && --writes_until_failure_ == 0) return result(nth_write_failure_);
  if (write_failure_ != 0) return result(write_failure_);

  Key& stored = keys_.at(handle->second.key);
  const std::string folded = fold(name);
  stored.names.try_emplace(folded, name);
  stored.values[folded] = StoredValue{type, data};
  return result(0);
}

long SimRegistry::close_key(ui::Handle key) {
  long status = 0;
  // A predefined root closes with status 0 and changes nothing. Another handle must still be in
  // handles_, so closing it twice gives 6 the second time.
  if (predefined_name(key) == nullptr) {
    status = handles_.erase(key) == 1 ? 0 : kInvalidHandle;
  }
  journal_.add("RegCloseKey(" + handle_text(key) + ") = " + std::to_string(status));
  return status;
}

}  // namespace sim
