// The image the picture is written into and put on the window from: in shared memory when the
// server offers MIT-SHM and can attach the segment, in the hack's own memory otherwise. Either way
// the window takes each picture in one request, so that no one sees half of one: Xlib sends a
// large plain image in several requests, so that one goes to a pixmap first and is copied whole.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "x11/connection.h"

namespace x11 {

enum class ImageTransport : std::uint8_t { shared_memory, protocol };

class FrameImage {
 public:
  // A ZPixmap image of width x height for the visual and depth, to be put on windows of that depth
  // on the screen of `screen_drawable`. With `transport` shared_memory it tries MIT-SHM first and
  // falls back to plain requests when the server cannot attach the segment.
  FrameImage(Connection& connection, Drawable screen_drawable, Visual* visual, int depth, int width, int height,
             ImageTransport transport);
  ~FrameImage();
  FrameImage(const FrameImage&) = delete;
  FrameImage& operator=(const FrameImage&) = delete;

  int bits_per_pixel() const { return image_->bits_per_pixel; }
  std::uint8_t* pixels() { return reinterpret_cast<std::uint8_t*>(image_->data); }
  std::size_t stride() const { return static_cast<std::size_t>(image_->bytes_per_line); }

  // Whether the server may still be reading the pixels of the last put; write them only when not.
  bool busy() const { return put_pending_; }
  // Waits until the server has read the pixels of the last put.
  void wait_until_read();
  // Call with every event: the server's word that it has read a shared image.
  void on_event(const XEvent& event);

  // The pixels as they are now, whole, with their top-left corner at (x, y) of the drawable.
  void put(Drawable drawable, GC gc, int x, int y);
  // The pixels of the last put again (after an exposure), without sending them anew.
  void put_again(Drawable drawable, GC gc, int x, int y);

 private:
  struct ImageDeleter {
    // The pixels are never Xlib's to free: they are the segment's or own_pixels_.
    void operator()(XImage* image) const {
      image->data = nullptr;
      XDestroyImage(image);
    }
  };
  using ImagePointer = std::unique_ptr<XImage, ImageDeleter>;

  bool attach_shared_memory(Visual* visual, int depth, int width, int height);

  Connection& connection_;
  ImageTransport transport_;
  ImagePointer image_;
  XShmSegmentInfo segment_{};
  std::unique_ptr<char[]> own_pixels_;  // the pixels of a protocol image
  Pixmap staging_ = 0;                  // where a protocol image goes before the window
  int completion_event_ = -1;
  bool put_pending_ = false;
};

}  // namespace x11
