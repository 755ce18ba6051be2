#include <windows.h>

#include "saver/main.h"
#include "ui/win32/backend.h"
#include "ui/win32/win32_registry.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  ui::win32::Win32Backend backend(instance);
  backend.set_registry(std::make_unique<ui::win32::Win32Registry>());
  return saver::ZavirokMain(backend);
}
