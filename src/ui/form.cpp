#include "ui/form.h"

#include <algorithm>

#include "ui/application.h"
#include "ui/graphic_control.h"
#include "ui/windowed_control.h"

namespace ui {

namespace {

MaximizedArea maximized_area_for(BorderStyle border) {
  return border == BorderStyle::none ? MaximizedArea::whole_monitor : MaximizedArea::work_area;
}

}  // namespace

Form::Form(Application& application, WindowCreation creation)
    : Component(application, nullptr), canvas_(application.backend().windows()) {
  if (creation == WindowCreation::with_form) window_ = windows().create_window(style_, *this, std::nullopt);
}

// A borderless window's frame is its client area, so it is made in its place; a bordered one,
// whose frame the system sizes, is placed once made (a move that waits while it is hidden). A
// borderless maximized form is made over the primary screen, where it shows: showing it maximized
// then neither moves nor resizes it. Its own place waits for a showing in the normal state.
WindowHandle Form::handle() {
  if (window_ != 0 || destroyed_) return window_;
  const bool maximized = window_state_ == WindowState::maximized;
  std::optional<Rect> frame;
  if (style_.border == BorderStyle::none && maximized) {
    const Size screen = application().backend().system().screen_size();
    frame = Rect{0, 0, screen.width, screen.height};
  } else if (style_.border == BorderStyle::none) {
    frame = Rect{left_, top_, left_ + client_.width, top_ + client_.height};
  }
  window_ = windows().create_window(style_, *this, frame);
  bounds_waiting_ = !frame || maximized;
  if (!frame) apply_bounds();
  for (Control* control : controls_) {
    if (!control->windowless()) static_cast<WindowedControl*>(control)->form_window_made();
  }
  return window_;
}

Form::~Form() {
  while (!controls_.empty()) controls_.back()->set_parent(nullptr);
  canvas_.detach();
  if (window_ != 0) windows().destroy_window(window_);
}

WindowServices& Form::windows() const { return application().backend().windows(); }

void Form::set_left(int left) {
  left_ = left;
  apply_bounds();
}

void Form::set_top(int top) {
  top_ = top;
  apply_bounds();
}

void Form::set_client_size(int width, int height) {
  client_ = {width, height};
  apply_bounds();
}

void Form::set_bounds(int left, int top, int client_width, int client_height) {
  left_ = left;
  top_ = top;
  client_ = {client_width, client_height};
  apply_bounds();
}

void Form::apply_bounds() {
  if (placing_after_dpi_change_ || window_ == 0 || window_state_ != WindowState::normal) {
    bounds_waiting_ = true;
    return;
  }
  bounds_waiting_ = false;
  windows().set_bounds(window_, {left_, top_}, client_);
}

void Form::set_window_state(WindowState state) {
  window_state_ = state;
  if (visible()) windows().show(window_, state);
}

void Form::set_border_style(BorderStyle border) {
  style_.border = border;
  style_.maximized_area = maximized_area_for(border);
  apply_style();
}

void Form::set_border_icons(BorderIcons icons) {
  style_.system_menu = icons.system_menu;
  style_.minimize_box = icons.minimize;
  style_.maximize_box = icons.maximize;
  apply_style();
}

void Form::set_form_style(FormStyle style) {
  style_.topmost = style == FormStyle::stay_on_top;
  apply_style();
}

void Form::set_caption(std::string caption) {
  style_.caption = std::move(caption);
  apply_style();
}

void Form::apply_style() {
  if (window_ == 0) return;
  windows().set_style(window_, style_);
  apply_bounds();
}

void Form::set_color(Color color) {
  color_ = color;
  invalidate_rect({0, 0, client_.width, client_.height});
}

Canvas& Form::canvas() {
  if (!canvas_.attached()) canvas_.attach_owned(windows().client_surface(handle()));
  return canvas_;
}

bool Form::visible() const { return window_ != 0 && windows().is_visible(window_); }

void Form::show() {
  if (window_ == 0) {
    make_window();
  } else if (bounds_waiting_) {
    apply_bounds();
  }
  windows().show(window_, window_state_);
}

void Form::hide() {
  if (visible()) windows().hide(window_);
}

void Form::close() {
  if (application().main_form() == this) {
    application().terminate();
  } else {
    hide();
  }
}

void Form::create() {
  try {
    if (on_create) on_create(this);
  } catch (const std::exception& error) {
    application().show_exception(error);
    throw EndProcess{};
  }
}

void Form::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  hide();
  application().dispatch([this] {
    if (on_destroy) on_destroy(this);
  });
}

