#include "ui/sim/desktop.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "ui/bitmap.h"
#include "ui/sim/font.h"

namespace sim {

namespace {

const char* wait_name(ui::WaitResult result) {
  switch (result) {
    case ui::WaitResult::signalled:
      return "WAIT_OBJECT_0";
    case ui::WaitResult::timeout:
      return "WAIT_TIMEOUT";
    case ui::WaitResult::abandoned:
      return "WAIT_ABANDONED";
    case ui::WaitResult::failed:
      return "WAIT_FAILED";
  }
  return "?";
}

// Frame of a window with a single border and a caption.
constexpr int kBorder = 3;
constexpr int kCaption = 19;

int border_of(const ui::WindowStyle& style) { return style.border == ui::BorderStyle::single ? kBorder : 0; }
int caption_of(const ui::WindowStyle& style) { return style.border == ui::BorderStyle::single ? kCaption : 0; }

// The frame around a client area of a size with its top-left at `position`, as AdjustWindowRectEx
// computes it for the style.
ui::Rect frame_of(const ui::WindowStyle& style, ui::Point position, ui::Size client) {
  const int border = border_of(style);
  return {position.x, position.y, position.x + client.width + 2 * border,
          position.y + client.height + 2 * border + caption_of(style)};
}

}  // namespace

void stall(std::string message) {
  std::fprintf(stderr, "simulated desktop: %s\n", message.c_str());
  throw Stalled{std::move(message)};
}

ui::Color Window::pixel(ui::Point p) const {
  if (p.x < 0 || p.y < 0 || p.x >= client.width || p.y >= client.height) return 0xFFFFFFFF;
  return pixels[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(client.width) + static_cast<std::size_t>(p.x)];
}

// The client area of a window (own or foreign) as a surface.
class Desktop::WindowSurface final : public ui::Surface {
 public:
  WindowSurface(Desktop& desktop, ui::WindowHandle window, bool device_context)
      : desktop_(desktop), window_(window), device_context_(device_context) {}
  ~WindowSurface() override {
    if (device_context_) desktop_.record("ReleaseDC(" + hex(window_) + ")");
  }

  ui::Size size() const override {
    const Window* w = desktop_.window(window_);
    return w == nullptr ? ui::Size{} : w->client;
  }
  void fill_rect(const ui::Rect& r, ui::Color rgb) override {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) put({x, y}, rgb);
    }
  }
  ui::Color get_pixel(ui::Point p) override {
    const Window* w = desktop_.window(window_);
    return w == nullptr ? 0xFFFFFFFF : w->pixel(p);
  }
  void set_pixel(ui::Point p, ui::Color rgb) override { put(p, rgb); }
  void draw_text(ui::Point at, std::string_view text, const ui::FontSpec& font, ui::Color background,
                 const ui::Rect& clip) override {
    const ui::Size extent = text_extent(text, font);
    const ui::Rect cell = ui::Rect{at.x, at.y, at.x + extent.width, at.y + extent.height}.intersect(clip);
    fill_rect(cell, background);
    for_each_glyph_pixel(at, text, font, [&](int x, int y) {
      if (clip.contains({x, y})) put({x, y}, font.color);
    });
  }
  ui::Size text_extent(std::string_view text, const ui::FontSpec& font) override {
    return sim::text_extent(text, font);
  }
  void draw_bitmap(ui::Point at, const ui::BitmapStorage& bitmap) override {
    const ui::Size size = bitmap.size();
    desktop_.record("BitBlt(" + hex(window_) + ", " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                    std::to_string(size.width) + ", " + std::to_string(size.height) + ", SRCCOPY)");
    for (int y = 0; y < size.height; ++y) {
      const std::uint8_t* row = bitmap.row(y);
      for (int x = 0; x < size.width; ++x) {
        put({at.x + x, at.y + y}, ui::rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
      }
    }
  }

 private:
  void put(ui::Point p, ui::Color rgb) {
    Window* w = desktop_.find(window_);
    if (w == nullptr || !w->exists) return;
    if (p.x < 0 || p.y < 0 || p.x >= w->client.width || p.y >= w->client.height) return;
    w->pixels[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(w->client.width) +
              static_cast<std::size_t>(p.x)] = rgb & 0xFFFFFF;
  }

  Desktop& desktop_;
  ui::WindowHandle window_;
  bool device_context_;
};

