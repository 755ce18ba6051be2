// The system's DPI functions, where the system has them. Windows before 8.1 keeps one DPI for the
// whole system and has none of the functions per monitor; Windows before 10 (1607) has no DPI per
// window. Each is looked up once, by name, so that Zavirok.scr still starts there, with the
// system's DPI in their place. shcore, which holds the monitors' DPI, is loaded when that is first
// asked: only the settings dialog asks, and the saver and the preview start without the library.
#pragma once

#include <windows.h>

#include "ui/types.h"

namespace ui::win32 {

class DpiFunctions {
 public:
  DpiFunctions();
  ~DpiFunctions();
  DpiFunctions(const DpiFunctions&) = delete;
  DpiFunctions& operator=(const DpiFunctions&) = delete;

  // The effective DPI of the monitor nearest the screen point (GetDpiForMonitor), else the
  // system's (LOGPIXELSX of the screen).
  int monitor_dpi(Point screen);
  // The window's DPI (GetDpiForWindow), else the system's.
  int window_dpi(HWND window) const;
  // The frame around `client` for the style at the DPI (AdjustWindowRectExForDpi), else at the
  // system's DPI (AdjustWindowRectEx).
  void adjust_window_rect(RECT& client, DWORD style, DWORD ex_style, int dpi) const;
  // The system's DPI: LOGPIXELSX of the screen.
  int system_dpi() const;

 private:
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

  HMODULE shcore_ = nullptr;  // owned: loaded at the first monitor_dpi, freed with this
  bool shcore_looked_up_ = false;
  GetDpiForMonitorFunction get_dpi_for_monitor_ = nullptr;
  GetDpiForWindowFunction get_dpi_for_window_ = nullptr;
  AdjustWindowRectExForDpiFunction adjust_window_rect_ex_for_dpi_ = nullptr;
};

}  // namespace ui::win32