void Form::add_control(Control& control) {
  controls_.push_back(&control);
  if (auto* graphic = dynamic_cast<GraphicControl*>(&control)) graphic_controls_.push_back(graphic);
}

void Form::remove_control(Control& control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
  graphic_controls_.erase(std::remove(graphic_controls_.begin(), graphic_controls_.end(), &control),
                          graphic_controls_.end());
  if (capture_control_ == &control) capture_mouse(nullptr);
  if (mouse_control_ == &control) mouse_control_ = nullptr;
  if (remembered_focus_ == &control) remembered_focus_ = nullptr;
}

void Form::remember_focus(WindowedControl& control) { remembered_focus_ = &control; }

WindowedControl* Form::focus_target() const {
  if (auto* remembered = dynamic_cast<WindowedControl*>(remembered_focus_);
      remembered != nullptr && remembered->handle() != 0 && remembered->visible()) {
    return remembered;
  }
  for (Control* control : controls_) {
    auto* windowed = dynamic_cast<WindowedControl*>(control);
    if (windowed != nullptr && windowed->handle() != 0 && windowed->visible() && windowed->tab_stop()) return windowed;
  }
  return nullptr;
}

WindowedControl* Form::focused_control() const {
  for (Control* control : controls_) {
    auto* windowed = dynamic_cast<WindowedControl*>(control);
    if (windowed != nullptr && windowed->focused()) return windowed;
  }
  return nullptr;
}

void Form::invalidate_rect(const Rect& client_area) {
  if (!client_area.empty() && window_ != 0) windows().invalidate(window_, client_area);
}

void Form::capture_mouse(GraphicControl* control) {
  if (control == capture_control_) return;
  capture_control_ = control;
  if (control != nullptr) {
    windows().set_capture(handle());
  } else {
    windows().release_capture();
  }
}

Point Form::client_to_screen(Point client) { return windows().client_to_screen(handle(), client); }
Point Form::screen_to_client(Point screen) { return windows().screen_to_client(handle(), screen); }

GraphicControl* Form::control_at(Point client) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    auto* graphic = dynamic_cast<GraphicControl*>(*it);
    if (graphic != nullptr && graphic->visible() && graphic->bounds().contains(client)) return graphic;
  }
  return nullptr;
}

GraphicControl* Form::mouse_target(Point client) const {
  return capture_control_ != nullptr ? capture_control_ : control_at(client);
}

// The message loop asks this after every message, each tick's among them: it looks at the
// windowless controls alone, found once as they were placed.
bool Form::shows_graphic_control() const {
  return std::any_of(graphic_controls_.begin(), graphic_controls_.end(),
                     [](const GraphicControl* control) { return control->visible(); });
}

// Enter and leave follow a change of the control under the cursor; while a control holds the
// capture, only that control hears of it. The message loop runs this once its queue is drained,
// and only while has_mouse_work(): while no windowless control is visible, none can be under the
// cursor, and the system is not asked where the cursor is (a hovered control that was hidden still
// hears its leave).
void Form::update_mouse_control() {
  GraphicControl* under = nullptr;
  if (shows_graphic_control()) {
    const Point cursor = application().backend().system().cursor_pos();
    if (windows().window_at(cursor) == window_) under = control_at(screen_to_client(cursor));
  }
  if (under == mouse_control_) return;
  GraphicControl* left = mouse_control_;
  mouse_control_ = under;
  const auto concerned = [this](GraphicControl* control) {
    return control != nullptr && (capture_control_ == nullptr || capture_control_ == control);
  };
  if (concerned(left)) application().dispatch([left] { left->mouse_leave(); });
  if (concerned(under) && mouse_control_ == under) application().dispatch([under] { under->mouse_enter(); });
}