Desktop::Desktop()
    : controls_(std::make_unique<SimControls>([this](std::string entry) { record(std::move(entry)); }, *this)) {
  set_display({1024, 768, 32}, {{1024, 768, 32}, {800, 600, 32}, {800, 600, 24}, {640, 480, 32}});
  taskbar_ = add_foreign_window("Shell_TrayWnd", {0, 738, 1024, 768}, true);
}

Desktop::~Desktop() = default;

void Desktop::record(std::string entry) {
  journal_.add(entry);
  if (on_call) on_call(entry);
}

// --- Configuration by tests -------------------------------------------------------------------

void Desktop::set_display(DisplayMode current, std::vector<DisplayMode> accepted) {
  current_mode_ = current;
  stored_mode_ = current;
  accepted_modes_ = std::move(accepted);
  if (ui::Monitor* primary = primary_monitor()) primary->bounds = {0, 0, current.width, current.height};
}

ui::Monitor* Desktop::primary_monitor() {
  for (ui::Monitor& monitor : monitors_) {
    if (monitor.primary) return &monitor;
  }
  return nullptr;
}

void Desktop::change_monitors(std::vector<ui::Monitor> monitors) {
  monitors_ = std::move(monitors);
  post({Input::Kind::display_change, 0, cursor_});
}

void Desktop::hold_semaphore(const std::string& name) {
  KernelObject& object = objects_[name];
  object.references += 1;
}

void Desktop::hold_event(const std::string& name, bool signalled) {
  KernelObject& object = objects_[name];
  object.is_event = true;
  object.signalled = signalled;
  object.references += 1;
}

ui::WindowHandle Desktop::add_foreign_window(std::string class_name, ui::Rect frame, bool visible) {
  Window window;
  window.handle = next_handle_++;
  window.class_name = std::move(class_name);
  window.frame = frame;
  window.client = {frame.width(), frame.height()};
  window.client_origin = {frame.left, frame.top};
  window.visible = visible;
  window.pixels.assign(static_cast<std::size_t>(frame.width()) * static_cast<std::size_t>(frame.height()), 0);
  const ui::WindowHandle handle = window.handle;
  windows_.emplace(handle, std::move(window));
  z_order_.push_back(handle);
  return handle;
}

void Desktop::set_foreign_visible(ui::WindowHandle window, bool visible) {
  if (Window* w = find(window)) w->visible = visible;
}

void Desktop::destroy_foreign_window(ui::WindowHandle window) {
  if (Window* w = find(window)) {
    w->exists = false;
    w->visible = false;
  }
}

void Desktop::remove_taskbar() {
  destroy_foreign_window(taskbar_);
  taskbar_ = 0;
}

void Desktop::at(std::uint64_t time, std::function<void()> action) { actions_.emplace(time, std::move(action)); }

std::vector<ui::WindowHandle> Desktop::own_windows() const {
  std::vector<ui::WindowHandle> out;
  for (const auto& [handle, window] : windows_) {
    if (window.own && window.exists) out.push_back(handle);
  }
  return out;
}

const Window* Desktop::window(ui::WindowHandle handle) const {
  const auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : &it->second;
}

Window* Desktop::find(ui::WindowHandle handle) {
  const auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : &it->second;
}

Window& Desktop::own_window(ui::WindowHandle handle) {
  Window* w = find(handle);
  if (w == nullptr || !w->own || !w->exists) {
    stall("the program used a window that does not exist: " + hex(handle));
  }
  return *w;
}

// --- Input ------------------------------------------------------------------------------------

void Desktop::post(Input input) { queue_.push_back(input); }

void Desktop::move_mouse(ui::Point screen) {
  cursor_ = screen;
  post({Input::Kind::move, 0, screen});
}

void Desktop::mouse_down(ui::MouseButton button) { post({Input::Kind::down, 0, cursor_, button}); }

