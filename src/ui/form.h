// The form: a top-level window of the program with its controls and events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/backend_windows.h"
#include "ui/canvas.h"
#include "ui/component.h"

namespace ui {

class GraphicControl;
class WindowedControl;

enum class FormStyle { normal, stay_on_top };

struct BorderIcons {
  bool system_menu = true;
  bool minimize = true;
  bool maximize = true;
};

using KeyEvent = std::function<void(Component* sender, int key)>;
using MouseEvent = std::function<void(Component* sender, MouseButton button, int x, int y)>;
using MouseMoveEvent = std::function<void(Component* sender, int x, int y)>;
using DpiChangeEvent = std::function<void(Component* sender, int dpi)>;

// When a form's window is made: with the form, or when it is first needed (its handle, a child
// control, showing it, drawing on it, a conversion of coordinates), so that it is made with the
// style and the place the form has by then, and none of the changes made before reach the system
// one by one.
enum class WindowCreation { with_form, when_needed };

class Form : public Component, private WindowSink {
 public:
  explicit Form(Application& application, WindowCreation creation = WindowCreation::with_form);
  ~Form() override;

  // The form's window, made now if it is made when needed and does not exist yet.
  WindowHandle handle();
  // Makes the form's window now, if it does not exist yet.
  void make_window() { static_cast<void>(handle()); }
  bool window_made() const { return window_ != 0; }

  // The frame's top-left in screen pixels; the client area's size.
  int left() const { return left_; }
  int top() const { return top_; }
  void set_left(int left);
  void set_top(int top);
  int client_width() const { return client_.width; }
  int client_height() const { return client_.height; }
  void set_client_size(int width, int height);
  void set_bounds(int left, int top, int client_width, int client_height);

  // A maximized form covers the whole monitor, the taskbar's area included, while it has no
  // border, and the work area, as the system maximizes windows, while it has one.
  WindowState window_state() const { return window_state_; }
  void set_window_state(WindowState state);
  BorderStyle border_style() const { return style_.border; }
  void set_border_style(BorderStyle border);
  void set_border_icons(BorderIcons icons);
  FormStyle form_style() const { return style_.topmost ? FormStyle::stay_on_top : FormStyle::normal; }
  void set_form_style(FormStyle style);
  const std::string& caption() const { return style_.caption; }
  void set_caption(std::string caption);
  Color color() const { return color_; }
  void set_color(Color color);
  Font& font() { return font_; }

  // Outside a paint.
  Canvas& canvas();

  bool visible() const;
  void show();
  void hide();
  // For the main form it ends the message loop, for another form it hides it.
  void close();

  // The application calls these: create() runs on_create, destroy() hides the form and runs
  // on_destroy before the form is deleted.
  void create();
  void destroy();

  NotifyEvent on_create;
  NotifyEvent on_destroy;
  NotifyEvent on_deactivate;
  KeyEvent on_key_down;
  MouseEvent on_mouse_down;
  MouseMoveEvent on_mouse_move;
  // The display changed (its mode, or the monitors); every form hears of it, hidden ones too.
  NotifyEvent on_display_change;
  // The form's DPI changed (it was moved to a monitor of another DPI, or its monitor's scaling
  // changed). The form already stands at the top-left of the frame the system suggests; the handler
  // lays it out at the new DPI, and the form is placed there with the client size it then has.
  DpiChangeEvent on_dpi_change;

  // The DPI of the monitor the form stands on (the one nearest the middle of its place): 96 at 100 %
  // display scaling.
  int monitor_dpi() const;

  // In the order they were placed.
  void add_control(Control& control);
  void remove_control(Control& control);
  const std::vector<Control*>& controls() const { return controls_; }

  // The system gives the focus to the form's own window whenever it activates the form; the form
  // passes it on at once to the control that had it when the form was last deactivated (or that
  // the program last gave it to) while that control is visible, else to the first visible tab stop
  // in the order the controls were placed. The remembered control gets it on every activation
  // until another takes it.
  void remember_focus(WindowedControl& control);

  // Services for windowless controls.
  void invalidate_rect(const Rect& client_area);
  void capture_mouse(GraphicControl* control);  // nullptr ends the capture
  GraphicControl* mouse_capture_control() const { return capture_control_; }
  Point client_to_screen(Point client);
  Point screen_to_client(Point screen);
  // Enter and leave for windowless controls, when the control under the cursor changed.
  void update_mouse_control();
  // Whether update_mouse_control could do anything: a windowless control is visible, or one is
  // still taken to be under the cursor.
  bool has_mouse_work() const { return mouse_control_ != nullptr || shows_graphic_control(); }
  GraphicControl* control_at(Point client) const;

 private:
  void paint_event(Surface& surface, const Rect& update) override;
  void mouse_down_event(MouseButton button, Point client) override;
  void mouse_up_event(MouseButton button, Point client) override;
  void mouse_move_event(Point client) override;
  void key_down_event(int key) override;
  void close_request_event() override;
  void capture_lost_event() override;
  void move_event(const Rect& outer) override;
  void deactivate_event(WindowHandle activated) override;
  void focus_in_event() override;
  void display_change_event() override;
  void dpi_change_event(int dpi, const Rect& suggested) override;

  WindowServices& windows() const;
  void apply_style();
  void apply_bounds();
  GraphicControl* mouse_target(Point client) const;
  bool shows_graphic_control() const;  // a windowless control is visible
  // Null for none.
  WindowedControl* focus_target() const;
  WindowedControl* focused_control() const;

  WindowHandle window_ = 0;  // 0 until made
  int left_ = 0;
  int top_ = 0;
  Size client_{0, 0};
  WindowState window_state_ = WindowState::normal;
  WindowStyle style_;
  Color color_ = kButtonFace;
  Font font_;
  Canvas canvas_;
  std::vector<Control*> controls_;                 // not owned
  std::vector<GraphicControl*> graphic_controls_;  // not owned; the windowless ones of controls_, in order
  GraphicControl* capture_control_ = nullptr;      // not owned
  GraphicControl* mouse_control_ = nullptr;        // not owned
  Control* remembered_focus_ = nullptr;            // not owned; a windowed control of controls_
  bool destroyed_ = false;
  bool bounds_waiting_ = true;             // the window has not been given the form's place yet
  bool placing_after_dpi_change_ = false;  // the bounds wait for the end of on_dpi_change
};

}  // namespace ui
