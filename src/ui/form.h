// TForm: a top-level window of the program with its controls and events.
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

enum class FormStyle { normal, stay_on_top };

struct BorderIcons {
  bool system_menu = true;
  bool minimize = true;
  bool maximize = true;
};

using KeyEvent = std::function<void(Component* sender, int key)>;
using MouseEvent = std::function<void(Component* sender, MouseButton button, int x, int y)>;
using MouseMoveEvent = std::function<void(Component* sender, int x, int y)>;

class Form : public Component, private WindowSink {
 public:
  explicit Form(Application& application);
  ~Form() override;

  WindowHandle handle() const { return window_; }

  // Position of the frame's top-left in screen pixels, and the size of the client area.
  int left() const { return left_; }
  int top() const { return top_; }
  void set_left(int left);
  void set_top(int top);
  int client_width() const { return client_.width; }
  int client_height() const { return client_.height; }
  void set_client_size(int width, int height);
  // Left, top and client size in one placement.
  void set_bounds(int left, int top, int client_width, int client_height);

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

  // Drawing on the client area outside a paint.
  Canvas& canvas();

  bool visible() const;
  void show();
  void hide();
  // A close request: for the main form it ends the message loop, for another form it hides it.
  void close();

  // Runs OnCreate, with its errors reported by the application (the application calls this).
  void create();
  // Hides the form and runs OnDestroy (the application calls this before it deletes the form).
  void destroy();

  NotifyEvent OnCreate;
  NotifyEvent OnDestroy;
  NotifyEvent OnDeactivate;
  KeyEvent OnKeyDown;
  MouseEvent OnMouseDown;
  MouseMoveEvent OnMouseMove;
  // The display changed (its mode, or the monitors); every form hears of it, hidden ones too.
  NotifyEvent OnDisplayChange;

  // Controls placed on the form, in the order they were placed.
  void add_control(Control& control);
  void remove_control(Control& control);
  const std::vector<Control*>& controls() const { return controls_; }

  // Services for windowless controls.
  void invalidate_rect(const Rect& client_area);
  void capture_mouse(GraphicControl* control);  // nullptr ends the capture
  GraphicControl* mouse_capture_control() const { return capture_control_; }
  Point client_to_screen(Point client) const;
  Point screen_to_client(Point screen) const;
  // Sends enter and leave to windowless controls when the control under the cursor changed.
  void update_mouse_control();
  GraphicControl* control_at(Point client) const;

 private:
  void on_paint(Surface& surface, const Rect& update) override;
  void on_mouse_down(MouseButton button, Point client) override;
  void on_mouse_up(MouseButton button, Point client) override;
  void on_mouse_move(Point client) override;
  void on_key_down(int key) override;
  void on_close_request() override;
  void on_capture_lost() override;
  void on_moved(const Rect& outer) override;
  void on_deactivated(WindowHandle activated) override;
  void on_display_changed() override;

  WindowServices& windows() const;
  void apply_style();
  void apply_bounds();
  GraphicControl* mouse_target(Point client) const;

  WindowHandle window_ = 0;
  int left_ = 0;
  int top_ = 0;
  Size client_{0, 0};
  WindowState window_state_ = WindowState::normal;
  WindowStyle style_;
  Color color_ = clBtnFace;
  Font font_;
  Canvas canvas_;
  std::vector<Control*> controls_;             // not owned
  GraphicControl* capture_control_ = nullptr;  // not owned
  GraphicControl* mouse_control_ = nullptr;    // not owned
  bool destroyed_ = false;
};

}  // namespace ui