void Desktop::mouse_up(ui::MouseButton button) { post({Input::Kind::up, 0, cursor_, button}); }

void Desktop::click(ui::Point screen, ui::MouseButton button) {
  move_mouse(screen);
  mouse_down(button);
  mouse_up(button);
}

void Desktop::key_down(int key) { post({Input::Kind::key, 0, cursor_, ui::MouseButton::left, key}); }

void Desktop::close_window(ui::WindowHandle window) { post({Input::Kind::close, window, cursor_}); }

void Desktop::activate_window(ui::WindowHandle window) { activate(window); }

// Mouse input goes to the window holding the capture, else to the program's window under the
// cursor; keys go to the window with the focus.
void Desktop::deliver(const Input& input) {
  ui::WindowHandle target = input.window;
  DpiChange dpi_change;
  if (input.kind == Input::Kind::dpi_change) {
    dpi_change = dpi_changes_.front();
    dpi_changes_.pop_front();
  }
  switch (input.kind) {
    case Input::Kind::move:
    case Input::Kind::down:
    case Input::Kind::up:
      target = capture_ != 0 ? capture_ : window_under(input.screen);
      break;
    case Input::Kind::key:
      target = focus_;
      break;
    case Input::Kind::close:
    case Input::Kind::dpi_change:
      break;
    case Input::Kind::display_change:
      send_display_change();
      return;
  }
  Window* w = find(target);
  if (w == nullptr || !w->own || !w->exists || w->sink == nullptr) return;
  const ui::Point client{input.screen.x - w->client_origin.x, input.screen.y - w->client_origin.y};
  // Child controls take the mouse over them, unless the window holds the capture, and the keys
  // while one of them has the focus.
  const bool to_children = capture_ == 0;
  switch (input.kind) {
    case Input::Kind::move:
      if (!(to_children && controls_->mouse_move(target, client))) w->sink->mouse_move_event(client);
      break;
    case Input::Kind::down:
      activate(target);
      if (!(to_children && controls_->mouse_down(target, input.button, client))) {
        w->sink->mouse_down_event(input.button, client);
      }
      break;
    case Input::Kind::up:
      if (!(to_children && controls_->mouse_up(target, input.button, client)))
        w->sink->mouse_up_event(input.button, client);
      break;
    case Input::Kind::key:
      if (w->visible && !controls_->key_down(target, input.key)) w->sink->key_down_event(input.key);
      break;
    case Input::Kind::close:
      w->sink->close_request_event();
      break;
    case Input::Kind::dpi_change:
      w->sink->dpi_change_event(dpi_change.dpi, dpi_change.suggested_frame);
      break;
    case Input::Kind::display_change:
      break;
  }
}

void Desktop::send_display_change() {
  std::vector<ui::WindowHandle> windows;
  for (const auto& [handle, w] : windows_) {
    if (w.own && w.exists) windows.push_back(handle);
  }
  for (ui::WindowHandle handle : windows) {
    const Window* w = find(handle);
    if (w != nullptr && w->exists && w->sink != nullptr) w->sink->display_change_event();
  }
}

// --- The message loop -------------------------------------------------------------------------

bool Desktop::run_due_actions() {
  bool ran = false;
  while (!actions_.empty() && actions_.begin()->first <= now_) {
    auto action = std::move(actions_.begin()->second);
    actions_.erase(actions_.begin());
    action();
    ran = true;
  }
  return ran;
}

// One message, in the order Windows hands them out: posted input, then paint, then timers.
bool Desktop::dispatch_next() {
  const bool acted = run_due_actions();
  if (!queue_.empty()) {
    const Input input = queue_.front();
    queue_.pop_front();
    deliver(input);
    return true;
  }
  for (auto& [handle, w] : windows_) {
    if (w.own && w.exists && w.visible && !w.invalid.empty() && w.sink != nullptr) {
      const ui::Rect update = w.invalid;
      w.invalid = {};
      w.paint_count += 1;
      WindowSurface surface(*this, handle, false);
      w.sink->paint_event(surface, update);
      return true;
    }
  }
  auto due = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.due <= now_ && (due == timers_.end() || it->second.due < due->second.due)) due = it;
  }
  if (due != timers_.end()) {
    due->second.due = now_ + due->second.interval;
    due->second.sink->timer_event();
    return true;
  }
  return acted;
}

