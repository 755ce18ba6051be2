/*
 * Settles which window is drawn in and keeps its visual, depth and size. For an existing window
 * the constructor asks the server for these; for the hack's own it takes the screen's defaults and
 * leaves window_ at 0 until show() creates it. From then on on_configure keeps the size current,
 * and own_ decides whether the destructor destroys the window or just stops listening to it. The
 * connection is held by reference and must outlive this object.
 */
#include "x11/target_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace x11 {

namespace {

std::string hex_id(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

}  // namespace

TargetWindow::TargetWindow(Connection& connection, const Options& options,
                           std::optional<std::string> screensaver_window)
    : connection_(connection) {
  Display* display = connection_.display();
  switch (options.target) {
    case Target::root:
      if (screensaver_window) {
        const std::optional<unsigned long> id = parse_window_id(*screensaver_window);
        if (!id) throw HackError("XSCREENSAVER_WINDOW is '" + *screensaver_window + "', not a window id");
        window_ = *id;
      } else {
        window_ = DefaultRootWindow(display);
      }
      break;
    case Target::given_window:
      window_ = options.window_id;
      break;
    case Target::own_window: {
      const int screen = DefaultScreen(display);
      // The default visual and depth are those of the root window, which show() inherits through
      // CopyFromParent, so what is noted here will also be true of the window made later.
      own_ = true;
      root_ = RootWindow(display, screen);
      visual_ = DefaultVisual(display, screen);
      depth_ = DefaultDepth(display, screen);
      width_ = kStageWidth;
      height_ = kStageHeight;
      return;
    }
  }
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window_, &attributes)) {
    connection_.take_error();
    throw HackError("there is no window " + hex_id(window_) + " on the display");
  }
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  width_ = attributes.width;
  height_ = attributes.height;
  // Another program's window: its size, its exposures and its end; input stays with its owner.
  XSelectInput(display, window_, ExposureMask | StructureNotifyMask);
}

void TargetWindow::show() {
  // A nonzero window_ means the window was already made, so a second call does nothing.
  if (!own_ || window_ != 0) return;
  Display* display = connection_.display();
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.border_pixel = BlackPixel(display, screen);
  attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask;
  window_ = XCreateWindow(display, root_, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask,
                          &attributes);
  XStoreName(display, window_, "Zavirok");
  XClassHint class_hint{};
  // XClassHint takes pointers to non-const char, so the names are local arrays and not literals.
  char name[] = "zavirok";
  char class_name[] = "Zavirok";
  class_hint.res_name = name;
  class_hint.res_class = class_name;
  XSetClassHint(display, window_, &class_hint);
  protocols_atom_ = XInternAtom(display, "WM_PROTOCOLS", False);
  delete_window_atom_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // Announcing this protocol makes the window manager send a message on close instead of cutting
  // the connection. It is set before mapping, so it is in place when the window appears.
  XSetWMProtocols(display, window_, &delete_window_atom_, 1);
  XMapWindow(display, window_);
}

TargetWindow::~TargetWindow() {
  Display* display = connection_.display();
  if (own_) {
    if (window_ != 0) XDestroyWindow(display, window_);
  } else {
    // Event masks are kept per client, so this ends this client's selection and leaves the owner's
    // alone.
    XSelectInput(display, window_, NoEventMask);
  }
}

bool TargetWindow::is_close_request(const XEvent& event) const {
  // In a WM_PROTOCOLS message the first long names the protocol, so the other ones are told apart
  // from a close there.
  return own_ && event.type == ClientMessage && event.xclient.window == window_ &&
         event.xclient.message_type == protocols_atom_ && event.xclient.format == 32 &&
         static_cast<Atom>(event.xclient.data.l[0]) == delete_window_atom_;
}

bool TargetWindow::on_configure(const XConfigureEvent& event) {
  // A move without a resize also arrives as a ConfigureNotify and gives false.
  if (event.window != window_ || (event.width == width_ && event.height == height_)) return false;
  width_ = event.width;
  height_ = event.height;
  return true;
}

}  // namespace x11
