// The main routine: one run of the program on a backend, returning the exit status.
#pragma once

#include <functional>

#include "ui/backend.h"

namespace saver {

class MainForm;

// Told of the form once, just before it is destroyed: after the message loop, or after the process
// ended inside the start-up sequence.
using FormObserver = std::function<void(const MainForm& form)>;

// 0 for a normal end (a second instance and a refused switch included); 1 when the program ended
// after it had shown an error.
int run_program(ui::Backend& backend, const FormObserver& observe = {});

}  // namespace saver