bool Desktop::advance_time() {
  std::optional<std::uint64_t> next;
  if (!actions_.empty()) next = actions_.begin()->first;
  for (const auto& [handle, timer] : timers_) {
    if (!next || timer.due < *next) next = timer.due;
  }
  if (!next) return false;
  if (*next > time_limit_) {
    stall("virtual time limit of " + std::to_string(time_limit_) + " ms reached in the message loop");
  }
  now_ = std::max(now_, *next);
  return true;
}

void Desktop::run_loop(ui::IdleSink& idle) {
  record("GetMessageA()");
  while (!quit_) {
    if (dispatch_next()) continue;
    idle.idle_event();
    if (quit_) break;
    if (dispatch_next()) continue;
    if (!advance_time()) {
      stall("the message loop would wait forever: no timer runs and no input is scripted");
    }
  }
}

void Desktop::pump() {
  while (!quit_ && dispatch_next()) {
  }
}

void Desktop::quit() {
  if (!quit_) record("PostQuitMessage(0)");
  quit_ = true;
}

// --- System services --------------------------------------------------------------------------

std::string Desktop::command_line() { return command_line_; }
std::string Desktop::module_file_name() { return module_file_name_; }

void Desktop::sleep(unsigned milliseconds) {
  record("Sleep(" + std::to_string(milliseconds) + ")");
  now_ += milliseconds;
}

ui::CreatedObject Desktop::create_semaphore(std::string_view name, long initial, long maximum) {
  const std::string entry =
      "CreateSemaphoreA(NULL, " + std::to_string(initial) + ", " + std::to_string(maximum) + ", " + quoted(name) + ")";
  if (semaphore_fails_) {
    record(entry + " = NULL");
    return {0, 5};
  }
  KernelObject& object = objects_[std::string(name)];
  const std::uint32_t error = object.references > 0 ? ui::kErrorAlreadyExists : 0;
  object.references += 1;
  const ui::Handle handle = next_handle_++;
  handles_[handle] = std::string(name);
  record(entry + " = " + hex(handle) + ", GetLastError() = " + std::to_string(error));
  return {handle, error};
}

ui::CreatedObject Desktop::create_event(std::string_view name, bool manual_reset, bool signalled) {
  const std::string entry = "CreateEventA(NULL, " + std::string(manual_reset ? "TRUE" : "FALSE") + ", " +
                            (signalled ? "TRUE" : "FALSE") + ", " + quoted(name) + ")";
  KernelObject& object = objects_[std::string(name)];
  const std::uint32_t error = object.references > 0 ? ui::kErrorAlreadyExists : 0;
  if (object.references == 0) {
    object.is_event = true;
    object.manual_reset = manual_reset;
    object.signalled = signalled;
  }
  object.references += 1;
  const ui::Handle handle = next_handle_++;
  handles_[handle] = std::string(name);
  record(entry + " = " + hex(handle) + ", GetLastError() = " + std::to_string(error));
  return {handle, error};
}

ui::WaitResult Desktop::wait(ui::Handle object, unsigned milliseconds) {
  ui::WaitResult result = ui::WaitResult::failed;
  const auto it = handles_.find(object);
  if (it != handles_.end()) {
    KernelObject& target = objects_[it->second];
    if (target.signalled) {
      if (!target.manual_reset) target.signalled = false;
      result = ui::WaitResult::signalled;
    } else {
      now_ += milliseconds;
      result = ui::WaitResult::timeout;
    }
  }
  record("WaitForSingleObject(" + hex(object) + ", " + std::to_string(milliseconds) + ") = " + wait_name(result));
  return result;
}

void Desktop::close_handle(ui::Handle object) {
  record("CloseHandle(" + hex(object) + ")");
  const auto it = handles_.find(object);
  if (it == handles_.end()) return;
  KernelObject& target = objects_[it->second];
  if (--target.references <= 0) objects_.erase(it->second);
  handles_.erase(it);
}

