// The main routine: one run of the program on a backend, returning the exit status.
#pragma once

#include "ui/backend.h"

namespace saver {

// 0 for a normal end (a second instance and a refused switch included); 1 when the program ended
// after it had shown an error.
int ZavirokMain(ui::Backend& backend);

}  // namespace saver
