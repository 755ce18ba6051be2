/*
 * Keeps a bitmap's pixel store in step with its size and format. Each setter ends in reallocate,
 * which drops the old pixels even when the value is unchanged. The store comes from the backend,
 * or from plain memory without one.
 */
#include "ui/bitmap.h"

#include <string>

#include "ui/backend.h"

namespace ui {

// Rows are packed without padding (width 5 gives 15 bytes) and start zeroed.
MemoryBitmapStorage::MemoryBitmapStorage(Size size)
    : size_(size),
      stride_(static_cast<std::size_t>(size.width) * 3),
      bytes_(new std::uint8_t[stride_ * static_cast<std::size_t>(size.height)]()) {}

Bitmap::Bitmap(Backend& backend) : backend_(&backend) {}
Bitmap::Bitmap() : backend_(nullptr) {}
Bitmap::~Bitmap() = default;

void Bitmap::set_pixel_format(PixelFormat format) {
  format_ = format;
  reallocate();
}

void Bitmap::set_width(int width) {
  if (width < 0) throw Error("Invalid bitmap width " + std::to_string(width));
  width_ = width;
  reallocate();
}

void Bitmap::set_height(int height) {
  if (height < 0) throw Error("Invalid bitmap height " + std::to_string(height));
  height_ = height;
  reallocate();
}

void Bitmap::reallocate() {
  drawn_by_ = nullptr;
  storage_.reset();
  first_row_ = nullptr;
  stride_ = 0;
  // Width and height arrive separately, so no store exists until both are nonzero.
  if (width_ == 0 || height_ == 0) return;
  const Size size{width_, height_};
  if (backend_ != nullptr) {
    storage_ = backend_->windows().create_bitmap(size);
  } else {
    storage_ = std::make_unique<MemoryBitmapStorage>(size);
  }
  first_row_ = storage_->row(0);
  // Measured between two rows, so padding or bottom-up storage works; a single row has no second
  // to measure.
  stride_ = height_ > 1 ? storage_->row(1) - first_row_ : 0;
}

void Bitmap::throw_row_out_of_range(int y) { throw Error("Scan line index out of range (" + std::to_string(y) + ")"); }

}  // namespace ui
