// The one boundary between the form library and the operating system.
//
// Everything the program asks of the OS passes through Backend: its windows and their painting
// surfaces, timers and the message pump, kernel objects, the display, the cursor, foreign
// windows, message boxes, sleep, the command line, the registry and the native child controls.
// Two implementations exist: ui/win32 (the product) and ui/sim (the simulated desktop of the
// unit tests).
//
// The interface is grouped into services, one header each, so that a backend is written and read
// one concern at a time. Calls are plain: no OS types cross this boundary.
#pragma once

#include "ui/backend_controls.h"
#include "ui/backend_registry.h"
#include "ui/backend_system.h"
#include "ui/backend_windows.h"

namespace ui {

class Backend {
 public:
  virtual ~Backend() = default;

  virtual SystemServices& system() = 0;
  virtual WindowServices& windows() = 0;
  virtual RegistryServices& registry() = 0;
  virtual ControlServices& controls() = 0;
};

}  // namespace ui
