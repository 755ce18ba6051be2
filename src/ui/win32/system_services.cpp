// The Win32 backend's system services: the command line, kernel objects, the display, the cursor,
// other programs' windows and message boxes.
#include <string>
#include <vector>

#include "ui/win32/backend.h"
#include "ui/win32/window_names.h"

namespace ui::win32 {

namespace {

// What EnumDisplayMonitors hands its callback: the monitors so far, and whether one of them could
// not be read.
struct MonitorSearch {
  std::vector<Monitor> found;
  // Tells a monitor that couldn't be read from a search that found none.
  bool failed = false;
};

BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM parameter) {
  auto& search = *reinterpret_cast<MonitorSearch*>(parameter);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(monitor, &info)) {
    search.failed = true;
    // FALSE ends the enumeration at once; monitors() then drops what was found so far.
    return FALSE;
  }
  const RECT& r = info.rcMonitor;
  // The rectangle is in virtual-screen coordinates, so a monitor to the left of the primary one
  // has a negative left edge.
  search.found.push_back({{r.left, r.top, r.right, r.bottom}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

}  // namespace

std::string Win32Backend::command_line() { return GetCommandLineA(); }

std::string Win32Backend::module_file_name() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // The length leaves out the terminator and is 0 when the call fails, which gives an empty
  // string.
  return std::string(path, length);
}

void Win32Backend::sleep(unsigned milliseconds) { Sleep(milliseconds); }

CreatedObject Win32Backend::create_semaphore(std::string_view name, long initial, long maximum) {
  const std::string text(name);
  HANDLE semaphore = CreateSemaphoreA(nullptr, initial, maximum, text.c_str());
  // The error code matters on success too: when the name is taken, the handle opens the existing
  // semaphore, the counts passed are ignored and the code is ERROR_ALREADY_EXISTS. The braces
  // evaluate from left to right, and nothing may come between the creation and GetLastError that
  // could change the code.
  return {reinterpret_cast<Handle>(semaphore), GetLastError()};
}

CreatedObject Win32Backend::create_event(std::string_view name, bool manual_reset, bool signalled) {
  const std::string text(name);
  // As with semaphores, an existing event of that name is opened as it is: its reset mode and
  // state stay, and the code beside the handle tells the two cases apart.
  HANDLE event = CreateEventA(nullptr, manual_reset ? TRUE : FALSE, signalled ? TRUE : FALSE, text.c_str());
  return {reinterpret_cast<Handle>(event), GetLastError()};
}

WaitResult Win32Backend::wait(Handle object, unsigned milliseconds) {
  switch (WaitForSingleObject(reinterpret_cast<HANDLE>(object), milliseconds)) {
    case WAIT_OBJECT_0:
      return WaitResult::signalled;
    case WAIT_TIMEOUT:
      return WaitResult::timeout;
    // Windows reports this only for a mutex whose owning thread ended without releasing it.
    case WAIT_ABANDONED:
      return WaitResult::abandoned;
    default:
      return WaitResult::failed;
  }
}

void Win32Backend::close_handle(Handle object) { CloseHandle(reinterpret_cast<HANDLE>(object)); }

long Win32Backend::change_display_settings(const DisplayModeRecord* mode, std::uint32_t flags) {
  // Without a mode, the system goes back to the one stored in the registry.
  if (mode == nullptr) return ChangeDisplaySettingsA(nullptr, flags);
  DEVMODEA record{};
  static_assert(sizeof record == 156, "the ANSI display-mode record is 156 bytes");
  record.dmSize = mode->size;
  // The fields mask decides which of the members below the system reads; a size or depth whose bit
  // is not set there has no effect.
  record.dmFields = mode->fields;
  record.dmBitsPerPel = mode->bits_per_pixel;
  record.dmPelsWidth = mode->pixels_width;
  record.dmPelsHeight = mode->pixels_height;
  return ChangeDisplaySettingsA(&record, flags);
}

// These metrics cover the primary monitor only, not the whole virtual screen.
Size Win32Backend::screen_size() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// The system keeps a counter rather than a switch, and the new count is returned. The cursor shows
// while it is 0 or more: from 0, two hides give -2, and two shows are needed to bring it back.
int Win32Backend::show_cursor(bool show) { return ShowCursor(show ? TRUE : FALSE); }

Point Win32Backend::cursor_pos() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

// Gives the whole list or nothing: one unreadable monitor makes the result empty, so a caller
// never works with part of the monitors.
std::optional<std::vector<Monitor>> Win32Backend::monitors() {
  MonitorSearch search;
  if (!EnumDisplayMonitors(nullptr, nullptr, &collect_monitor, reinterpret_cast<LPARAM>(&search)) || search.failed) {
    return std::nullopt;
  }
  return std::move(search.found);
}

int Win32Backend::monitor_dpi(Point screen) { return dpi_.monitor_dpi(screen); }

WindowHandle Win32Backend::find_window(std::string_view class_name) {
  const std::string text(class_name);
  return handle(FindWindowA(text.c_str(), nullptr));
}

// ShowWindow on another program's window (the taskbar belongs to the shell) sends it the command and
// waits until that program has handled it; ShowWindowAsync gives it the same command and returns.
bool Win32Backend::show_window(WindowHandle window, int command) { return ShowWindowAsync(hwnd(window), command) != 0; }

bool Win32Backend::is_window_visible(WindowHandle window) { return IsWindowVisible(hwnd(window)) != 0; }

bool Win32Backend::is_window(WindowHandle window) { return IsWindow(hwnd(window)) != 0; }

std::unique_ptr<Surface> Win32Backend::window_dc(WindowHandle window) {
  HDC dc = GetDC(hwnd(window));
  if (dc == nullptr) return nullptr;
  // The `true` hands the context to the surface, which releases it in its destructor.
  return std::make_unique<DcSurface>(fonts_, hwnd(window), dc, true);
}

void Win32Backend::message_box(std::string_view text, std::string_view caption, BoxKind kind) {
  const std::string body(text);
  const std::string title(caption);
  UINT type = MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST;
  if (kind == BoxKind::error) type |= MB_ICONERROR;
  // The call returns when the box is closed. Until then the box runs a message loop of its own, so
  // timer ticks and paint messages still reach the window procedures, but without passing through
  // dispatch.
  MessageBoxA(nullptr, body.c_str(), title.c_str(), type);
}

}  // namespace ui::win32