long Desktop::change_display_settings(const ui::DisplayModeRecord* mode, std::uint32_t flags) {
  std::string entry = "ChangeDisplaySettingsA(";
  if (mode == nullptr) {
    entry += "NULL";
  } else {
    char fields[16];
    std::snprintf(fields, sizeof fields, "0x%X", mode->fields);
    entry += "{" + std::to_string(mode->size) + ", " + fields + ", " + std::to_string(mode->bits_per_pixel) + ", " +
             std::to_string(mode->pixels_width) + ", " + std::to_string(mode->pixels_height) + "}";
  }
  entry += ", " + std::to_string(flags) + ")";
  if (display_error_) {
    const std::string error = *display_error_;
    display_error_.reset();
    record(entry + " raised");
    throw ui::Error(error);
  }
  long result = ui::kDispChangeSuccessful;
  const DisplayMode before = current_mode_;
  if (mode == nullptr) {
    current_mode_ = stored_mode_;
  } else {
    const DisplayMode wanted{static_cast<int>(mode->pixels_width), static_cast<int>(mode->pixels_height),
                             static_cast<int>(mode->bits_per_pixel)};
    const bool accepted = std::find(accepted_modes_.begin(), accepted_modes_.end(), wanted) != accepted_modes_.end();
    if (!accepted) {
      result = ui::kDispChangeBadMode;
    } else if ((flags & ui::kCdsTest) == 0) {
      current_mode_ = wanted;
      if ((flags & ui::kCdsFullscreen) == 0) stored_mode_ = wanted;
    }
  }
  record(entry + " = " + std::to_string(result));
  // The primary takes the new size; Windows tells every top-level window while the call runs.
  if (current_mode_ != before) {
    if (ui::Monitor* primary = primary_monitor()) primary->bounds = {0, 0, current_mode_.width, current_mode_.height};
    send_display_change();
  }
  return result;
}

std::optional<std::vector<ui::Monitor>> Desktop::monitors() {
  std::string entry = "EnumDisplayMonitors(NULL, NULL) = ";
  if (monitor_queries_fail_) {
    record(entry + "FALSE");
    return std::nullopt;
  }
  entry += "TRUE:";
  const char* separator = " ";
  for (const ui::Monitor& monitor : monitors_) {
    const ui::Rect& r = monitor.bounds;
    entry += separator;
    entry += "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
             std::to_string(r.bottom) + (monitor.primary ? ", primary}" : "}");
    separator = ", ";
  }
  if (monitors_.empty()) entry += " none";
  record(entry);
  return monitors_;
}

ui::Size Desktop::screen_size() {
  record("GetSystemMetrics(SM_CXSCREEN, SM_CYSCREEN) = " + std::to_string(current_mode_.width) + ", " +
         std::to_string(current_mode_.height));
  return {current_mode_.width, current_mode_.height};
}

int Desktop::show_cursor(bool show) {
  cursor_count_ += show ? 1 : -1;
  record(std::string("ShowCursor(") + (show ? "TRUE" : "FALSE") + ") = " + std::to_string(cursor_count_));
  return cursor_count_;
}

ui::Point Desktop::cursor_pos() {
  record("GetCursorPos() = " + std::to_string(cursor_.x) + ", " + std::to_string(cursor_.y));
  return cursor_;
}

ui::WindowHandle Desktop::find_window(std::string_view class_name) {
  ui::WindowHandle found = 0;
  for (ui::WindowHandle handle : z_order_) {
    const Window& w = windows_.at(handle);
    if (w.exists && w.class_name == class_name) {
      found = handle;
      break;
    }
  }
  record("FindWindowA(" + quoted(class_name) + ", NULL) = " + hex(found));
  return found;
}

bool Desktop::show_window(ui::WindowHandle window, int command) {
  record("ShowWindow(" + hex(window) + ", " + std::to_string(command) + ")");
  Window* w = find(window);
  if (w == nullptr || !w->exists) return false;
  const bool was_visible = w->visible;
  w->visible = command != ui::kSwHide;
  return was_visible;
}

