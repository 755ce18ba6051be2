/*
 * Claims a named semaphore and hands its handle to the caller, because the name stays taken only
 * while a handle is open.
 */
#include "saver/single_instance.h"

namespace saver {

bool claim_single_instance(ui::SystemServices& system, std::string_view name, ui::KernelHandle& held) {
  const ui::CreatedObject semaphore = system.create_semaphore(name, 0, 1);
  if (semaphore.handle == 0) return true;
  ui::KernelHandle handle(system, semaphore.handle);
  if (semaphore.last_error == ui::kErrorAlreadyExists) return false;
  held = std::move(handle);
  return true;
}

}  // namespace saver
