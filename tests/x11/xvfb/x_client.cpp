#include "x_client.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

namespace xvfb {

TestClient::TestClient(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot open " + display_name);
}

TestClient::~TestClient() { XCloseDisplay(display_); }

Window TestClient::make_window(int width, int height, unsigned long background, int depth) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background;
  attributes.border_pixel = 0;
  attributes.override_redirect = True;
  unsigned long mask = CWBackPixel | CWBorderPixel | CWOverrideRedirect;
  Visual* visual = CopyFromParent;
  int window_depth = CopyFromParent;
  if (depth == 32) {
    XVisualInfo information{};
    if (!XMatchVisualInfo(display_, DefaultScreen(display_), 32, TrueColor, &information)) {
      throw std::runtime_error("no 32-bit TrueColor visual");
    }
    visual = information.visual;
    window_depth = 32;
    attributes.colormap = XCreateColormap(display_, root(), visual, AllocNone);
    mask |= CWColormap;
  }
  const Window window =
      XCreateWindow(display_, root(), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                    window_depth, InputOutput, visual, mask, &attributes);
  XSelectInput(display_, window, StructureNotifyMask);
  XMapWindow(display_, window);
  for (XEvent event;;) {
    XWindowEvent(display_, window, StructureNotifyMask, &event);
    if (event.type == MapNotify) break;
  }
  XSelectInput(display_, window, NoEventMask);
  XSync(display_, False);
  return window;
}

WindowPixels TestClient::read(Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) throw std::runtime_error("XGetImage failed");
  WindowPixels result;
  result.width = attributes.width;
  result.height = attributes.height;
  result.pixels.resize(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height));
  for (int y = 0; y < result.height; ++y) {
    for (int x = 0; x < result.width; ++x) {
      result
          .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(result.width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y));
    }
  }
  XDestroyImage(image);
  return result;
}

void TestClient::resize(Window window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

void TestClient::clear_with_exposures(Window window) {
  XClearArea(display_, window, 0, 0, 0, 0, True);
  XSync(display_, False);
}

void TestClient::press_key(Window window, unsigned long keysym) {
  XEvent event{};
  event.xkey.type = KeyPress;
  event.xkey.display = display_;
  event.xkey.window = window;
  event.xkey.root = root();
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(display_, keysym);
  XSendEvent(display_, window, True, KeyPressMask, &event);
  XSync(display_, False);
}

void TestClient::ask_window_manager_close(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

std::optional<Window> TestClient::find_mapped_window(const std::string& instance) {
  Window root_window = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::optional<Window> found;
  if (!XQueryTree(display_, root(), &root_window, &parent, &children, &count)) return found;
  for (unsigned int index = 0; index < count && !found; ++index) {
    XClassHint hint{};
    if (!XGetClassHint(display_, children[index], &hint)) continue;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, children[index], &attributes);
    if (instance == hint.res_name && attributes.map_state == IsViewable) found = children[index];
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::string TestClient::id_text(Window window) const {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

::testing::AssertionResult shows_frames_in_order(TestClient& client, Window window, const ExpectedFrames& frames,
                                                 const Placement& placement, int count, std::uint32_t extra_bits) {
  std::optional<int> last;
  int seen = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string reads;
  while (seen < count) {
    if (std::chrono::steady_clock::now() > deadline) {
      return ::testing::AssertionFailure()
             << "only " << seen << " of " << count << " frames shown in 30 s; frames read: " << reads;
    }
    const std::optional<int> frame = frame_shown(client.read(window), frames, placement, extra_bits);
    if (!frame) {
      if (last) return ::testing::AssertionFailure() << "after frames " << reads << " the window shows no frame";
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (!last || *frame != *last) {
      if (last) {
        const int step = (*frame - *last + 40) % 40;
        if (step > 20) {
          return ::testing::AssertionFailure()
                 << "frame " << *frame << " after frame " << *last << ": the flag went backwards";
        }
      }
      reads += std::to_string(*frame) + " ";
      last = frame;
      ++seen;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  return ::testing::AssertionSuccess();
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace xvfb