bool Desktop::is_window_visible(ui::WindowHandle window) {
  const Window* w = find(window);
  const bool visible = w != nullptr && w->exists && w->visible;
  record("IsWindowVisible(" + hex(window) + ") = " + (visible ? "TRUE" : "FALSE"));
  return visible;
}

bool Desktop::is_window(ui::WindowHandle window) {
  const Window* w = find(window);
  const bool exists = w != nullptr && w->exists;
  record("IsWindow(" + hex(window) + ") = " + (exists ? "TRUE" : "FALSE"));
  return exists;
}

std::unique_ptr<ui::Surface> Desktop::window_dc(ui::WindowHandle window) {
  const Window* w = find(window);
  if (w == nullptr || !w->exists) {
    record("GetDC(" + hex(window) + ") = NULL");
    return nullptr;
  }
  record("GetDC(" + hex(window) + ")");
  return std::make_unique<WindowSurface>(*this, window, true);
}

void Desktop::message_box(std::string_view text, std::string_view caption, BoxKind kind) {
  record("MessageBoxA(" + quoted(text) + ", " + quoted(caption) + ", " +
         (kind == BoxKind::error ? "MB_ICONERROR" : "MB_OK") + ")");
  boxes_.push_back({std::string(text), std::string(caption), kind});
  if (on_message_box) on_message_box(boxes_.back());
}

// --- Window services --------------------------------------------------------------------------

ui::WindowHandle Desktop::create_window(const ui::WindowStyle& style, ui::WindowSink& sink) {
  if (++created_windows_ == failing_creation_) {
    record("CreateWindowExA() = NULL");
    throw ui::Error("Error creating window");
  }
  Window window;
  window.handle = next_handle_++;
  window.own = true;
  window.class_name = "TZavirokForm";  // as the Win32 backend registers it
  window.style = style;
  window.changes = ui::WindowChanges(style);
  window.frame = frame_of(style, {0, 0}, {0, 0});
  window.client_origin = {border_of(style), border_of(style) + caption_of(style)};
  window.sink = &sink;
  const ui::WindowHandle handle = window.handle;
  windows_.emplace(handle, std::move(window));
  z_order_.insert(z_order_.begin(), handle);
  record("CreateWindowExA(" + hex(handle) + ")");
  return handle;
}

void Desktop::destroy_window(ui::WindowHandle window) {
  record("DestroyWindow(" + hex(window) + ")");
  Window* w = find(window);
  if (w == nullptr) return;
  w->exists = false;
  w->visible = false;
  w->sink = nullptr;
  if (capture_ == window) capture_ = 0;
  if (focus_ == window) focus_ = 0;
}

void Desktop::layout(Window& window, const ui::Rect& frame) {
  const int border = border_of(window.style);
  const int caption = caption_of(window.style);
  window.frame = frame;
  window.client_origin = {frame.left + border, frame.top + border + caption};
  const ui::Size client{std::max(0, frame.width() - 2 * border), std::max(0, frame.height() - 2 * border - caption)};
  if (window.client != client) {
    window.client = client;
    window.pixels.assign(static_cast<std::size_t>(client.width) * static_cast<std::size_t>(client.height), 0);
  }
  window.invalid = {0, 0, client.width, client.height};
  if (window.sink != nullptr) window.sink->move_event(window.changes.frame_seen(window.frame));
}

bool Desktop::hidden(const Window& window) { return !window.visible && window.state == ui::WindowState::normal; }

void Desktop::move(Window& window, const ui::Rect& frame) {
  record("SetWindowPos(" + hex(window.handle) + ", " + std::to_string(frame.left) + ", " + std::to_string(frame.top) +
         ", " + std::to_string(frame.width()) + ", " + std::to_string(frame.height()) + ")");
  layout(window, frame);
}

void Desktop::place(Window& window) {
  if (const std::optional<ui::Rect> frame = window.changes.take_move()) move(window, *frame);
}

