// System services: process, kernel objects, display, cursor, foreign windows, message boxes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend_surface.h"
#include "ui/types.h"

namespace ui {

// The ANSI display-mode record (DEVMODEA) reduced to the members the program fills; every other
// member of the real record is zero.
struct DisplayModeRecord {
  std::uint16_t size = 156;
  std::uint32_t fields = 0;
  std::uint32_t bits_per_pixel = 0;
  std::uint32_t pixels_width = 0;
  std::uint32_t pixels_height = 0;
  friend bool operator==(const DisplayModeRecord&, const DisplayModeRecord&) = default;
};

// One monitor of the desktop: its rectangle in screen coordinates, and whether it is the primary
// one. The primary's top-left corner is 0,0; the others lie anywhere around it, left of or above
// it at negative coordinates.
struct Monitor {
  Rect bounds;
  bool primary = false;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

constexpr std::uint32_t kDmBitsPerPel = 0x40000;
constexpr std::uint32_t kDmPelsWidth = 0x80000;
constexpr std::uint32_t kDmPelsHeight = 0x100000;
constexpr std::uint32_t kCdsTest = 2;
constexpr std::uint32_t kCdsFullscreen = 4;
constexpr long kDispChangeSuccessful = 0;
constexpr long kDispChangeBadMode = -2;

constexpr int kSwHide = 0;
constexpr int kSwShowNormal = 1;

constexpr std::uint32_t kErrorAlreadyExists = 183;

enum class WaitResult { signalled, timeout, abandoned, failed };

struct CreatedObject {
  Handle handle = 0;             // 0 when creation failed
  std::uint32_t last_error = 0;  // GetLastError right after the creation
};

class SystemServices {
 public:
  virtual ~SystemServices() = default;

  // Process.
  virtual std::string command_line() = 0;      // the whole line, the program's own name first
  virtual std::string module_file_name() = 0;  // full path of the executable
  virtual void sleep(unsigned milliseconds) = 0;

  // Kernel objects.
  virtual CreatedObject create_semaphore(std::string_view name, long initial, long maximum) = 0;
  virtual CreatedObject create_event(std::string_view name, bool manual_reset, bool signalled) = 0;
  virtual WaitResult wait(Handle object, unsigned milliseconds) = 0;
  virtual void close_handle(Handle object) = 0;

  // Display, screen and cursor.
  virtual long change_display_settings(const DisplayModeRecord* mode, std::uint32_t flags) = 0;
  virtual Size screen_size() = 0;  // GetSystemMetrics SM_CXSCREEN, SM_CYSCREEN
  virtual int show_cursor(bool show) = 0;
  virtual Point cursor_pos() = 0;
  // Every monitor of the desktop, in the system's order (EnumDisplayMonitors with GetMonitorInfo
  // for each); none when the system cannot list them.
  virtual std::optional<std::vector<Monitor>> monitors() = 0;
  // The dots per inch of the monitor that holds the screen point, or of the one nearest to it: 96
  // at 100 % display scaling. Where the system keeps no DPI per monitor, the system's DPI.
  virtual int monitor_dpi(Point screen) = 0;

  // Windows of other programs.
  virtual WindowHandle find_window(std::string_view class_name) = 0;
  // ShowWindow's command for a window of another program. It takes effect when that program
  // handles it; the call does not wait for that (the simulated desktop's programs handle it at once).
  virtual bool show_window(WindowHandle window, int command) = 0;
  virtual bool is_window_visible(WindowHandle window) = 0;
  virtual bool is_window(WindowHandle window) = 0;
  // The device context of a window, as a surface; released when the surface is destroyed. None
  // when the system gives no device context (the window is gone).
  virtual std::unique_ptr<Surface> window_dc(WindowHandle window) = 0;

  // A modal message box: the text, one OK button, captioned; returns when it is dismissed.
  enum class BoxKind { plain, error };
  virtual void message_box(std::string_view text, std::string_view caption, BoxKind kind) = 0;
};

}  // namespace ui
