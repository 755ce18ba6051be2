#include "x11/hack.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <variant>
#include <vector>

#include "x11/connection.h"
#include "x11/flag_frames.h"
#include "x11/frame_image.h"
#include "x11/layout.h"
#include "x11/pixel_layout.h"
#include "x11/stop_signals.h"
#include "x11/target_window.h"

namespace x11 {

namespace {

using Clock = std::chrono::steady_clock;

std::string_view visual_class_name(int visual_class) {
  switch (visual_class) {
    case StaticGray:
      return "StaticGray";
    case GrayScale:
      return "GrayScale";
    case StaticColor:
      return "StaticColor";
    case PseudoColor:
      return "PseudoColor";
    case TrueColor:
      return "TrueColor";
    case DirectColor:
      return "DirectColor";
    default:
      return "unknown";
  }
}

// The layout of the window's pixels, or HackError for a visual the hack does not draw on.
PixelLayout pixel_layout_of(Display* display, const TargetWindow& window) {
  VisualFacts facts;
  const Visual* visual = window.visual();
  facts.true_color = visual->c_class == TrueColor;
  facts.class_name = visual_class_name(visual->c_class);
  facts.depth = window.depth();
  facts.red_mask = static_cast<std::uint32_t>(visual->red_mask);
  facts.green_mask = static_cast<std::uint32_t>(visual->green_mask);
  facts.blue_mask = static_cast<std::uint32_t>(visual->blue_mask);
  facts.most_significant_byte_first = ImageByteOrder(display) == MSBFirst;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  for (int index = 0; index < count; ++index) {
    if (formats[index].depth == facts.depth) facts.bits_per_pixel = formats[index].bits_per_pixel;
  }
  if (formats != nullptr) XFree(formats);
  std::variant<PixelLayout, std::string> layout = pixel_layout_for(facts);
  if (auto* refusal = std::get_if<std::string>(&layout)) throw HackError(*refusal);
  return std::get<PixelLayout>(layout);
}

class GraphicsContext {
 public:
  GraphicsContext(Display* display, Drawable drawable, unsigned long foreground) : display_(display) {
    XGCValues values{};
    values.foreground = foreground;
    values.graphics_exposures = False;
    gc_ = XCreateGC(display, drawable, GCForeground | GCGraphicsExposures, &values);
  }
  ~GraphicsContext() { XFreeGC(display_, gc_); }
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;
  GC get() const { return gc_; }

 private:
  Display* display_;
  GC gc_;
};

class Hack {
 public:
  Hack(const Options& options, const std::optional<std::string>& screensaver_window)
      : tick_(std::chrono::milliseconds(options.tick_ms)),
        connection_(options.display_name),
        window_(connection_, options, screensaver_window),
        pixels_(pixel_layout_of(connection_.display(), window_)),
        gc_(connection_.display(), window_.drawable_of_its_depth(), pixels_.black()),
        layout_(layout_for_window(window_.width(), window_.height())),
        frames_(options.style, layout_.picture) {}

  int run() {
    window_.show();
    make_image();
    frames_.advance();
    show_frame();
    fill_surroundings();
    Clock::time_point next_tick = Clock::now() + tick_;
    Display* display = connection_.display();
    for (;;) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
      }
      check_errors();
      if (end_requested_) return 0;
      if (layout_needed_) {
        apply_new_layout();
      } else if (redraw_needed_) {
        fill_surroundings();
        image_->put_again(window_.window(), gc_.get(), layout_.shown.left, layout_.shown.top);
      }
      layout_needed_ = redraw_needed_ = false;
      const Clock::time_point now = Clock::now();
      if (now >= next_tick) {
        frames_.advance();
        show_frame();
        // After a stall (a suspended process, a busy server) the frames go on at their pace
        // instead of catching up.
        next_tick += tick_;
        if (next_tick <= now) next_tick = now + tick_;
        continue;
      }
      XFlush(display);
      if (XEventsQueued(display, QueuedAlready) > 0) continue;
      wait_for(display, next_tick - now);
    }
  }

