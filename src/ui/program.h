// The program's entry point. The form library does not define it: the program does, and the
// backend's start-up (WinMain on Windows) calls it with the backend and ends the process with the
// status it returns.
#pragma once

#include "ui/backend.h"

namespace ui {

int program_main(Backend& backend);

}  // namespace ui