// The frame keeps its place and takes the size the new style gives the same client area.
void Desktop::set_style(ui::WindowHandle window, const ui::WindowStyle& style) {
  Window& w = own_window(window);
  const ui::WindowChanges::StyleCalls calls = w.changes.style(style, hidden(w));
  w.style = style;
  if (calls.frame) {
    record("SetWindowLongPtrA(" + hex(window) + ", GWL_STYLE, " +
           (style.border == ui::BorderStyle::none ? "WS_POPUP" : "WS_CAPTION") + ")");
    record("SetWindowLongPtrA(" + hex(window) + ", GWL_EXSTYLE, " + (style.topmost ? "WS_EX_TOPMOST" : "0") + ")");
  }
  if (calls.caption) record("SetWindowTextA(" + hex(window) + ", " + quoted(style.caption) + ")");
  if (calls.frame) {
    record("SetWindowPos(" + hex(window) + ", " + (style.topmost ? "HWND_TOPMOST" : "HWND_NOTOPMOST") +
           ", SWP_FRAMECHANGED)");
    layout(w, frame_of(style, {w.frame.left, w.frame.top}, w.client));
  }
}

void Desktop::set_bounds(ui::WindowHandle window, ui::Point position, ui::Size client) {
  Window& w = own_window(window);
  const ui::Rect frame = frame_of(w.style, position, client);
  if (!w.changes.move(frame, hidden(w))) return;
  place(w);
  move(w, frame);
}

ui::Point Desktop::client_to_screen(ui::WindowHandle window, ui::Point client) {
  Window& w = own_window(window);
  place(w);
  return {client.x + w.client_origin.x, client.y + w.client_origin.y};
}

ui::Point Desktop::screen_to_client(ui::WindowHandle window, ui::Point screen) {
  Window& w = own_window(window);
  place(w);
  const ui::Point client{screen.x - w.client_origin.x, screen.y - w.client_origin.y};
  record("ScreenToClient(" + hex(window) + ", " + std::to_string(screen.x) + ", " + std::to_string(screen.y) +
         ") = " + std::to_string(client.x) + ", " + std::to_string(client.y));
  return client;
}

// A maximized window fills the area its style names; a frame's border lies outside that area.
void Desktop::show(ui::WindowHandle window, ui::WindowState state) {
  Window& w = own_window(window);
  place(w);
  record("ShowWindow(" + hex(window) + ", " + (state == ui::WindowState::maximized ? "SW_SHOWMAXIMIZED" : "SW_SHOW") +
         ")");
  w.state = state;
  if (state == ui::WindowState::maximized) {
    const int border = border_of(w.style);
    const ui::Rect area = w.style.maximized_area == ui::MaximizedArea::whole_monitor
                              ? ui::Rect{0, 0, current_mode_.width, current_mode_.height}
                              : work_area();
    layout(w, {area.left - border, area.top - border, area.right + border, area.bottom + border});
  }
  w.visible = true;
  w.invalid = {0, 0, w.client.width, w.client.height};
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), window), z_order_.end());
  z_order_.insert(z_order_.begin(), window);
  activate(window);
}

void Desktop::activate(ui::WindowHandle window) {
  if (focus_ == window) return;
  if (Window* previous = find(focus_); previous != nullptr && previous->sink != nullptr) {
    const Window* next = find(window);
    previous->sink->deactivate_event(next != nullptr && next->own && next->exists ? window : 0);
  }
  focus_ = window;
  controls_->focus_window(window);
  if (Window* w = find(window); w != nullptr && w->sink != nullptr) w->sink->focus_in_event();
}

ui::Rect Desktop::work_area() const {
  ui::Rect area{0, 0, current_mode_.width, current_mode_.height};
  if (const Window* bar = window(taskbar_); bar != nullptr && bar->exists && bar->visible) {
    if (bar->frame.top > 0 && bar->frame.top < area.bottom) area.bottom = bar->frame.top;
  }
  return area;
}

void Desktop::hide(ui::WindowHandle window) {
  Window& w = own_window(window);
  record("ShowWindow(" + hex(window) + ", SW_HIDE)");
  w.visible = false;
  if (focus_ != window) return;
  // The system activates the topmost visible window that is left, or none.
  const auto next = std::find_if(z_order_.begin(), z_order_.end(), [this](ui::WindowHandle handle) {
    const Window& candidate = windows_.at(handle);
    return candidate.exists && candidate.visible;
  });
  activate(next == z_order_.end() ? 0 : *next);
}

