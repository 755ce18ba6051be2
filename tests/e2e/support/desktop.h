// What an end-to-end test needs of the Windows desktop that the saver runs on: waiting while this
// process keeps answering its messages, screen pixels, real input, the cursor, the display mode.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zavirok::e2e {

using Milliseconds = std::chrono::milliseconds;

// Handles this thread's messages (the stand-in taskbar lives on it, and another process's
// ShowWindow on it waits until this thread answers) for the given time.
void pump_messages_for(Milliseconds duration);

// Polls the condition every 10 ms, handling messages in between, until it holds or the time is up.
// Returns whether it held.
bool wait_until(const std::function<bool()>& condition, Milliseconds timeout);

// Screen pixels, 3 bytes each in the order blue, green, red, rows top first, no padding.
struct ScreenPixels {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;

  std::uint32_t rgb_at(int x, int y) const;  // 0xRRGGBB of the pixel at screen (x, y)
};
ScreenPixels capture_screen(const RECT& area);
RECT screen_rect();  // (0, 0, SM_CXSCREEN, SM_CYSCREEN)

struct Monitor {
  RECT rect{};
  bool primary = false;
  bool operator==(const Monitor& other) const { return EqualRect(&rect, &other.rect) && primary == other.primary; }
};
std::vector<Monitor> monitors();  // EnumDisplayMonitors, in the system's order

// Real input through SendInput, as a user would give it.
// Absolute, in screen pixels; the system keeps `mark` with the move in its pointer history.
void move_mouse_to(int x, int y, ULONG_PTR mark = 0);
// Absolute, in pixels of the whole desktop (SendInput's virtual-desk mode): onto any monitor.
void move_mouse_on_desktop(int x, int y);
void click(DWORD down_flag, DWORD up_flag);  // e.g. MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP

// A mouse button as click() presses and releases it, and the four that end the saver.
struct MouseButtonCase {
  const char* name;
  DWORD down;
  DWORD up;
};
inline constexpr MouseButtonCase kMouseButtons[] = {
    {"left", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
    {"right", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP},
    {"middle", MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP},
    {"side", MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP},
};
void press_key(WORD virtual_key);
POINT cursor_position();
// The system's pointer history (GetMouseMovePointsEx), newest first, from the latest entry at the
// given place back; empty when the place is not in it.
std::vector<MOUSEMOVEPOINT> pointer_history_from(POINT at);

// Whether the cursor is shown, as GetCursorInfo reports it to this process.
bool cursor_showing();

struct DisplayMode {
  DWORD width = 0;
  DWORD height = 0;
  DWORD bits = 0;
  bool operator==(const DisplayMode&) const = default;
};
DisplayMode current_display_mode();  // EnumDisplaySettingsA with ENUM_CURRENT_SETTINGS
std::string describe(const DisplayMode& mode);
void restore_display_mode();  // ChangeDisplaySettingsA(NULL, 0)

}  // namespace zavirok::e2e
