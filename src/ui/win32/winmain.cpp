// The process on Windows: the Win32 backend handed to the program.
#include <windows.h>

#include "ui/program.h"
#include "ui/win32/backend.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  ui::win32::Win32Backend backend(instance);
  return ui::program_main(backend);
}
