// The hack in the way of XScreenSaver's hacks: one state object that is made (init), draws a frame
// at each tick (draw), follows its window's size (reshape) and lets go of everything (free), and a
// shell that owns the loop. The X resources it holds each have an owner here.
#include "x11/hack.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "x11/frame_loop.h"
#include "x11/picture.h"

namespace x11 {

namespace {

// One X protocol error, as the server reported it.
struct ProtocolError {
  int error_code = 0;
  int request_code = 0;
  int minor_code = 0;
  unsigned long resource = 0;
  std::string text;  // the server's name for the error
};

// Errors hang on the display they came from (Xlib's list of extension data), since Xlib's error
// handler is one function for the whole process and gets only the display and the error.
struct ErrorRecord {
  bool has_error = false;
  ProtocolError first;
};

// Extension data numbers of real extensions are never negative.
constexpr int kErrorRecordNumber = -0x7a76;

XExtData** extension_list(Display* display) {
  XEDataObject object;
  object.display = display;
  return XEHeadOfExtensionList(object);
}

int free_error_record(XExtData* data) {
  delete reinterpret_cast<ErrorRecord*>(data->private_data);
  data->private_data = nullptr;
  return 0;
}

int record_error(Display* display, XErrorEvent* event) {
  XExtData* data = XFindOnExtensionList(extension_list(display), kErrorRecordNumber);
  auto* record = data == nullptr ? nullptr : reinterpret_cast<ErrorRecord*>(data->private_data);
  if (record == nullptr || record->has_error) return 0;
  record->has_error = true;
  record->first.error_code = event->error_code;
  record->first.request_code = event->request_code;
  record->first.minor_code = event->minor_code;
  record->first.resource = event->resourceid;
  char text[256] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  record->first.text = text;
  return 0;
}

// The connection to the X server, and what it reports of the hack's failed requests.
class Connection {
 public:
  // Opens `display_name`, or DISPLAY when it is empty. Throws HackError when it cannot.
  explicit Connection(const std::string& display_name)
      : display_(XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str())) {
    if (display_ == nullptr) {
      const char* name = display_name.empty() ? std::getenv("DISPLAY") : display_name.c_str();
      if (name == nullptr || *name == '\0') throw HackError("cannot open the X display: DISPLAY is not set");
      throw HackError("cannot open the X display '" + std::string(name) + "'");
    }
    // Xlib frees the entry with free() when the display closes, after free_private.
    auto* data = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
    if (data == nullptr) {
      XCloseDisplay(display_);
      throw HackError("out of memory");
    }
    errors_ = new ErrorRecord;
    data->number = kErrorRecordNumber;
    data->free_private = free_error_record;
    data->private_data = reinterpret_cast<XPointer>(errors_);
    XAddToExtensionList(extension_list(display_), data);
    previous_handler_ = XSetErrorHandler(record_error);
  }
  ~Connection() {
    XCloseDisplay(display_);
    XSetErrorHandler(previous_handler_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }

  // The first protocol error since the last call, and forgets it (and any after it). Errors are
  // held instead of ending the process, so that the hack decides what each one means.
  std::optional<ProtocolError> take_error() {
    if (!errors_->has_error) return std::nullopt;
    errors_->has_error = false;
    return std::move(errors_->first);
  }

 private:
  Display* display_;
  ErrorRecord* errors_ = nullptr;  // not owned: it hangs on the display and goes with it
  XErrorHandler previous_handler_ = nullptr;
};

std::string hex_id(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// The window the hack draws in: its own, the root (or the XScreenSaver daemon's window), or one a
// settings program hands over.
class TargetWindow {
 public:
  // Finds the window the options name; the hack's own window is made only by show(), so that
  // nothing appears for a visual the hack refuses. Throws HackError for a window that does not
  // exist.
  TargetWindow(Connection& connection, const Options& options, const std::optional<std::string>& screensaver_window)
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
  ~TargetWindow() {
    Display* display = connection_.display();
    if (own_) {
      if (window_ != 0) XDestroyWindow(display, window_);
    } else {
      XSelectInput(display, window_, NoEventMask);
    }
  }
  TargetWindow(const TargetWindow&) = delete;
  TargetWindow& operator=(const TargetWindow&) = delete;

  // Makes and maps the hack's own window; nothing for another program's.
  void show() {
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
    char name[] = "zavirok";
    char class_name[] = "Zavirok";
    class_hint.res_name = name;
    class_hint.res_class = class_name;
    XSetClassHint(display, window_, &class_hint);
    protocols_atom_ = XInternAtom(display, "WM_PROTOCOLS", False);
    delete_window_atom_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window_, &delete_window_atom_, 1);
    XMapWindow(display, window_);
  }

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
  bool is_close_request(const XEvent& event) const {
    return own_ && event.type == ClientMessage && event.xclient.window == window_ &&
           event.xclient.message_type == protocols_atom_ && event.xclient.format == 32 &&
           static_cast<Atom>(event.xclient.data.l[0]) == delete_window_atom_;
  }
  // Notes a new size from a ConfigureNotify; true when the size changed.
  bool on_configure(const XConfigureEvent& event) {
    if (event.window != window_ || (event.width == width_ && event.height == height_)) return false;
    width_ = event.width;
    height_ = event.height;
    return true;
  }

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

class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }
  void reset() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
  }

