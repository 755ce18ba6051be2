// The window the hack draws in: its own, the root (or the XScreenSaver daemon's window), or one a
// settings program hands over.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "x11/connection.h"
#include "x11/options.h"

namespace x11 {

class TargetWindow {
 public:
  // Finds the window the options name; the hack's own window is made only by show(), so that
  // nothing appears for a visual the hack refuses. `screensaver_window` is the value of
  // XSCREENSAVER_WINDOW, if set. Throws HackError for a window that does not exist.
  TargetWindow(Connection& connection, const Options& options, std::optional<std::string> screensaver_window);
  ~TargetWindow();
  TargetWindow(const TargetWindow&) = delete;
  TargetWindow& operator=(const TargetWindow&) = delete;

  // Makes and maps the hack's own window; nothing for another program's.
  void show();

  Window window() const { return window_; }
  Visual* visual() const { return visual_; }
  int depth() const { return depth_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // A drawable of the window's depth on its screen, for making graphics contexts before show().
  Drawable drawable_of_its_depth() const { return own_ ? root_ : window_; }
  // Whether the hack makes the window (and so reads keys and the window manager's close on it).
  bool is_own() const { return own_; }
  // The window manager's close of the hack's own window.
  bool is_close_request(const XEvent& event) const;
  // Notes a new size from a ConfigureNotify; true when the size changed.
  bool on_configure(const XConfigureEvent& event);

 private:
  Connection& connection_;
  Window window_ = 0;
  Window root_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool own_ = false;
  Atom protocols_atom_ = 0;
  Atom delete_window_atom_ = 0;
};

}  // namespace x11
