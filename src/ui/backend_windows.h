// Window services: the program's own windows, their input and painting, timers, the message loop.
#pragma once

#include <memory>
#include <optional>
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

// What one of the program's top-level windows reports: the backend contract's events.
//
// Both backends give each event the same meaning and send it at the same moments. An event comes
// either from the message loop (run_loop, pump), one message at a time, or during one of the
// WindowServices or ControlServices calls named below; never at any other time, and never after
// destroy_window. A window made by create_window is "the program's window"; every other window
// (another program's, a message box, a child control) is "foreign".
class WindowSink {
 public:
  virtual ~WindowSink() = default;
  // The window's client area needs painting; `update` is the part that does. From the loop only,
  // for a visible window with an invalid part: after show, a change of its client size, or
  // invalidate.
  virtual void paint_event(Surface& surface, const Rect& update) = 0;
  // Mouse input in client coordinates, from the loop, to the window that holds the capture, else
  // to the window under the pointer when no child control there takes it. A press activates the
  // window first.
  virtual void mouse_down_event(MouseButton button, Point client) = 0;
  virtual void mouse_up_event(MouseButton button, Point client) = 0;
  virtual void mouse_move_event(Point client) = 0;
  // A key went down while the window itself had the keyboard focus (system keys included), from
  // the loop. Keys that go to a child control with the focus never come here: the child takes
  // them, and Tab, Enter and Escape are the dialog manager's (see DialogKeys).
  virtual void key_down_event(int key) = 0;
  // The user asked the window to close: close box, system menu Close, Alt+F4. From the loop.
  virtual void close_request_event() = 0;
  // The window lost the mouse capture: during release_capture, during set_capture of another
  // window, or from the loop when a foreign window takes it.
  virtual void capture_lost_event() = 0;
  // The window's place changed or may have: `outer` is its frame rectangle in screen
  // coordinates as the program sees it; while a hidden window's move waits, the frame that move
  // gives it (see WindowChanges). During set_bounds of a shown window, the moves that set_style,
  // show or the conversions make, and from the loop when the user moves the window.
  virtual void move_event(const Rect& outer) = 0;
  // The window stopped being the active window. `activated` is the program's window that became
  // active, never this one; 0 when a foreign window, or none, did. During show or hide of a window
  // and during a press on another window, or from the loop when the user activates another
  // window. The window's children still hold the keyboard focus they had.
  virtual void deactivate_event(WindowHandle activated) = 0;
  // The window itself got the keyboard focus, as the system gives it to a window it activates:
  // during show, or when the user activates it.
  virtual void focus_in_event() = 0;
  // The display changed: its mode, or monitors were added, removed, moved or resized. Every
  // top-level window of the program hears of it, hidden ones too: during a
  // change_display_settings that changes the mode, or from the loop after the user's change.
  virtual void display_change_event() = 0;
  // The window's DPI changed to `dpi`: it was moved to a monitor of another DPI, or its monitor's
  // scaling was changed. `suggested` is the frame, in screen coordinates, that the system proposes
  // for it at the new DPI; the window stays where it is until the program places it. From the loop,
  // or, on a system whose monitors differ in DPI, during set_bounds or show of a window whose move
  // takes it onto a monitor of another DPI.
  virtual void dpi_change_event(int dpi, const Rect& suggested) = 0;
};

class TimerSink {
 public:
  virtual ~TimerSink() = default;
  virtual void timer_event() = 0;
};

// The message loop asks the form library to do its idle work once the queue is drained, and only
// when there is any: a program with no idle work waits for its next message in one call.
class IdleSink {
 public:
  virtual ~IdleSink() = default;
  // Whether idle_event could change anything now.
  virtual bool has_idle_work() const = 0;
  virtual void idle_event() = 0;
};

// The backend contract's calls on the program's windows: what each leaves the system in.
class WindowServices {
 public:
  virtual ~WindowServices() = default;

  // A top-level window of the program, created hidden, with the style. With a frame (screen
  // coordinates) it is made there, as set_bounds would place it, with nothing left to wait;
  // without one it lies at no place the program relies on, and the program places it before it
  // shows it. No event comes during the call.
  virtual WindowHandle create_window(const WindowStyle& style, WindowSink& sink, const std::optional<Rect>& frame) = 0;
  // The window is gone, with its children; no event of it comes during the call or after.
  virtual void destroy_window(WindowHandle window) = 0;
  // The window has the style; whether it is shown, maximized or disabled stays as it was. Its
  // frame keeps its place. A hidden window that is not maximized gets only what differs from the
  // last request (see WindowChanges); a change of the frame or of the topmost band sends
  // move_event.
  virtual void set_style(WindowHandle window, const WindowStyle& style) = 0;
  // Places the window with its frame's top-left at `position` and a client area of `client`, the
  // frame as the window's style gives it. A shown or maximized window moves at once and hears
  // move_event. A hidden one's move waits, the last one winning, until show or a conversion of
  // coordinates makes it.
  virtual void set_bounds(WindowHandle window, Point position, Size client) = 0;
  // Between the window's client coordinates and the screen's, where the window stands once the
  // move that waits, if any, is made.
  virtual Point client_to_screen(WindowHandle window, Point client) = 0;
  virtual Point screen_to_client(WindowHandle window, Point screen) = 0;
  // Makes the move that waits, shows the window normal or maximized (over the area its style
  // names), on top of its band, and activates it: the window that was active hears
  // deactivate_event, then this one focus_in_event. Its paint comes from the loop.
  virtual void show(WindowHandle window, WindowState state) = 0;
  // Hides the window. When it was the active window, the system activates the topmost visible
  // window left, or none, and the window hears deactivate_event naming it.
  virtual void hide(WindowHandle window) = 0;
  // Whether the window is shown; asks the system nothing that changes it.
  virtual bool is_visible(WindowHandle window) = 0;
  // The program's own window under a screen point, or 0 when a foreign window or none is there.
  virtual WindowHandle window_at(Point screen) = 0;

  // Marks part of the client area (clipped to it) for a paint_event from the loop.
  virtual void invalidate(WindowHandle window, const Rect& client_area) = 0;
  // The client area as a surface for drawing outside a paint: what is drawn shows at once.
  virtual std::unique_ptr<Surface> client_surface(WindowHandle window) = 0;
  // The window gets all mouse input until release_capture or another window's capture; the window
  // that had the capture hears capture_lost_event during the call.
  virtual void set_capture(WindowHandle window) = 0;
  virtual void release_capture() = 0;

  // A timer whose sink hears timer_event from the loop every `milliseconds`, never during a call;
  // none after stop_timer.
  virtual Handle start_timer(unsigned milliseconds, TimerSink& sink) = 0;
  virtual void stop_timer(Handle timer) = 0;

  // Dispatches messages until quit(). When the loop starts and after each message it dispatches,
  // if idle.has_idle_work(), it looks whether another message waits, and if none does it calls
  // idle.idle_event(); then it waits for the next message. With no idle work it only waits.
  virtual void run_loop(IdleSink& idle) = 0;
  // Dispatches every message that is pending now, then returns.
  virtual void pump() = 0;
  // Ends run_loop once the message in hand is handled, without a WM_QUIT left in the queue.
  virtual void quit() = 0;
  virtual bool quit_requested() = 0;

  virtual std::unique_ptr<BitmapStorage> create_bitmap(Size size) = 0;
  // GetSysColor: the RGB value of a system colour index.
  virtual Color system_color(int index) = 0;
};

}  // namespace ui
