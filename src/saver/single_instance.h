// The guard that lets only one instance of the program run at a time.
#pragma once

#include <string_view>

#include "ui/backend.h"
#include "ui/kernel.h"

namespace saver {

// The name of the semaphore that the first instance holds.
inline constexpr std::string_view kInstanceGuardName = "Zavirok";

// Claims the named semaphore for the life of `held`. False when another instance holds the name
// already: the caller then ends the process before any form exists. When the semaphore cannot be
// created at all, the program runs as the first instance.
bool claim_single_instance(ui::SystemServices& system, std::string_view name, ui::KernelHandle& held);

}  // namespace saver
