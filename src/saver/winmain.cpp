/*
 * Runs the program on a Win32 backend that outlives it.
 */
#include <windows.h>

#include "saver/main.h"
#include "ui/win32/backend.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  ui::win32::Win32Backend backend(instance);
  return saver::run_program(backend);
}