void Form::paint_event(Surface& surface, const Rect& update) {
  Canvas background(windows());
  background.attach(&surface, {0, 0}, update);
  background.set_brush_color(color_);
  background.set_pen_color(color_);
  background.rectangle(update.left, update.top, update.right, update.bottom);
  for (Control* control : controls_) {
    auto* graphic = dynamic_cast<GraphicControl*>(control);
    if (graphic == nullptr || !graphic->visible()) continue;
    const Rect clip = graphic->bounds().intersect(update);
    if (clip.empty()) continue;
    graphic->canvas().attach(&surface, {graphic->left(), graphic->top()}, clip);
    application().dispatch([graphic] { graphic->paint(); });
    graphic->canvas().detach();
  }
}

void Form::mouse_down_event(MouseButton button, Point client) {
  if (GraphicControl* target = mouse_target(client)) {
    if (button == MouseButton::left && target->captures_mouse()) capture_mouse(target);
    application().dispatch([&] { target->mouse_down(button, client.x - target->left(), client.y - target->top()); });
    return;
  }
  application().dispatch([&] {
    if (on_mouse_down) on_mouse_down(this, button, client.x, client.y);
  });
}

void Form::mouse_up_event(MouseButton button, Point client) {
  if (GraphicControl* target = mouse_target(client)) {
    if (button == MouseButton::left && capture_control_ == target) capture_mouse(nullptr);
    application().dispatch([&] { target->mouse_up(button, client.x - target->left(), client.y - target->top()); });
  }
}

void Form::mouse_move_event(Point client) {
  if (GraphicControl* target = mouse_target(client)) {
    application().dispatch([&] { target->mouse_move(client.x - target->left(), client.y - target->top()); });
    return;
  }
  application().dispatch([&] {
    if (on_mouse_move) on_mouse_move(this, client.x, client.y);
  });
}

void Form::key_down_event(int key) {
  application().dispatch([&] {
    if (on_key_down) on_key_down(this, key);
  });
}

void Form::close_request_event() { close(); }

void Form::capture_lost_event() { capture_control_ = nullptr; }

// The control that has the focus as the form loses it is the one to get it back. on_deactivate
// tells of the focus passing to another form of this program, never of another program's window
// taking it (the backend names that as 0).
void Form::deactivate_event(WindowHandle activated) {
  if (WindowedControl* focused = focused_control()) remembered_focus_ = focused;
  if (activated == 0) return;
  application().dispatch([this] {
    if (on_deactivate) on_deactivate(this);
  });
}

void Form::focus_in_event() {
  if (WindowedControl* target = focus_target()) application().backend().controls().set_focus(target->handle());
}

void Form::display_change_event() {
  application().dispatch([this] {
    if (on_display_change) on_display_change(this);
  });
}

// The handler's new sizes and the suggested place reach the system in one placement.
void Form::dpi_change_event(int dpi, const Rect& suggested) {
  left_ = suggested.left;
  top_ = suggested.top;
  {
    struct PlacingAfter {
      bool& placing;
      explicit PlacingAfter(bool& flag) : placing(flag) { placing = true; }
      ~PlacingAfter() { placing = false; }
      PlacingAfter(const PlacingAfter&) = delete;
      PlacingAfter& operator=(const PlacingAfter&) = delete;
    } placing(placing_after_dpi_change_);
    application().dispatch([this, dpi] {
      if (on_dpi_change) on_dpi_change(this, dpi);
    });
  }
  apply_bounds();
}

int Form::monitor_dpi() const {
  return application().backend().system().monitor_dpi({left_ + client_.width / 2, top_ + client_.height / 2});
}

void Form::move_event(const Rect& outer) {
  left_ = outer.left;
  top_ = outer.top;
}

}  // namespace ui
