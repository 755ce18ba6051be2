// The guard that lets only one instance of the program run at a time.
#pragma once

#include <string_view>

#include "ui/backend.h"
#include "ui/kernel.h"

namespace saver {

inline constexpr std::string_view kInstanceGuardName = "Zavirok";

// False when another instance holds the name already: the caller then ends the process before any
// form exists. A semaphore that cannot be created at all lets the program run as the first one.
bool claim_single_instance(ui::SystemServices& system, std::string_view name, ui::KernelHandle& held);

}  // namespace saver
