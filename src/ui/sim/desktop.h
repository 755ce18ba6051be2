// The simulated desktop: a backend that runs the program headless and deterministic.
//
// Time is virtual: it moves only when the message loop has nothing to do (to the next timer or
// scripted action) or the program sleeps. Input is scripted by the test. Every OS call the program
// makes is written to the journal. Nothing here blocks and nothing reads the real clock: a message
// loop that would wait forever throws Stalled instead.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/sim/journal.h"
#include "ui/sim/sim_controls.h"
#include "ui/sim/sim_registry.h"
#include "ui/window_changes.h"

namespace sim {

// A run that cannot go on: the loop would wait forever, or passed the time limit.
// Not a std::exception, so the program's own error handling never swallows it.
struct Stalled {
  std::string message;
};

// Ends a run that cannot go on: writes the reason to stderr, where a test's log shows it, and throws
// Stalled.
[[noreturn]] void stall(std::string message);

struct DisplayMode {
  int width = 1024;
  int height = 768;
  int bits = 32;
  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  ui::SystemServices::BoxKind kind;
};

// A window on the simulated desktop: one of the program's own, or a foreign one.
struct Window {
  ui::WindowHandle handle = 0;
  bool own = false;
  std::string class_name;
  ui::WindowStyle style;
  ui::Rect frame;           // screen coordinates
  ui::Size client;          // client area size
  ui::Point client_origin;  // screen position of client (0, 0)
  bool visible = false;
  bool exists = true;
  ui::WindowState state = ui::WindowState::normal;
  ui::WindowSink* sink = nullptr;  // not owned; own windows only
  // Which of the program's changes reach the window when; own windows only.
  ui::WindowChanges changes{ui::WindowStyle{}};
  std::vector<ui::Color> pixels;  // client area, row by row, $00BBGGRR
  ui::Rect invalid;
  int paint_count = 0;

  ui::Color pixel(ui::Point p) const;
};

class Desktop final : public ui::Backend, private ui::SystemServices, private ui::WindowServices {
 public:
  Desktop();
  ~Desktop() override;

  ui::SystemServices& system() override { return *this; }
  ui::WindowServices& windows() override { return *this; }
  ui::RegistryServices& registry() override { return registry_; }
  // The current user's registry, with what a test stores in it and makes fail.
  SimRegistry& sim_registry() { return registry_; }
  // The child controls of the program's windows, with what a test reads of them and does to them.
  SimControls& controls() override { return *controls_; }

  Journal& journal() { return journal_; }
  const Journal& journal() const { return journal_; }
  // Runs after every journal entry is written: a test's way to act at a given call.
  std::function<void(const std::string& entry)> on_call;

  // Virtual time in milliseconds since the desktop was made.
  std::uint64_t now() const { return now_; }
  // The message loop gives up (Stalled) when virtual time would pass this.
  void set_time_limit(std::uint64_t milliseconds) { time_limit_ = milliseconds; }

  // Process.
  void set_command_line(std::string line) { command_line_ = std::move(line); }
  void set_module_file_name(std::string path) { module_file_name_ = std::move(path); }

  // Display: the mode in force, the one stored in the settings, and the modes the system accepts.
  // The primary monitor takes the size of the mode in force.
  void set_display(DisplayMode current, std::vector<DisplayMode> accepted);
  DisplayMode display_mode() const { return current_mode_; }
  // The next display change raises an error with this text instead of answering.
  void fail_next_display_change(std::string error) { display_error_ = std::move(error); }
  // The monitors in the order the system lists them: at first the primary alone, the size of the
  // mode in force. A mode change resizes the primary, which stays at 0,0, and leaves the others
  // where and as large as they are, as Windows does.
  void set_monitors(std::vector<ui::Monitor> monitors) { monitors_ = std::move(monitors); }
  const std::vector<ui::Monitor>& monitor_table() const { return monitors_; }
  // The user rearranges the monitors (adds, removes, moves or resizes them): the table changes at
  // once and every window of the program hears of the display change in its turn among the
  // messages.
  void change_monitors(std::vector<ui::Monitor> monitors);
  // The dots per inch of a monitor, by its place in the table (96 until set): its display scaling
  // as the system is started with it.
  void set_monitor_dpi(std::size_t monitor, int dpi);
  int monitor_dpi_of(std::size_t monitor) const;
  // The user changes a monitor's scaling: its DPI changes at once, and every window of the program
  // whose frame's middle lies on it hears of the change in its turn among the messages, with the
  // frame the system suggests: the same top-left, its width and height scaled from the old DPI to
  // the new one.
  void change_monitor_dpi(std::size_t monitor, int dpi);
  // The user drags one of the program's windows so that its frame's top-left is at `top_left`: it
  // moves at once and hears of it. When its middle then lies on a monitor of another DPI than
  // before, the change follows in its turn among the messages, with the frame the system suggests:
  // the new top-left, the width and height scaled to the new DPI.
  void drag_window(ui::WindowHandle window, ui::Point top_left);
  // From here on the system cannot list the monitors.
  void fail_monitor_queries() { monitor_queries_fail_ = true; }
  int cursor_show_count() const { return cursor_count_; }
  void set_cursor_pos(ui::Point screen) { cursor_ = screen; }
  ui::Point cursor() const { return cursor_; }

