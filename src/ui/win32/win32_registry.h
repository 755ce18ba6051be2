// The registry services over the Win32 registry functions.
#pragma once

#include "ui/backend_registry.h"

namespace win32 {

class Win32Registry final : public ui::RegistryServices {
 public:
  ui::OpenedKey create_key(ui::Handle root, std::string_view path, std::uint32_t access) override;
  ui::OpenedKey open_key(ui::Handle root, std::string_view path, std::uint32_t access) override;
  ui::RegistryValue query_value(ui::Handle key, std::string_view name) override;
  long set_value(ui::Handle key, std::string_view name, std::uint32_t type,
                 const std::vector<std::uint8_t>& data) override;
  long close_key(ui::Handle key) override;
};

}  // namespace win32
