/*
 * Wraps the Win32 calls the end-to-end tests use to wait, read screen pixels, send input and query
 * the cursor, monitors and display mode. Waiting rests on one pair: wait_until tests its condition
 * and spends the time between tests in pump_messages_for, so windows of this thread keep
 * answering. Input is built as INPUT records that pass one at a time through send, with pointer
 * positions scaled by normalised. Nothing is kept between calls, and a failed capture or input
 * throws std::runtime_error.
 */
#include "desktop.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace zavirok::e2e {

namespace {

// A DC from GetDC goes back with ReleaseDC, while one from CreateCompatibleDC is destroyed with
// DeleteDC, so the two need different deleters.
struct ScreenDcRelease {
  void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
struct DcDelete {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct GdiObjectDelete {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcRelease>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDelete>;
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDelete>;

// Keeps a bitmap selected into a memory DC for one scope, and puts the old one back.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~Selection() { SelectObject(dc_, old_); }
  // A copy would put the old object back a second time.
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC dc_;       // not owned
  HGDIOBJ old_;  // not owned
};

// SendInput returns how many events it inserted, so anything but 1 means the event did not get in.
void send(INPUT input) {
  if (SendInput(1, &input, sizeof(INPUT)) != 1) throw std::runtime_error("SendInput failed");
}

// SendInput's absolute coordinates run from 0 to 65536 across the screen; the system maps them back
// with (value * width) >> 16, so rounding up lands on the wanted pixel.
LONG normalised(int pixel, int extent) {
  // With extent 800, pixel 1 gives (65536 + 799) / 800 = 82, and 82 * 800 >> 16 is 1; rounding
  // down would give 81, which maps back to pixel 0. The product is formed in long long because a
  // 32-bit one overflows from pixel 32768 on.
  return static_cast<LONG>((static_cast<long long>(pixel) * 65536 + extent - 1) / extent);
}

}  // namespace

void pump_messages_for(Milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  for (;;) {
    MSG message;
    // The queue is emptied before the clock is read, so even a duration of zero handles what is
    // already waiting. PeekMessageA also delivers messages sent from other threads, which is what
    // lets their calls into windows of this thread return.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return;
    const auto left = std::chrono::duration_cast<Milliseconds>(end - now).count();
    // Sleeps until a message arrives, but at most 10 ms and not past the end: with 25 ms left it
    // waits up to 10, with 4 left up to 4.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left < 10 ? left : 10), QS_ALLINPUT);
  }
}

bool wait_until(const std::function<bool()>& condition, Milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The condition is tested before the deadline, so it runs at least once even with a zero
    // timeout, and one that comes true during the last pause still counts.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    pump_messages_for(Milliseconds(10));
  }
}

std::uint32_t ScreenPixels::rgb_at(int x, int y) const {
  // Screen coordinates are made relative to the captured area, so (x, y) must lie inside it. For
  // an area at (140, 120) that is 550 wide, pixel (141, 121) starts at byte (1 * 550 + 1) * 3 =
  // 1653.
  const std::size_t at =
      (static_cast<std::size_t>(y - top) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x - left)) * 3;
  return static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 1]) << 8 | bytes[at];
}

ScreenPixels capture_screen(const RECT& area) {
  ScreenPixels pixels;
  pixels.left = area.left;
  pixels.top = area.top;
  pixels.width = area.right - area.left;
  pixels.height = area.bottom - area.top;

  ScreenDc screen(GetDC(nullptr));
  MemoryDc memory(CreateCompatibleDC(screen.get()));
  if (!screen || !memory) throw std::runtime_error("no device context for the screen");

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = pixels.width;
  info.bmiHeader.biHeight = -pixels.height;  // rows top first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The bitmap owns the memory that bits points to, so the rows have to be copied out before it
  // goes out of scope.
  GdiObject bitmap(CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) throw std::runtime_error("CreateDIBSection failed");
  {
    // The inner scope deselects the bitmap before its deleter runs, since GDI does not delete a
    // bitmap that is still selected into a DC.
    Selection selection(memory.get(), bitmap.get());
    if (!BitBlt(memory.get(), 0, 0, pixels.width, pixels.height, screen.get(), area.left, area.top, SRCCOPY))
      throw std::runtime_error("BitBlt from the screen failed");
    // GDI may batch drawing calls; the flush makes sure the copy is finished before the bits are
    // read directly.
    GdiFlush();
  }

  const std::size_t row_bytes = static_cast<std::size_t>(pixels.width) * 3;
  // DIB rows are padded to a multiple of 4 bytes. A width of 550 gives 1650 bytes of pixels and a
  // stride of 1652, so the loop below leaves out 2 bytes per row.
  const std::size_t stride = (row_bytes + 3) & ~static_cast<std::size_t>(3);
  pixels.bytes.resize(row_bytes * static_cast<std::size_t>(pixels.height));
  const auto* source = static_cast<const std::uint8_t*>(bits);
  for (int row = 0; row < pixels.height; ++row) {
    const auto* from = source + stride * static_cast<std::size_t>(row);
    std::copy(from, from + row_bytes, pixels.bytes.begin() + static_cast<std::ptrdiff_t>(row_bytes) * row);
  }
  return pixels;
}