 private:
  int descriptor_;
};

// A System V shared-memory segment attached to this process that is marked for removal from the
// moment it exists, so that it goes when the last of this process and the X server lets go of it,
// however and whenever this process ends. A helper process makes it, attaches it and marks it, and
// stays attached until this process has attached it too: a death of this process at any moment
// leaves nothing behind, which a segment made here could not promise between its making and its
// marking. Linux lets a marked segment be attached as long as it is attached somewhere, by this
// process and by the X server alike.
class MarkedSegment {
 public:
  explicit MarkedSegment(std::size_t bytes) {
    int to_helper[2];
    int from_helper[2];
    if (pipe2(to_helper, O_CLOEXEC) != 0) return;
    Descriptor to_helper_read(to_helper[0]);
    Descriptor to_helper_write(to_helper[1]);
    if (pipe2(from_helper, O_CLOEXEC) != 0) return;
    Descriptor from_helper_read(from_helper[0]);
    Descriptor from_helper_write(from_helper[1]);
    const pid_t helper = fork();
    if (helper < 0) return;
    if (helper == 0) {
      // Only system calls here, and _exit: the helper is a copy of a running program.
      close(to_helper[1]);
      close(from_helper[0]);
      int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
      if (id >= 0) {
        const bool attached = shmat(id, nullptr, SHM_RDONLY) != reinterpret_cast<void*>(-1);
        shmctl(id, IPC_RMID, nullptr);
        if (!attached) id = -1;
      }
      const ssize_t written = write(from_helper[1], &id, sizeof id);
      char byte = 0;
      // Until this process has attached the segment, or has ended.
      const ssize_t read_bytes = read(to_helper[0], &byte, 1);
      static_cast<void>(written);
      static_cast<void>(read_bytes);
      _exit(0);
    }
    to_helper_read.reset();
    from_helper_write.reset();
    int id = -1;
    if (read(from_helper_read.get(), &id, sizeof id) == static_cast<ssize_t>(sizeof id) && id >= 0) {
      void* address = shmat(id, nullptr, 0);
      if (address != reinterpret_cast<void*>(-1)) {
        id_ = id;
        address_ = static_cast<char*>(address);
      }
    }
    to_helper_write.reset();
    while (waitpid(helper, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ~MarkedSegment() {
    if (address_ != nullptr) shmdt(address_);
  }
  MarkedSegment(const MarkedSegment&) = delete;
  MarkedSegment& operator=(const MarkedSegment&) = delete;

  bool attached() const { return address_ != nullptr; }
  int id() const { return id_; }
  char* address() const { return address_; }

 private:
  int id_ = -1;
  char* address_ = nullptr;
};

// The server keeps the order of one client's requests, so a pixel that it writes into this
// process's memory after a put says that it has read the put's pixels. On x86 a store is never
// seen before the loads that come before it, on the server's side and on this one; elsewhere the
// hack asks for a completion event instead.
constexpr bool kStoresFollowLoads =
#if defined(__x86_64__) || defined(__i386__)
    true;
#else
    false;
#endif

// The image the picture is painted in and put on the window from: in shared memory when the
// server offers MIT-SHM and can attach the segment, in the hack's own memory otherwise. A frame goes
// in at most four pieces where its rows run round the image's end (frame_pieces): shared puts of
// each, sent together and served one after the other; a plain image's pieces go to a pixmap first,
// which is copied whole, since Xlib sends a large plain image in several requests.
//
// The pixels of a shared image are written again only once the server has read the last frame's
// puts. Where the server draws in shared pixmaps, a pixmap of one pixel in the same segment, just
// after the image, is drawn in after them: once that pixel is set the server is done with them,
// and nothing comes back over the connection. Elsewhere the last piece asks for a completion event.
class WindowImage {
 public:
  // A ZPixmap image of width x height for the visual and depth, to be put on windows of that depth
  // on the screen of `screen_drawable`.
  WindowImage(Connection& connection, Drawable screen_drawable, Visual* visual, int depth, int width, int height)
      : connection_(connection) {
    if (attach_shared_memory(screen_drawable, visual, depth, width, height)) return;
    Display* display = connection_.display();
    image_.reset(XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0));
    if (image_ == nullptr)
      throw HackError("cannot make an image of " + std::to_string(width) + " x " + std::to_string(height));
    own_pixels_ =
        std::make_unique<char[]>(static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height));
    image_->data = own_pixels_.get();
    staging_ = XCreatePixmap(display, screen_drawable, static_cast<unsigned>(width), static_cast<unsigned>(height),
                             static_cast<unsigned>(depth));
  }
  ~WindowImage() {
    Display* display = connection_.display();
    free_mark();
    if (segment_) {
      XShmDetach(display, &segment_information_);
      // The server lets go of the segment before the hack does.
      XSync(display, False);
    } else {
      XFreePixmap(display, staging_);
    }
  }
  WindowImage(const WindowImage&) = delete;
  WindowImage& operator=(const WindowImage&) = delete;

  int bits_per_pixel() const { return image_->bits_per_pixel; }
  ImageMemory memory() const {
    return {reinterpret_cast<std::uint8_t*>(image_->data), static_cast<std::size_t>(image_->bytes_per_line),
            image_->height};
  }

  // Whether the server has read the pixels of the last frame's puts, so that they may be written
  // again. The word that it has comes long before the next frame, in the mark or with the events
  // the loop reads as they come.
  bool last_put_read() const {
    if (!segment_) return true;
    if (mark_ != 0) return std::atomic_ref<std::uint32_t>(*mark_pixel_).load(std::memory_order_acquire) != 0;
    return LastKnownRequestProcessed(connection_.display()) >= last_put_;
  }

  // The rows `rows` of the frame that begins `offset` bytes into the image (frame_pieces), as they
  // are now, onto the drawable, the frame's top-left corner at (x, y). The frame is as wide as the
  // image.
  void put(Drawable drawable, GC gc, std::size_t offset, const Box& rows, int x, int y) {
    Display* display = connection_.display();
    const FramePieces pieces =
        frame_pieces(memory(), image_->bits_per_pixel / 8, offset, image_->width, rows.top, rows.height);
    if (segment_) {
      // The mark was seen set (last_put_read), so no put is on its way.
      if (mark_ != 0) std::atomic_ref<std::uint32_t>(*mark_pixel_).store(0, std::memory_order_relaxed);
      for (const ImagePiece& piece : pieces) {
        last_put_ = NextRequest(display);
        // Each piece an image of its own, its rows whole where it has more than one: the server puts
        // those from the segment as they lie, without a copy of its own.
        with_piece(piece, [&] {
          XShmPutImage(display, drawable, gc, image_.get(), 0, 0, x + piece.x, y + piece.y,
                       static_cast<unsigned>(piece.width), static_cast<unsigned>(piece.height),
                       mark_ == 0 && &piece == pieces.end() - 1);
        });
      }
      if (mark_ != 0) XDrawPoint(display, mark_, mark_gc_, 0, 0);
    } else {
      for (const ImagePiece& piece : pieces) {
        with_piece(piece, [&] {
          XPutImage(display, staging_, gc, image_.get(), 0, 0, piece.x, piece.y, static_cast<unsigned>(piece.width),
                    static_cast<unsigned>(piece.height));
        });
      }
      XCopyArea(display, staging_, drawable, gc, 0, rows.top, static_cast<unsigned>(image_->width),
                static_cast<unsigned>(rows.height), x, y + rows.top);
    }
  }

 private:
  struct ImageDeleter {
    // The pixels are never Xlib's to free: they are the segment's or own_pixels_.
    void operator()(XImage* image) const {
      image->data = nullptr;
      XDestroyImage(image);
    }
  };

  // Calls `put` while the image is the piece alone, for the request.
  template <class Put>
  void with_piece(const ImagePiece& piece, Put&& put) {
    char* const data = image_->data;
    const int width = image_->width;
    const int height = image_->height;
    image_->data = data + piece.offset;
    image_->width = piece.width;
    image_->height = piece.height;
    put();
    image_->data = data;
    image_->width = width;
    image_->height = height;
  }

  bool attach_shared_memory(Drawable screen_drawable, Visual* visual, int depth, int width, int height) {
    Display* display = connection_.display();
    if (!XShmQueryExtension(display)) return false;
    std::unique_ptr<XImage, ImageDeleter> image(
        XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_information_,
                        static_cast<unsigned>(width), static_cast<unsigned>(height)));
    if (image == nullptr) return false;
    const std::size_t image_bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    // The mark's pixel on a cache line of its own after the image.
    const std::size_t mark_offset = (image_bytes + kMarkAlignment - 1) / kMarkAlignment * kMarkAlignment;
    auto segment = std::make_unique<MarkedSegment>(mark_offset + kMarkAlignment);
    if (!segment->attached()) return false;
    segment_information_.shmid = segment->id();
    segment_information_.shmaddr = segment->address();
    segment_information_.readOnly = False;
    image->data = segment->address();
    connection_.take_error();
    const Status attached = XShmAttach(display, &segment_information_);
    XSync(display, False);
    // A server on another machine, or one that may not read this process's memory.
    if (!attached || connection_.take_error()) return false;
    image_ = std::move(image);
    segment_ = std::move(segment);
    make_mark(screen_drawable, visual, depth, mark_offset);
    return true;
  }

