// Registry services: the four calls the registry accessor is made of.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/types.h"

namespace ui {

constexpr Handle kHkeyCurrentUser = 0x80000001;
constexpr std::uint32_t kKeyAllAccess = 0xF003F;
constexpr std::uint32_t kKeyRead = 0x20019;

constexpr std::uint32_t kRegNone = 0;
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;

constexpr long kErrorSuccess = 0;
constexpr long kErrorFileNotFound = 2;
constexpr long kErrorAccessDenied = 5;
constexpr long kErrorCallNotImplemented = 120;

struct OpenedKey {
  long status = 0;  // 0 on success
  Handle key = 0;
};

struct RegistryValue {
  long status = 0;  // 0 on success, ERROR_FILE_NOT_FOUND when absent
  std::uint32_t type = kRegNone;
  std::vector<std::uint8_t> data;
};

class RegistryServices {
 public:
  virtual ~RegistryServices() = default;

  // RegCreateKeyExA: opens `path` below `root`, creating it (non-volatile, no class).
  virtual OpenedKey create_key(Handle root, std::string_view path, std::uint32_t access) = 0;
  // RegOpenKeyExA: opens `path` below `root` only when it exists. The program itself always
  // creates; a backend without it refuses every plain open.
  virtual OpenedKey open_key(Handle, std::string_view, std::uint32_t) { return {kErrorCallNotImplemented, 0}; }
  // RegQueryValueExA.
  virtual RegistryValue query_value(Handle key, std::string_view name) = 0;
  // RegSetValueExA.
  virtual long set_value(Handle key, std::string_view name, std::uint32_t type,
                         const std::vector<std::uint8_t>& data) = 0;
  // RegCloseKey.
  virtual long close_key(Handle key) = 0;
};

}  // namespace ui