  // Kernel objects held by another process.
  void hold_semaphore(const std::string& name);
  void hold_event(const std::string& name, bool signalled);
  // Semaphore creation fails altogether (no handle).
  void fail_semaphore_creation() { semaphore_fails_ = true; }
  int open_kernel_handles() const { return static_cast<int>(handles_.size()); }

  // The program's window creations from now on, counted from 1: the one with this number fails,
  // as CreateWindowExA does when the system is out of resources.
  void fail_window_creation(int number) { failing_creation_ = created_windows_ + number; }

  // Windows of other programs.
  ui::WindowHandle add_foreign_window(std::string class_name, ui::Rect frame, bool visible);
  void set_foreign_visible(ui::WindowHandle window, bool visible);
  void destroy_foreign_window(ui::WindowHandle window);
  ui::WindowHandle taskbar() const { return taskbar_; }
  void remove_taskbar();

  // Scripted actions at a virtual time: run by the loop once time reaches them.
  void at(std::uint64_t time, std::function<void()> action);
  void after(std::uint64_t delay, std::function<void()> action) { at(now_ + delay, std::move(action)); }

  // Input, posted at once (schedule it with at() for later). Points are screen coordinates.
  void move_mouse(ui::Point screen);
  void mouse_down(ui::MouseButton button);
  void mouse_up(ui::MouseButton button);
  void click(ui::Point screen, ui::MouseButton button = ui::MouseButton::left);
  void key_down(int key);
  // The user closes the window: close box, system menu Close, Alt+F4.
  void close_window(ui::WindowHandle window);
  // The user activates a window, one of the program's or a foreign one: the window that had the
  // focus hears which window took it.
  void activate_window(ui::WindowHandle window);

  // What the user has seen.
  const std::vector<MessageBoxRecord>& message_boxes() const { return boxes_; }
  std::function<void(const MessageBoxRecord&)> on_message_box;  // runs while the box is up
  std::vector<ui::WindowHandle> own_windows() const;
  const Window* window(ui::WindowHandle handle) const;
  // The active window, which has the keyboard focus itself or through one of its children; 0 for
  // none of the program's.
  ui::WindowHandle active_window() const { return focus_; }
  // The program's window under a screen point, or 0.
  ui::WindowHandle window_under(ui::Point screen) const;
  // The screen less the bottom band that a visible taskbar covers.
  ui::Rect work_area() const;
  int open_timers() const { return static_cast<int>(timers_.size()); }

 private:
  struct Input {
    enum class Kind { move, down, up, key, close, display_change, dpi_change } kind;
    ui::WindowHandle window = 0;
    ui::Point screen;
    ui::MouseButton button = ui::MouseButton::left;
    int key = 0;
  };
  // What a dpi_change input carries, in the order of those inputs in the queue.
  struct DpiChange {
    int dpi = 0;               // the window's new DPI
    ui::Rect suggested_frame;  // the frame the system proposes
  };
  struct TimerEntry {
    unsigned interval = 0;
    std::uint64_t due = 0;
    ui::TimerSink* sink = nullptr;
  };
  struct KernelObject {
    bool is_event = false;
    bool manual_reset = false;
    bool signalled = false;
    int references = 0;
  };
  class WindowSurface;

  // ui::SystemServices
  std::string command_line() override;
  std::string module_file_name() override;
  void sleep(unsigned milliseconds) override;
  ui::CreatedObject create_semaphore(std::string_view name, long initial, long maximum) override;
  ui::CreatedObject create_event(std::string_view name, bool manual_reset, bool signalled) override;
  ui::WaitResult wait(ui::Handle object, unsigned milliseconds) override;
  void close_handle(ui::Handle object) override;
  long change_display_settings(const ui::DisplayModeRecord* mode, std::uint32_t flags) override;
  ui::Size screen_size() override;
  int show_cursor(bool show) override;
  ui::Point cursor_pos() override;
  std::optional<std::vector<ui::Monitor>> monitors() override;
  int monitor_dpi(ui::Point screen) override;
  ui::WindowHandle find_window(std::string_view class_name) override;
  bool show_window(ui::WindowHandle window, int command) override;
  bool is_window_visible(ui::WindowHandle window) override;
  bool is_window(ui::WindowHandle window) override;
  std::unique_ptr<ui::Surface> window_dc(ui::WindowHandle window) override;
  void message_box(std::string_view text, std::string_view caption, BoxKind kind) override;

