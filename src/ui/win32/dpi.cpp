/*
 * Finds DPI values and frame sizes with the newer system functions where they exist, and with
 * older calls where they do not. The functions are looked up by name at run time, so the program
 * still starts on a Windows without them; a null pointer selects the fallback.
 */
#include "ui/win32/dpi.h"

namespace ui::win32 {

namespace {

constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// The address of a function of a module by its name, as the type it has.
template <class Function>
Function function_of(HMODULE module, const char* name) {
  // A module that did not load gives a null function, which callers already test for.
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

DpiFunctions::DpiFunctions() {
  // This does not add a reference to the module, so the destructor has nothing to free for it.
  HMODULE user32 = GetModuleHandleA("user32.dll");
  get_dpi_for_window_ = function_of<GetDpiForWindowFunction>(user32, "GetDpiForWindow");
  adjust_window_rect_ex_for_dpi_ = function_of<AdjustWindowRectExForDpiFunction>(user32, "AdjustWindowRectExForDpi");
}

DpiFunctions::~DpiFunctions() {
  if (shcore_ != nullptr) FreeLibrary(shcore_);
}

int DpiFunctions::system_dpi() const {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

int DpiFunctions::monitor_dpi(Point screen) {
  if (!shcore_looked_up_) {
    // Set before the load, so a failed attempt is not repeated on later calls.
    shcore_looked_up_ = true;
    shcore_ = LoadLibraryA("shcore.dll");
    get_dpi_for_monitor_ = function_of<GetDpiForMonitorFunction>(shcore_, "GetDpiForMonitor");
  }
  if (get_dpi_for_monitor_ != nullptr) {
    // A point outside all monitors takes the nearest one.
    HMONITOR monitor = MonitorFromPoint(POINT{screen.x, screen.y}, MONITOR_DEFAULTTONEAREST);
    UINT x = 0;
    UINT y = 0;
    if (monitor != nullptr && SUCCEEDED(get_dpi_for_monitor_(monitor, kEffectiveDpi, &x, &y)) && x > 0) {
      return static_cast<int>(x);
    }
  }
  return system_dpi();
}

int DpiFunctions::window_dpi(HWND window) const {
  if (get_dpi_for_window_ != nullptr) {
    // The system returns 0 for an invalid window, which leads to system_dpi.
    if (const UINT dpi = get_dpi_for_window_(window); dpi > 0) return static_cast<int>(dpi);
  }
  return system_dpi();
}

// Grows the client rectangle in place to the outer frame, for a window without a menu. The
// fallback takes no account of dpi.
void DpiFunctions::adjust_window_rect(RECT& client, DWORD style, DWORD ex_style, int dpi) const {
  if (adjust_window_rect_ex_for_dpi_ != nullptr &&
      adjust_window_rect_ex_for_dpi_(&client, style, FALSE, ex_style, static_cast<UINT>(dpi))) {
    return;
  }
  AdjustWindowRectEx(&client, style, FALSE, ex_style);
}

}  // namespace ui::win32
