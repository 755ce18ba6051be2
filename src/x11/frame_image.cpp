/*
 * Builds an X image over a shared segment or private memory and sends its pixels to a drawable.
 * The constructor settles the transport once; the puts and the destructor branch on it. A shared
 * put leaves the image pending until on_event sees its completion or wait_until_read makes a round
 * trip, and new pixels belong after that. A protocol put goes through the staging pixmap and
 * leaves nothing pending.
 */
#include "x11/frame_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <string>

namespace x11 {

FrameImage::FrameImage(Connection& connection, Drawable screen_drawable, Visual* visual, int depth, int width,
                       int height, ImageTransport transport)
    : connection_(connection), transport_(ImageTransport::protocol) {
  if (transport == ImageTransport::shared_memory && attach_shared_memory(visual, depth, width, height)) {
    transport_ = ImageTransport::shared_memory;
    return;
  }
  Display* display = connection_.display();
  // Zero bytes per line lets Xlib work out the stride, padded to 32 bits: 550 pixels at 24 bits
  // take 1650 bytes and become 1652. The buffer below is sized from that stride.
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

// Returns false with image_ empty on each failure, so the constructor can go on to the protocol
// image.
bool FrameImage::attach_shared_memory(Visual* visual, int depth, int width, int height) {
  Display* display = connection_.display();
  if (!XShmQueryExtension(display)) return false;
  image_.reset(XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                               static_cast<unsigned>(width), static_cast<unsigned>(height)));
  if (image_ == nullptr) return false;
  const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height);
  segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    image_.reset();
    return false;
  }
  segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
  if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    image_.reset();
    return false;
  }
  image_->data = segment_.shmaddr;
  segment_.readOnly = False;
  // An error still held from an earlier request would be taken for a refused attach.
  connection_.take_error();
  const Status attached = XShmAttach(display, &segment_);
  // XShmAttach only queues its request; this round trip brings in any error and lets the server
  // attach before the segment is marked.
  XSync(display, False);
  // Marked for removal at once: the segment goes when the last of the server and this process lets
  // go of it, however this process ends.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached || connection_.take_error()) {
    // A server on another machine, or one that may not read this process's memory.
    shmdt(segment_.shmaddr);
    image_.reset();
    segment_ = {};
    return false;
  }
  completion_event_ = XShmGetEventBase(display) + ShmCompletion;
  return true;
}

FrameImage::~FrameImage() {
  Display* display = connection_.display();
  if (transport_ == ImageTransport::shared_memory) {
    XShmDetach(display, &segment_);
    // The server lets go of the segment before the hack does.
    XSync(display, False);
    shmdt(segment_.shmaddr);
  } else {
    XFreePixmap(display, staging_);
  }
}

void FrameImage::wait_until_read() {
  if (!put_pending_) return;
  // The server answers only after handling the earlier requests, so it has read the put by then.
  XSync(connection_.display(), False);
  put_pending_ = false;
}

void FrameImage::on_event(const XEvent& event) {
  if (transport_ == ImageTransport::shared_memory && event.type == completion_event_) {
    const auto& completion = reinterpret_cast<const XShmCompletionEvent&>(event);
    // A completion for another segment on this connection leaves this image pending.
    if (completion.shmseg == segment_.shmseg) put_pending_ = false;
  }
}

void FrameImage::put(Drawable drawable, GC gc, int x, int y) {
  Display* display = connection_.display();
  const auto width = static_cast<unsigned>(image_->width);
  const auto height = static_cast<unsigned>(image_->height);
  if (transport_ == ImageTransport::shared_memory) {
    XShmPutImage(display, drawable, gc, image_.get(), 0, 0, x, y, width, height, True);
    put_pending_ = true;
  } else {
    // XPutImage is done with the pixels when it returns, so they may be rewritten at once and
    // put_pending_ stays false.
    XPutImage(display, staging_, gc, image_.get(), 0, 0, 0, 0, width, height);
    XCopyArea(display, staging_, drawable, gc, 0, 0, width, height, x, y);
  }
}

// A shared image has no staged copy, so it is put anew from the segment and becomes pending again.
void FrameImage::put_again(Drawable drawable, GC gc, int x, int y) {
  if (transport_ == ImageTransport::shared_memory) {
    put(drawable, gc, x, y);
  } else {
    XCopyArea(connection_.display(), staging_, drawable, gc, 0, 0, static_cast<unsigned>(image_->width),
              static_cast<unsigned>(image_->height), x, y);
  }
}

}  // namespace x11