  // ui::WindowServices
  ui::WindowHandle create_window(const ui::WindowStyle& style, ui::WindowSink& sink,
                                 const std::optional<ui::Rect>& frame) override;
  void destroy_window(ui::WindowHandle window) override;
  void set_style(ui::WindowHandle window, const ui::WindowStyle& style) override;
  void set_bounds(ui::WindowHandle window, ui::Point position, ui::Size client) override;
  ui::Point client_to_screen(ui::WindowHandle window, ui::Point client) override;
  ui::Point screen_to_client(ui::WindowHandle window, ui::Point screen) override;
  void show(ui::WindowHandle window, ui::WindowState state) override;
  void hide(ui::WindowHandle window) override;
  bool is_visible(ui::WindowHandle window) override;
  ui::WindowHandle window_at(ui::Point screen) override;
  void invalidate(ui::WindowHandle window, const ui::Rect& client_area) override;
  std::unique_ptr<ui::Surface> client_surface(ui::WindowHandle window) override;
  void set_capture(ui::WindowHandle window) override;
  void release_capture() override;
  ui::Handle start_timer(unsigned milliseconds, ui::TimerSink& sink) override;
  void stop_timer(ui::Handle timer) override;
  void run_loop(ui::IdleSink& idle) override;
  void pump() override;
  void quit() override;
  bool quit_requested() override { return quit_; }
  std::unique_ptr<ui::BitmapStorage> create_bitmap(ui::Size size) override;
  ui::Color system_color(int index) override;

  void record(std::string entry);
  Window& own_window(ui::WindowHandle handle);
  Window* find(ui::WindowHandle handle);
  // Places the window's frame, its client area sized for its style, and tells the window.
  void layout(Window& window, const ui::Rect& frame);
  // The window is hidden, not maximized: its changes may wait. Its visibility is asked and
  // written as the Win32 backend asks it (IsWindowVisible).
  bool hidden(const Window& window);
  // Makes the move the window was still to make, if any.
  void place(Window& window);
  // SetWindowPos of an own window to a frame.
  void move(Window& window, const ui::Rect& frame);
  // Makes the window the active one: the window that was active hears it was deactivated, then the
  // new one gets the keyboard focus itself, none of its children.
  void activate(ui::WindowHandle window);
  void post(Input input);
  bool dispatch_next();
  // Whether dispatch_next would find something to do now: input, a paint, a due timer or action.
  bool message_waiting() const;
  bool run_due_actions();
  void deliver(const Input& input);
  // WM_DISPLAYCHANGE to every window of the program that exists when its turn comes.
  void send_display_change();
  ui::Monitor* primary_monitor();
  // The monitor's place in the table that holds the point, or else the nearest one; none without
  // monitors.
  std::optional<std::size_t> monitor_nearest(ui::Point screen) const;
  // The DPI of the monitor nearest the frame's middle.
  int dpi_of_frame(const ui::Rect& frame) const;
  // A dpi_change for the window, in its turn among the messages.
  void post_dpi_change(ui::WindowHandle window, int dpi, const ui::Rect& suggested_frame);
  bool advance_time();

  Journal journal_;
  SimRegistry registry_{journal_};
  std::unique_ptr<SimControls> controls_;
  std::uint64_t now_ = 0;
  std::uint64_t time_limit_ = 10 * 60 * 1000;
  std::string command_line_ = "Zavirok.scr";
  std::string module_file_name_ = "C:\\Windows\\System32\\Zavirok.scr";

  DisplayMode current_mode_;
  DisplayMode stored_mode_;
  std::vector<DisplayMode> accepted_modes_;
  std::optional<std::string> display_error_;
  std::vector<ui::Monitor> monitors_{{{0, 0, 1024, 768}, true}};
  bool monitor_queries_fail_ = false;
  std::vector<int> monitor_dpis_;  // by the monitor's place in monitors_; 96 where none is set
  int cursor_count_ = 0;
  ui::Point cursor_{512, 384};

  std::map<std::string, KernelObject> objects_;
  std::map<ui::Handle, std::string> handles_;
  bool semaphore_fails_ = false;

  std::map<ui::WindowHandle, Window> windows_;
  std::vector<ui::WindowHandle> z_order_;  // topmost first
  ui::WindowHandle taskbar_ = 0;
  ui::WindowHandle capture_ = 0;
  ui::WindowHandle focus_ = 0;
  int created_windows_ = 0;
  int failing_creation_ = 0;

  std::multimap<std::uint64_t, std::function<void()>> actions_;
  std::deque<Input> queue_;
  std::deque<DpiChange> dpi_changes_;
  std::map<ui::Handle, TimerEntry> timers_;
  bool quit_ = false;

  std::vector<MessageBoxRecord> boxes_;
  ui::Handle next_handle_ = 0x100;
};

}  // namespace sim