  void make_mark(Drawable screen_drawable, Visual* visual, int depth, std::size_t offset) {
    if (!kStoresFollowLoads) return;
    Display* display = connection_.display();
    int major = 0;
    int minor = 0;
    Bool shared_pixmaps = False;
    if (!XShmQueryVersion(display, &major, &minor, &shared_pixmaps) || !shared_pixmaps ||
        XShmPixmapFormat(display) != ZPixmap) {
      return;
    }
    mark_pixel_ = reinterpret_cast<std::uint32_t*>(segment_->address() + offset);
    // Set: no put is waiting.
    std::atomic_ref<std::uint32_t>(*mark_pixel_).store(1, std::memory_order_relaxed);
    mark_ = XShmCreatePixmap(display, screen_drawable, segment_->address() + offset, &segment_information_, 1, 1,
                             static_cast<unsigned>(depth));
    XGCValues values{};
    values.foreground = (visual->red_mask | visual->green_mask | visual->blue_mask);
    values.graphics_exposures = False;
    mark_gc_ = XCreateGC(display, mark_, GCForeground | GCGraphicsExposures, &values);
    XSync(display, False);
    if (connection_.take_error()) {
      free_mark();
      XSync(display, False);
      connection_.take_error();
    }
  }

  void free_mark() {
    if (mark_ == 0) return;
    XFreeGC(connection_.display(), mark_gc_);
    XFreePixmap(connection_.display(), mark_);
    mark_ = 0;
    mark_gc_ = nullptr;
    mark_pixel_ = nullptr;
  }

