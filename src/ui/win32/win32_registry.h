// The registry services over the Win32 registry functions.
#pragma once

#include "ui/backend_registry.h"

namespace ui::win32 {

// Holds no key handles of its own: a key that create_key or open_key hands out with a success
// status stays open until the caller passes it to close_key.
class Win32Registry final : public RegistryServices {
 public:
  OpenedKey create_key(Handle root, std::string_view path, std::uint32_t access) override;
  OpenedKey open_key(Handle root, std::string_view path, std::uint32_t access) override;
  RegistryValue query_value(Handle key, std::string_view name) override;
  long set_value(Handle key, std::string_view name, std::uint32_t type, const std::vector<std::uint8_t>& data) override;
  long close_key(Handle key) override;
};

}  // namespace ui::win32
