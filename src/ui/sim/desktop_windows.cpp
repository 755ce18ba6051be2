// The simulated desktop's windows, the program's own and foreign ones, and the input it delivers to
// them: frames and client areas, showing and activation, capture, the cursor, scripted input.
#include <algorithm>
#include <utility>

#include "ui/sim/desktop.h"
#include "ui/sim/window_surface.h"

namespace sim {

namespace {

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

ui::Color Window::pixel(ui::Point p) const {
  if (p.x < 0 || p.y < 0 || p.x >= client.width || p.y >= client.height) return 0xFFFFFFFF;
  return pixels[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(client.width) + static_cast<std::size_t>(p.x)];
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
  record("ShowWindowAsync(" + hex(window) + ", " + std::to_string(command) + ")");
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

ui::WindowHandle Desktop::create_window(const ui::WindowStyle& style, ui::WindowSink& sink,
                                        const std::optional<ui::Rect>& frame) {
  if (++created_windows_ == failing_creation_) {
    record("CreateWindowExA(\"TZavirokForm\") = NULL");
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
  if (frame) layout(window, *frame);  // before the sink is set: no event comes during the call
  window.sink = &sink;
  const ui::WindowHandle handle = window.handle;
  windows_.emplace(handle, std::move(window));
  z_order_.insert(z_order_.begin(), handle);
  record("CreateWindowExA(" + quoted(windows_.at(handle).class_name) + ") = " + hex(handle));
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

bool Desktop::hidden(const Window& window) {
  record("IsWindowVisible(" + hex(window.handle) + ") = " + (window.visible ? "TRUE" : "FALSE"));
  return !window.visible && window.state == ui::WindowState::normal;
}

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
  record("ShowWindow(" + hex(window) + ", " +
         (state == ui::WindowState::maximized ? "SW_SHOWMAXIMIZED" : "SW_SHOWNORMAL") + ")");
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
  const bool visible = w != nullptr && w->exists && w->visible;
  record("IsWindowVisible(" + hex(window) + ") = " + (visible ? "TRUE" : "FALSE"));
  return visible;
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

}  // namespace sim
