// The Win32 backend: the form library's calls turned into Win32, GDI and comctl32 calls, and
// window messages turned into form-library events.
#pragma once

#include <windows.h>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ui/backend.h"
#include "ui/win32/dpi.h"
#include "ui/win32/win32_controls.h"
#include "ui/win32/win32_registry.h"
#include "ui/window_changes.h"

namespace ui::win32 {

// The pixels of a bitmap as a top-down 24-bit DIB section, selected into a memory DC of its own
// so that one BitBlt copies it to a window.
class DibStorage final : public BitmapStorage {
 public:
  explicit DibStorage(Size size);
  ~DibStorage() override;
  DibStorage(const DibStorage&) = delete;
  DibStorage& operator=(const DibStorage&) = delete;

  Size size() const override { return size_; }
  std::uint8_t* row(int y) override { return bits_ + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* row(int y) const override { return bits_ + static_cast<std::size_t>(y) * stride_; }
  HDC dc() const { return dc_; }

 private:
  Size size_;
  std::size_t stride_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  HDC dc_ = nullptr;
  std::uint8_t* bits_ = nullptr;
};

class Fonts;

// A device context as a surface; releases it (ReleaseDC) when destroyed if it was got with GetDC.
class DcSurface final : public Surface {
 public:
  DcSurface(Fonts& fonts, HWND window, HDC dc, bool release);
  ~DcSurface() override;
  DcSurface(const DcSurface&) = delete;
  DcSurface& operator=(const DcSurface&) = delete;

  Size size() const override;
  void fill_rect(const Rect& r, Color rgb) override;
  Color get_pixel(Point p) override;
  void set_pixel(Point p, Color rgb) override;
  void draw_text(Point at, std::string_view text, const FontSpec& font, Color background, const Rect& clip) override;
  Size text_extent(std::string_view text, const FontSpec& font) override;
  void draw_bitmap(Point at, const BitmapStorage& bitmap) override;

 private:
  Fonts& fonts_;
  HWND window_;
  HDC dc_;
  bool release_;
};

// GDI fonts made once per description and kept for the life of the backend.
class Fonts {
 public:
  Fonts() = default;
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  HFONT get(const FontSpec& font);

 private:
  std::map<std::pair<std::string, int>, HFONT> fonts_;
};

class Win32Backend final : public Backend, private SystemServices, private WindowServices {
 public:
  explicit Win32Backend(HINSTANCE instance);
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  SystemServices& system() override { return *this; }
  WindowServices& windows() override { return *this; }
  RegistryServices& registry() override { return registry_; }
  ControlServices& controls() override { return *controls_; }

  HINSTANCE instance() const { return instance_; }

 private:
  // SystemServices
  std::string command_line() override;
  std::string module_file_name() override;
  void sleep(unsigned milliseconds) override;
  CreatedObject create_semaphore(std::string_view name, long initial, long maximum) override;
  CreatedObject create_event(std::string_view name, bool manual_reset, bool signalled) override;
  WaitResult wait(Handle object, unsigned milliseconds) override;
  void close_handle(Handle object) override;
  long change_display_settings(const DisplayModeRecord* mode, std::uint32_t flags) override;
  Size screen_size() override;
  int show_cursor(bool show) override;
  Point cursor_pos() override;
  std::optional<std::vector<Monitor>> monitors() override;
  int monitor_dpi(Point screen) override;
  WindowHandle find_window(std::string_view class_name) override;
  bool show_window(WindowHandle window, int command) override;
  bool is_window_visible(WindowHandle window) override;
  bool is_window(WindowHandle window) override;
  std::unique_ptr<Surface> window_dc(WindowHandle window) override;
  void message_box(std::string_view text, std::string_view caption, BoxKind kind) override;

  // WindowServices
  WindowHandle create_window(const WindowStyle& style, WindowSink& sink, const std::optional<Rect>& frame) override;
  void destroy_window(WindowHandle window) override;
  void set_style(WindowHandle window, const WindowStyle& style) override;
  void set_bounds(WindowHandle window, Point position, Size client) override;
  Point client_to_screen(WindowHandle window, Point client) override;
  Point screen_to_client(WindowHandle window, Point screen) override;
  void show(WindowHandle window, WindowState state) override;
  void hide(WindowHandle window) override;
  bool is_visible(WindowHandle window) override;
  WindowHandle window_at(Point screen) override;
  void invalidate(WindowHandle window, const Rect& client_area) override;
  std::unique_ptr<Surface> client_surface(WindowHandle window) override;
  void set_capture(WindowHandle window) override;
  void release_capture() override;
  Handle start_timer(unsigned milliseconds, TimerSink& sink) override;
  void stop_timer(Handle timer) override;
  void run_loop(IdleSink& idle) override;
  void pump() override;
  void quit() override;
  bool quit_requested() override { return quit_; }
  std::unique_ptr<BitmapStorage> create_bitmap(Size size) override;
  Color system_color(int index) override;

  // What the backend keeps of one of the program's windows; the window's user data points to it:
  // its sink, and which of its changes reach the system when (the style last asked for, the move
  // that waits while it is hidden).
  struct FormWindow {
    WindowSink* sink = nullptr;  // not owned
    WindowChanges changes;
  };
  FormWindow* form_of(HWND window);  // null for a window that is not one of the forms'
  // The window is hidden, neither minimized nor maximized: its changes may wait.
  static bool hidden(HWND window);
  // Makes the move a hidden form's window was still to make, if any.
  void place(HWND window);

  static LRESULT CALLBACK form_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK timer_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT form_message(HWND window, const FormWindow& form, UINT message, WPARAM wparam, LPARAM lparam);
  void dispatch(MSG& message);
  void rethrow_pending();
  // Runs a form-library handler inside a window procedure: an exception must not cross the
  // system's frames, so it is kept and thrown again once DispatchMessage has returned.
  template <class Handler>
  void guarded(Handler&& handler) {
    try {
      handler();
    } catch (...) {
      if (!pending_) pending_ = std::current_exception();
    }
  }

  HINSTANCE instance_;
  Win32Registry registry_;
  Fonts fonts_;
  DpiFunctions dpi_;
  HWND timer_window_ = nullptr;
  std::map<HWND, std::unique_ptr<FormWindow>> forms_;  // the forms' windows
  std::map<UINT_PTR, TimerSink*> timers_;              // sinks not owned
  UINT_PTR next_timer_ = 1;
  bool quit_ = false;
  std::exception_ptr pending_;
  std::unique_ptr<Win32Controls> controls_;  // after fonts_: its children use them
};

}  // namespace ui::win32
