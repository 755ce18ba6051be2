// Window services: the program's own windows, their input and painting, timers, the message loop.
#pragma once

#include <memory>
#include <string>

#include "ui/backend_surface.h"
#include "ui/types.h"

namespace ui {

enum class BorderStyle { none, single };
enum class WindowState { normal, maximized };

// What a maximized window covers: the work area, as the system maximizes windows (the taskbar stays
// in sight), or the whole monitor, the taskbar's area included.
enum class MaximizedArea { work_area, whole_monitor };

struct WindowStyle {
  BorderStyle border = BorderStyle::single;
  bool system_menu = true;
  bool minimize_box = true;
  bool maximize_box = false;
  bool topmost = false;
  std::string caption;
  MaximizedArea maximized_area = MaximizedArea::work_area;
  friend bool operator==(const WindowStyle&, const WindowStyle&) = default;
};

// Virtual-key codes of the keys the form library itself looks at.
constexpr int kVkTab = 0x09;
constexpr int kVkReturn = 0x0D;
constexpr int kVkEscape = 0x1B;
constexpr int kVkPrior = 0x21;
constexpr int kVkNext = 0x22;
constexpr int kVkEnd = 0x23;
constexpr int kVkHome = 0x24;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kVkF4 = 0x73;

// What one of the program's windows reports. Each call is one OS message turned into an event.
class WindowSink {
 public:
  virtual ~WindowSink() = default;
  // The window's client area needs painting; `update` is the part that does.
  virtual void paint_event(Surface& surface, const Rect& update) = 0;
  virtual void mouse_down_event(MouseButton button, Point client) = 0;
  virtual void mouse_up_event(MouseButton button, Point client) = 0;
  virtual void mouse_move_event(Point client) = 0;
  // A key went down while the window itself had the keyboard focus (system keys included).
  virtual void key_down_event(int key) = 0;
  // The user asked the window to close: close box, system menu Close, Alt+F4.
  virtual void close_request_event() = 0;
  // The window lost the mouse capture to someone else.
  virtual void capture_lost_event() = 0;
  // The window was moved or sized; `outer` is its frame rectangle in screen coordinates.
  virtual void move_event(const Rect& outer) = 0;
  // The window stopped being the active window; `activated` is the one that became active (0
  // when it belongs to no program window). Its child windows still hold the keyboard focus they
  // had.
  virtual void deactivate_event(WindowHandle activated) = 0;
  // The window itself got the keyboard focus, as the system gives it to a window it activates.
  virtual void focus_in_event() = 0;
  // The display changed: its mode, or monitors were added, removed, moved or resized. Every
  // top-level window of the program hears of it, hidden ones too.
  virtual void display_change_event() = 0;
};

class TimerSink {
 public:
  virtual ~TimerSink() = default;
  virtual void timer_event() = 0;
};

// The message loop asks the form library to do its idle work whenever the queue runs empty.
class IdleSink {
 public:
  virtual ~IdleSink() = default;
  virtual void idle_event() = 0;
};

class WindowServices {
 public:
  virtual ~WindowServices() = default;

  // A top-level window of the program, created hidden.
  virtual WindowHandle create_window(const WindowStyle& style, WindowSink& sink) = 0;
  virtual void destroy_window(WindowHandle window) = 0;
  virtual void set_style(WindowHandle window, const WindowStyle& style) = 0;
  // Places the window with its frame's top-left at `position` and a client area of `client`.
  virtual void set_bounds(WindowHandle window, Point position, Size client) = 0;
  virtual Point client_to_screen(WindowHandle window, Point client) = 0;
  virtual Point screen_to_client(WindowHandle window, Point screen) = 0;
  virtual void show(WindowHandle window, WindowState state) = 0;
  virtual void hide(WindowHandle window) = 0;
  virtual bool is_visible(WindowHandle window) = 0;
  // The program's own window under a screen point, or 0.
  virtual WindowHandle window_at(Point screen) = 0;

  virtual void invalidate(WindowHandle window, const Rect& client_area) = 0;
  // The client area as a surface for drawing outside a paint.
  virtual std::unique_ptr<Surface> client_surface(WindowHandle window) = 0;
  virtual void set_capture(WindowHandle window) = 0;
  virtual void release_capture() = 0;

  virtual Handle start_timer(unsigned milliseconds, TimerSink& sink) = 0;
  virtual void stop_timer(Handle timer) = 0;

  // Dispatches messages until quit(); calls idle.idle_event() each time the queue runs empty.
  virtual void run_loop(IdleSink& idle) = 0;
  // Dispatches every message that is pending now, then returns.
  virtual void pump() = 0;
  virtual void quit() = 0;
  virtual bool quit_requested() = 0;

  virtual std::unique_ptr<BitmapStorage> create_bitmap(Size size) = 0;
  // GetSysColor: the RGB value of a system colour index.
  virtual Color system_color(int index) = 0;
};

}  // namespace ui