namespace {

struct MonitorSearch {
  std::vector<Monitor> found;
  bool failed = false;
};

BOOL CALLBACK collect_monitor(HMONITOR handle, HDC, LPRECT, LPARAM parameter) {
  auto& search = *reinterpret_cast<MonitorSearch*>(parameter);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(handle, &info)) {
    // Returning FALSE stops the enumeration, and the flag makes monitors() throw rather than
    // return a partial list.
    search.failed = true;
    return FALSE;
  }
  search.found.push_back({info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

}  // namespace

std::vector<Monitor> monitors() {
  MonitorSearch search;
  if (!EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&search)) || search.failed)
    throw std::runtime_error("the monitors cannot be listed");
  return search.found;
}

RECT screen_rect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void move_mouse_to(int x, int y, ULONG_PTR mark) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = normalised(x, GetSystemMetrics(SM_CXSCREEN));
  input.mi.dy = normalised(y, GetSystemMetrics(SM_CYSCREEN));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input.mi.dwExtraInfo = mark;
  send(input);
}

void move_mouse_on_desktop(int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // The virtual desktop can start at negative coordinates, so its origin is subtracted first. If
  // it starts at x = -800, a target of x = -700 becomes 100 before scaling.
  input.mi.dx = normalised(x - GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN));
  input.mi.dy = normalised(y - GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  send(input);
}

void click(DWORD down_flag, DWORD up_flag) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // The side buttons say in mouseData which of them it is.
  input.mi.mouseData = (down_flag & MOUSEEVENTF_XDOWN) != 0 ? XBUTTON1 : 0;
  input.mi.dwFlags = down_flag;
  send(input);
  // The record is reused with mouseData unchanged, so the release names the same side button as
  // the press.
  input.mi.dwFlags = up_flag;
  send(input);
}

void press_key(WORD virtual_key) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtual_key;
  send(input);
  input.ki.dwFlags = KEYEVENTF_KEYUP;
  send(input);
}

POINT cursor_position() {
  POINT point{};
  GetCursorPos(&point);
  return point;
}

std::vector<MOUSEMOVEPOINT> pointer_history_from(POINT at) {
  MOUSEMOVEPOINT from{};
  from.x = at.x;
  from.y = at.y;
  // GetMouseMovePointsEx hands out at most 64 points per call.
  std::vector<MOUSEMOVEPOINT> points(64);
  const int count =
      GetMouseMovePointsEx(sizeof from, &from, points.data(), static_cast<int>(points.size()), GMMP_USE_DISPLAY_POINTS);
  // The call returns -1 on failure, for instance when the place is not in the history; that
  // becomes an empty list.
  points.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  return points;
}

bool cursor_showing() {
  CURSORINFO info{};
  info.cbSize = sizeof info;
  if (!GetCursorInfo(&info)) throw std::runtime_error("GetCursorInfo failed");
  return (info.flags & CURSOR_SHOWING) != 0;
}

DisplayMode current_display_mode() {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode))
    throw std::runtime_error("EnumDisplaySettingsA failed");
  return DisplayMode{mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel};
}

std::string describe(const DisplayMode& mode) {
  return std::to_string(mode.width) + " x " + std::to_string(mode.height) + " x " + std::to_string(mode.bits);
}

// Without a mode, Windows returns to the one stored in the registry, which undoes a temporary
// change.
void restore_display_mode() { ChangeDisplaySettingsA(nullptr, 0); }

}  // namespace zavirok::e2e