  static constexpr std::size_t kMarkAlignment = 64;

  Connection& connection_;
  std::unique_ptr<MarkedSegment> segment_;  // for a shared image
  XShmSegmentInfo segment_information_{};
  std::unique_ptr<XImage, ImageDeleter> image_;
  std::unique_ptr<char[]> own_pixels_;  // the pixels of a protocol image
  Pixmap staging_ = 0;                  // where a protocol image goes before the window
  unsigned long last_put_ = 0;          // the request number of the last shared put
  Pixmap mark_ = 0;                     // the pixel the server draws after each shared put, if it can
  GC mark_gc_ = nullptr;
  std::uint32_t* mark_pixel_ = nullptr;  // its first four bytes, in the segment
};

// The hack's state: the window, its picture and the image it is painted in.
class Zavirok {
 public:
  // init: everything the first frame needs, the own window shown and the black around the picture.
  Zavirok(const Options& options, const std::optional<std::string>& screensaver_window)
      : style_(options.style),
        connection_(options.display_name),
        window_(connection_, options, screensaver_window),
        pixels_(pixel_layout_of(connection_.display(), window_)),
        gc_(connection_.display(), window_.drawable_of_its_depth(), pixels_.black()),
        layout_(layout_for_window(window_.width(), window_.height())),
        painter_(style_, layout_.picture, pixels_) {
    window_.show();
    make_image();
    fill_surroundings();
  }
  // free: the members let go of everything, the image before the window and the connection.
  ~Zavirok() = default;
  Zavirok(const Zavirok&) = delete;
  Zavirok& operator=(const Zavirok&) = delete;