 private:
  void handle(const XEvent& event) {
    image_->on_event(event);
    switch (event.type) {
      case Expose:
        if (event.xexpose.window == window_.window() && event.xexpose.count == 0) redraw_needed_ = true;
        break;
      case ConfigureNotify:
        if (window_.on_configure(event.xconfigure)) layout_needed_ = true;
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == window_.window()) window_gone_ = end_requested_ = true;
        break;
      case KeyPress: {
        if (!window_.is_own()) break;
        XKeyEvent key = event.xkey;
        const KeySym symbol = XLookupKeysym(&key, 0);
        if (symbol == XK_q || symbol == XK_Q || symbol == XK_Escape) end_requested_ = true;
        break;
      }
      case MappingNotify: {
        XMappingEvent mapping = event.xmapping;
        XRefreshKeyboardMapping(&mapping);
        break;
      }
      case ClientMessage:
        if (window_.is_close_request(event)) end_requested_ = true;
        break;
      default:
        break;
    }
  }

  // A request that failed because another program's window has gone ends the hack like the
  // window's DestroyNotify does; any other failure is an error.
  void check_errors() {
    const std::optional<ProtocolError> error = connection_.take_error();
    if (!error || window_gone_) return;
    if (!window_.is_own() && (error->error_code == BadWindow || error->error_code == BadDrawable) &&
        error->resource == window_.window()) {
      window_gone_ = end_requested_ = true;
      return;
    }
    throw HackError("the X server refused a request: " + error->text + " (request " +
                    std::to_string(error->request_code) + "." + std::to_string(error->minor_code) + ")");
  }

  void make_image() {
    writer_.reset();
    image_.reset();
    image_ = std::make_unique<FrameImage>(connection_, window_.drawable_of_its_depth(), window_.visual(),
                                          window_.depth(), layout_.source_width * layout_.scale,
                                          layout_.source_height * layout_.scale, ImageTransport::shared_memory);
    // The layout's pixel size comes from the server's list of image formats, as Xlib's does; a
    // difference would mean writing a picture the server reads otherwise.
    if (image_->bits_per_pixel() != pixels_.bytes_per_pixel * 8) {
      throw HackError("the X server's images have " + std::to_string(image_->bits_per_pixel()) +
                      " bits per pixel, not the " + std::to_string(pixels_.bytes_per_pixel * 8) + " it lists");
    }
    writer_ = std::make_unique<PictureWriter>(pixels_, layout_.source_width, layout_.source_height, layout_.scale,
                                              image_->pixels(), image_->stride());
  }

  // The current frame into the image, and the image onto the window: one image per frame.
  void show_frame() {
    image_->wait_until_read();
    for (int y = 0; y < layout_.source_height; ++y) rows_[static_cast<std::size_t>(y)] = frames_.row(y);
    writer_->write(std::span<const std::uint8_t* const>(rows_.data(), static_cast<std::size_t>(layout_.source_height)));
    image_->put(window_.window(), gc_.get(), layout_.shown.left, layout_.shown.top);
  }

  void fill_surroundings() {
    std::vector<XRectangle> rectangles;
    for (const Box& box : black_surroundings(window_.width(), window_.height(), layout_.shown)) {
      rectangles.push_back({static_cast<short>(box.left), static_cast<short>(box.top),
                            static_cast<unsigned short>(box.width), static_cast<unsigned short>(box.height)});
    }
    if (rectangles.empty()) return;
    XFillRectangles(connection_.display(), window_.window(), gc_.get(), rectangles.data(),
                    static_cast<int>(rectangles.size()));
  }

  void apply_new_layout() {
    const Layout layout = layout_for_window(window_.width(), window_.height());
    const bool picture_changed = layout.picture != layout_.picture;
    const bool size_changed = layout.scale != layout_.scale || picture_changed;
    layout_ = layout;
    if (size_changed) make_image();
    if (picture_changed) {
      frames_.restart(layout_.picture);
      frames_.advance();
    }
    fill_surroundings();
    show_frame();
  }

  void wait_for(Display* display, Clock::duration time) {
    std::array<pollfd, 2> descriptors{
        {{ConnectionNumber(display), POLLIN, 0}, {stop_signals_.descriptor(), POLLIN, 0}}};
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time).count();
    const timespec timeout{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
    if (ppoll(descriptors.data(), descriptors.size(), &timeout, nullptr) < 0) {
      if (errno == EINTR) return;
      throw HackError(std::string("cannot wait for the next frame: ") + std::strerror(errno));
    }
    // A signal that came before the loop began waits in the descriptor as well.
    if ((descriptors[1].revents & POLLIN) != 0 && stop_signals_.take()) end_requested_ = true;
  }

  const Clock::duration tick_;
  // Before the connection, so that the signals wait from before it opens until after it has closed.
  StopSignals stop_signals_;
  Connection connection_;
  TargetWindow window_;
  const PixelLayout pixels_;
  GraphicsContext gc_;
  Layout layout_;
  FlagFrames frames_;
  std::unique_ptr<FrameImage> image_;
  std::unique_ptr<PictureWriter> writer_;  // writes image_
  std::array<const std::uint8_t*, kFrameHeight> rows_{};
  bool redraw_needed_ = false;
  bool layout_needed_ = false;
  bool end_requested_ = false;
  bool window_gone_ = false;
};

}  // namespace

int run_hack(const Options& options, const std::optional<std::string>& screensaver_window) {
  Hack hack(options, screensaver_window);
  return hack.run();
}

}  // namespace x11
