// Unit Rk: the single-instance guard and the display routines.
#pragma once

#include <string_view>

#include "ui/backend.h"
#include "ui/kernel.h"

namespace saver {

// Holds the named semaphore for the life of the process. False when another instance holds the
// name already: the caller then ends the process before any form exists. When the semaphore
// cannot be created at all, the program runs as the first instance.
bool EnsureSingleInstance(ui::SystemServices& system, std::string_view name, ui::KernelHandle& held);

// Tests the mode first; only a mode the system accepts is applied (temporarily, full-screen).
bool SetDisplayMode(ui::SystemServices& system, int width, int height, int bits);

// Returns to the mode stored in the system settings; the system's result code.
long RestoreDisplayMode(ui::SystemServices& system);

}  // namespace saver
