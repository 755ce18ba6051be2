// What the backend's files share about the program's windows: the names it gives them in the
// system, and the conversions between the form library's window handles and HWNDs.
#pragma once

#include <windows.h>

#include "ui/types.h"

namespace ui::win32 {

inline constexpr const char* kFormClass = "TZavirokForm";
inline constexpr const char* kTimerClass = "TZavirokTimers";
// The property that marks a window as one of this backend's forms.
inline constexpr const char* kBackendProperty = "Zavirok.Backend";

inline HWND hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle handle(HWND window) { return reinterpret_cast<WindowHandle>(window); }

}  // namespace ui::win32