  // The connection, for the loop to wait on between frames.
  int connection_descriptor() const { return ConnectionNumber(connection_.display()); }

  // What the server sent while the hack waited for the next frame. False when the hack is to end.
  bool take_input() {
    XEventsQueued(connection_.display(), QueuedAfterReading);
    return handle_queued_events();
  }

  // draw: the events Xlib has read since the last frame, then the next frame. False when the hack
  // is to end.
  bool draw() {
    Display* display = connection_.display();
    if (!handle_queued_events()) return false;
    if (size_changed_) reshape();
    size_changed_ = false;
    // A server that has not yet read the last frame gets no next one at this tick: the hack waits
    // for it without blocking, still answering a request to end.
    if (!image_->last_put_read()) return true;
    painter_.paint_next_frame();
    const Box part = whole_put_needed_ ? Box{0, 0, layout_.shown.width, layout_.shown.height} : changing_part(layout_);
    image_->put(window_.window(), gc_.get(), painter_.frame_offset(), part, layout_.shown.left, layout_.shown.top);
    whole_put_needed_ = false;
    XFlush(display);
    return true;
  }

 private:
  bool handle_queued_events() {
    Display* display = connection_.display();
    while (XQLength(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      handle(event);
    }
    check_errors();
    return !end_requested_;
  }

  // reshape: the picture of the window's new size, in a new image when its size changes.
  void reshape() {
    const Layout layout = layout_for_window(window_.width(), window_.height());
    const bool picture_changed = layout.picture != layout_.picture;
    const bool image_changed = picture_changed || layout.scale != layout_.scale;
    layout_ = layout;
    if (picture_changed) painter_ = FlagPainter(style_, layout_.picture, pixels_);
    if (image_changed) make_image();
    whole_put_needed_ = true;
    fill_surroundings();
  }

  void handle(const XEvent& event) {
    switch (event.type) {
      case Expose:
        if (event.xexpose.window == window_.window() && event.xexpose.count == 0) {
          fill_surroundings();
          whole_put_needed_ = true;
        }
        break;
      case ConfigureNotify:
        if (window_.on_configure(event.xconfigure)) size_changed_ = true;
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
    image_.reset();
    image_ = std::make_unique<WindowImage>(connection_, window_.drawable_of_its_depth(), window_.visual(),
                                           window_.depth(), image_width(layout_), image_height(layout_));
    // The layout's pixel size comes from the server's list of image formats, as Xlib's does; a
    // difference would mean writing a picture the server reads otherwise.
    if (image_->bits_per_pixel() != pixels_.bytes_per_pixel * 8) {
      throw HackError("the X server's images have " + std::to_string(image_->bits_per_pixel()) +
                      " bits per pixel, not the " + std::to_string(pixels_.bytes_per_pixel * 8) + " it lists");
    }
    painter_.use_image(image_->memory(), layout_.scale);
    whole_put_needed_ = true;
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

  const FlagStyle style_;
  Connection connection_;
  TargetWindow window_;
  const PixelLayout pixels_;
  GraphicsContext gc_;
  Layout layout_;
  FlagPainter painter_;
  std::unique_ptr<WindowImage> image_;  // painter_ paints in it
  bool whole_put_needed_ = true;
  bool size_changed_ = false;
  bool end_requested_ = false;
  bool window_gone_ = false;
};

}  // namespace

int run_hack(const Options& options, const std::optional<std::string>& screensaver_window) {
  // Before the connection, so that the signals wait from before it opens until after it has closed.
  StopSignals stop_signals;
  Zavirok hack(options, screensaver_window);
  run_frames(
      stop_signals, std::chrono::milliseconds(options.tick_ms), [&] { return hack.draw(); },
      hack.connection_descriptor(), [&] { return hack.take_input(); });
  return 0;
}

}  // namespace x11
