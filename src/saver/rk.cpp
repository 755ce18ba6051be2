/*
 * Wraps system calls for claiming a semaphore name and for switching the display mode and back. No
 * state is kept here; the claim lives in the handle the caller passes in.
 */
#include "saver/rk.h"

namespace saver {

bool EnsureSingleInstance(ui::SystemServices& system, std::string_view name, ui::KernelHandle& held) {
  const ui::CreatedObject semaphore = system.create_semaphore(name, 0, 1);
  if (semaphore.handle == 0) return true;
  ui::KernelHandle handle(system, semaphore.handle);
  // Creating a name that exists still yields a valid handle, so only the error code tells a second
  // instance.
  if (semaphore.last_error == ui::kErrorAlreadyExists) return false;
  held = std::move(handle);
  return true;
}

bool SetDisplayMode(ui::SystemServices& system, int width, int height, int bits) {
  ui::DisplayModeRecord mode;
  mode.fields = ui::kDmBitsPerPel | ui::kDmPelsWidth | ui::kDmPelsHeight;
  mode.bits_per_pixel = static_cast<std::uint32_t>(bits);
  mode.pixels_width = static_cast<std::uint32_t>(width);
  mode.pixels_height = static_cast<std::uint32_t>(height);
  // The test flag leaves the screen unchanged.
  if (system.change_display_settings(&mode, ui::kCdsFullscreen | ui::kCdsTest) != ui::kDispChangeSuccessful) {
    return false;
  }
  return system.change_display_settings(&mode, ui::kCdsFullscreen) == ui::kDispChangeSuccessful;
}

long RestoreDisplayMode(ui::SystemServices& system) { return system.change_display_settings(nullptr, 0); }

}  // namespace saver
