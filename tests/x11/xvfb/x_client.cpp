/*
 * Acts as an X client beside the hack: it opens its own connection, creates windows, reads their
 * pixels back and sends the events of a user or a window manager. Methods that change a window or
 * send an event end with XSync, because Xlib only queues such requests and other clients would not
 * see them yet. Waits that could hang sit in the scope of a ServerWait, which kills a silent
 * server. On top of this, shows_frames_in_order reads a window repeatedly, lets frame_shown name
 * the frame and holds the order against the clock, while eventually polls a given condition.
 */
#include "x_client.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace xvfb {

namespace {

Display* open_display(const Server& server) {
  const ServerWait wait(server.pid(), "XOpenDisplay(" + server.display_name() + ")");
  Display* display = XOpenDisplay(server.display_name().c_str());
  if (display == nullptr) throw std::runtime_error("cannot open " + server.display_name());
  return display;
}

}  // namespace

TestClient::TestClient(const Server& server) : server_(server.pid()), display_(open_display(server)) {}

// XCloseDisplay still talks to the server, so the Server has to outlive the client: declare it
// first.
TestClient::~TestClient() { XCloseDisplay(display_); }

Window TestClient::make_window(int width, int height, unsigned long background, int depth) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background;
  // A window whose depth differs from its parent's cannot inherit the border; without a border
  // pixel of its own the 32-bit window would fail with BadMatch.
  attributes.border_pixel = 0;
  // A window manager leaves such a window alone, so it is mapped at once, where and as large as
  // asked.
  attributes.override_redirect = True;
  unsigned long mask = CWBackPixel | CWBorderPixel | CWOverrideRedirect;
  // CopyFromParent is 0, so it serves as a null Visual and as a depth. Only a `depth` of 32
  // changes these two; otherwise the window takes after the root.
  Visual* visual = CopyFromParent;
  int window_depth = CopyFromParent;
  if (depth == 32) {
    XVisualInfo information{};
    if (!XMatchVisualInfo(display_, DefaultScreen(display_), 32, TrueColor, &information)) {
      throw std::runtime_error("no 32-bit TrueColor visual");
    }
    visual = information.visual;
    window_depth = 32;
    // The colormap must belong to the window's visual, and the root's does not fit a 32-bit one.
    attributes.colormap = XCreateColormap(display_, root(), visual, AllocNone);
    mask |= CWColormap;
  }
  const Window window =
      XCreateWindow(display_, root(), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                    window_depth, InputOutput, visual, mask, &attributes);
  // Selected before mapping, or the MapNotify could pass before anyone asked for it.
  XSelectInput(display_, window, StructureNotifyMask);
  XMapWindow(display_, window);
  const ServerWait wait(server_, "the MapNotify of a new window");
  for (XEvent event;;) {
    XWindowEvent(display_, window, StructureNotifyMask, &event);
    if (event.type == MapNotify) break;
  }
  // Otherwise later structure events, such as the ConfigureNotify of each resize, would pile up
  // unread in the queue.
  XSelectInput(display_, window, NoEventMask);
  XSync(display_, False);
  return window;
}

WindowPixels TestClient::read(Window window) {
  XWindowAttributes attributes{};
  XImage* image = nullptr;
  {
    // The block ends the watch as soon as the image is here, so converting the pixels does not
    // count against the limit.
    const ServerWait wait(server_, "XGetImage of window " + id_text(window));
    // The size is asked for at each read, so a read after a resize covers the new size.
    XGetWindowAttributes(display_, window, &attributes);
    image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  }
  if (image == nullptr) throw std::runtime_error("XGetImage failed");
  WindowPixels result;
  result.width = attributes.width;
  result.height = attributes.height;
  result.pixels.resize(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height));
  // Rows of 32-bit pixels in this machine's byte order are the pixels as they are.
  constexpr int kOwnByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  const bool as_they_are = image->bits_per_pixel == 32 && image->byte_order == kOwnByteOrder;
  for (int y = 0; y < result.height; ++y) {
    std::uint32_t* row = result.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(result.width);
    if (as_they_are) {
      // Rows in the image are bytes_per_line apart, which may include padding, while rows in the
      // result touch: at width 1024, row 2 starts at pixel 2048.
      std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                  static_cast<std::size_t>(result.width) * sizeof *row);
      continue;
    }
    // XGetPixel sorts out any other pixel size or byte order, at the price of a call for each
    // pixel.
    for (int x = 0; x < result.width; ++x) row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y));
  }
  XDestroyImage(image);
  return result;
}

void TestClient::resize(Window window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  const ServerWait wait(server_, "XSync after XResizeWindow");
  XSync(display_, False);
}

void TestClient::clear_with_exposures(Window window) {
  // A width and height of 0 reach to the window's right and bottom edges; True asks for the Expose
  // events.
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
  // The state stays 0, so the key arrives with no modifier held.
  event.xkey.keycode = XKeysymToKeycode(display_, keysym);
  // True lets the event pass up to an ancestor if no client selected key presses on the window
  // itself.
  XSendEvent(display_, window, True, KeyPressMask, &event);
  XSync(display_, False);
}

void TestClient::ask_window_manager_close(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  // With format 32 the data are read as longs, even where a long has 64 bits.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window, whatever events
  // it selected.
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
    // A window without WM_CLASS is passed over; there are no strings to free then.
    if (!XGetClassHint(display_, children[index], &hint)) continue;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, children[index], &attributes);
    // Compared before res_name is freed below. A window that has the name but is not yet viewable
    // does not count, so a caller can poll until it is.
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
                                                 const Placement& placement, int count, std::chrono::milliseconds tick,
                                                 std::uint32_t extra_bits) {
  using Clock = std::chrono::steady_clock;
  std::optional<int> last;
  Clock::time_point last_read_began;
  int seen = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  std::string reads;
  while (seen < count) {
    if (Clock::now() > deadline) {
      return ::testing::AssertionFailure()
             << "only " << seen << " of " << count << " frames shown in 30 s; frames read: " << reads;
    }
    const Clock::time_point read_began = Clock::now();
    const WindowPixels pixels = client.read(window);
    const Clock::time_point read_ended = Clock::now();
    const std::optional<int> frame = frame_shown(pixels, frames, placement, extra_bits);
    // Before the first frame the window may still be blank, so the loop waits; after it, a picture
    // that matches no frame is a failure.
    if (!frame) {
      if (last) return ::testing::AssertionFailure() << "after frames " << reads << " the window shows no frame";
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (!last || *frame != *last) {
      if (last) {
        // Steps forward in the cycle: from 39 to 2 is (2 - 39 + 40) % 40 = 3, and one step back,
        // from 6 to 5, comes out as 39.
        const int step = (*frame - *last + 40) % 40;
        const auto between = std::chrono::duration_cast<std::chrono::milliseconds>(read_ended - last_read_began);
        // With a tick of 50 ms and 120 ms between, 120 / 50 + 4 allows 6 steps; a seventh fails.
        if (step > between / tick + 4) {
          return ::testing::AssertionFailure() << "frame " << *frame << " after frame " << *last << " within "
                                               << between.count() << " ms: the flag went back or skipped frames";
        }
      }
      reads += std::to_string(*frame) + " ";
      last = frame;
      ++seen;
    }
    // Also moved on when the frame is unchanged, so the time allowed runs from the latest read
    // that showed `last`, not from its first.
    last_read_began = read_began;
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  return ::testing::AssertionSuccess();
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tried before the clock, so it runs at least once, and once more after the
  // last sleep.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace xvfb
