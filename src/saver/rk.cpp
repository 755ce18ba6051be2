#include "saver/rk.h"

namespace saver {

bool EnsureSingleInstance(ui::SystemServices& system, std::string_view name, ui::KernelHandle& held) {
  const ui::CreatedObject semaphore = system.create_semaphore(name, 0, 1);
  if (semaphore.handle == 0) return true;
  ui::KernelHandle handle(system, semaphore.handle);
  if (semaphore.last_error == ui::ERROR_ALREADY_EXISTS) return false;
  held = std::move(handle);
  return true;
}

bool SetDisplayMode(ui::SystemServices& system, int width, int height, int bits) {
  ui::DisplayModeRecord mode;
  mode.fields = ui::DM_BITSPERPEL | ui::DM_PELSWIDTH | ui::DM_PELSHEIGHT;
  mode.bits_per_pixel = static_cast<std::uint32_t>(bits);
  mode.pixels_width = static_cast<std::uint32_t>(width);
  mode.pixels_height = static_cast<std::uint32_t>(height);
  if (system.change_display_settings(&mode, ui::CDS_FULLSCREEN | ui::CDS_TEST) != ui::DISP_CHANGE_SUCCESSFUL) {
    return false;
  }
  return system.change_display_settings(&mode, ui::CDS_FULLSCREEN) == ui::DISP_CHANGE_SUCCESSFUL;
}

long RestoreDisplayMode(ui::SystemServices& system) { return system.change_display_settings(nullptr, 0); }

}  // namespace saver