bool Desktop::is_visible(ui::WindowHandle window) {
  const Window* w = find(window);
  return w != nullptr && w->exists && w->visible;
}

ui::WindowHandle Desktop::window_at(ui::Point screen) {
  const ui::WindowHandle under = window_under(screen);
  record("WindowFromPoint(" + std::to_string(screen.x) + ", " + std::to_string(screen.y) + ") = " + hex(under));
  return under;
}

ui::WindowHandle Desktop::window_under(ui::Point screen) const {
  for (ui::WindowHandle handle : z_order_) {
    const Window& w = windows_.at(handle);
    if (w.exists && w.visible && w.frame.contains(screen)) return w.own ? handle : 0;
  }
  return 0;
}

void Desktop::invalidate(ui::WindowHandle window, const ui::Rect& client_area) {
  Window& w = own_window(window);
  const ui::Rect area = client_area.intersect({0, 0, w.client.width, w.client.height});
  if (area.empty()) return;
  if (w.invalid.empty()) {
    w.invalid = area;
  } else {
    w.invalid = {std::min(w.invalid.left, area.left), std::min(w.invalid.top, area.top),
                 std::max(w.invalid.right, area.right), std::max(w.invalid.bottom, area.bottom)};
  }
}

std::unique_ptr<ui::Surface> Desktop::client_surface(ui::WindowHandle window) {
  own_window(window);
  record("GetDC(" + hex(window) + ")");
  return std::make_unique<WindowSurface>(*this, window, true);
}

void Desktop::set_capture(ui::WindowHandle window) {
  const ui::WindowHandle had = std::exchange(capture_, window);
  if (had == window) return;
  if (Window* w = find(had); w != nullptr && w->sink != nullptr) w->sink->capture_lost_event();
}

void Desktop::release_capture() {
  const ui::WindowHandle had = capture_;
  capture_ = 0;
  if (Window* w = find(had); w != nullptr && w->sink != nullptr) w->sink->capture_lost_event();
}

ui::Handle Desktop::start_timer(unsigned milliseconds, ui::TimerSink& sink) {
  const ui::Handle handle = next_handle_++;
  timers_[handle] = {milliseconds, now_ + milliseconds, &sink};
  record("SetTimer(" + std::to_string(milliseconds) + ") = " + hex(handle));
  return handle;
}

void Desktop::stop_timer(ui::Handle timer) {
  record("KillTimer(" + hex(timer) + ")");
  timers_.erase(timer);
}

namespace {

// A bitmap's pixels whose release is written to the journal like the DIB section it stands for.
class JournaledBitmap final : public ui::BitmapStorage {
 public:
  JournaledBitmap(ui::Size size, std::function<void(std::string)> record) : pixels_(size), record_(std::move(record)) {}
  ~JournaledBitmap() override {
    record_("DeleteObject(DIB " + std::to_string(pixels_.size().width) + " x " + std::to_string(pixels_.size().height) +
            ")");
  }
  ui::Size size() const override { return pixels_.size(); }
  std::uint8_t* row(int y) override { return pixels_.row(y); }
  const std::uint8_t* row(int y) const override { return pixels_.row(y); }

 private:
  ui::MemoryBitmapStorage pixels_;
  std::function<void(std::string)> record_;
};

}  // namespace

std::unique_ptr<ui::BitmapStorage> Desktop::create_bitmap(ui::Size size) {
  record("CreateDIBSection(" + std::to_string(size.width) + ", " + std::to_string(size.height) + ", 24)");
  return std::make_unique<JournaledBitmap>(size, [this](std::string entry) { record(std::move(entry)); });
}

// The colours of the classic Windows scheme.
ui::Color Desktop::system_color(int index) {
  switch (index) {
    case 5:
      return ui::rgb(255, 255, 255);  // COLOR_WINDOW
    case 8:
      return ui::rgb(0, 0, 0);  // COLOR_WINDOWTEXT
    case 15:
      return ui::rgb(212, 208, 200);  // COLOR_BTNFACE
    default:
      return ui::rgb(128, 128, 128);
  }
}

}  // namespace sim
