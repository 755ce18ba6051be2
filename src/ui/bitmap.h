// The bitmap: pixels whose rows are reached one at a time by number (scan-line access).
#pragma once

#include <cstdint>
#include <memory>

#include "ui/backend_surface.h"

namespace ui {

class Backend;

enum class PixelFormat { device, bgr24 };

class Bitmap {
 public:
  // Pixels held by the backend (a DIB section on Win32), ready to be drawn on a window.
  explicit Bitmap(Backend& backend);
  // Pixels held in plain memory: for drawing that never reaches a window (tools, benchmarks).
  Bitmap();
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  void set_pixel_format(PixelFormat format);
  PixelFormat pixel_format() const { return format_; }
  void set_width(int width);
  void set_height(int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // The first byte of row y (0 at the top): width * 3 bytes, blue, green, red per pixel.
  // Valid until the bitmap changes size or format. Throws ui::Error for a row outside it. A row
  // fetched for writing removes the mark of the last drawing (below).
  std::uint8_t* scan_line(int y) {
    drawn_by_ = nullptr;
    return row_address(y);
  }
  const std::uint8_t* scan_line(int y) const { return row_address(y); }

  // Whoever drew the pixels last may leave a mark on the bitmap, any address of its own (never
  // dereferenced here). A row fetched for writing and a change of size or format remove it, so
  // while the mark is there the pixels are as that drawing left them.
  void mark_drawn_by(const void* drawer) { drawn_by_ = drawer; }
  bool drawn_last_by(const void* drawer) const { return drawer != nullptr && drawn_by_ == drawer; }

  // The pixels as a backend draws them; null while the bitmap is empty.
  const BitmapStorage* storage() const { return storage_.get(); }

 private:
  void reallocate();
  std::uint8_t* row_address(int y) const {
    if (static_cast<unsigned>(y) >= static_cast<unsigned>(height_)) throw_row_out_of_range(y);
    return first_row_ + y * stride_;
  }
  [[noreturn]] static void throw_row_out_of_range(int y);

  Backend* backend_;  // not owned; null for a memory bitmap
  PixelFormat format_ = PixelFormat::device;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<BitmapStorage> storage_;
  // Row addressing of the storage, cached so that a row is reached without a virtual call.
  std::uint8_t* first_row_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  const void* drawn_by_ = nullptr;  // not owned
};

// A 24-bit pixel store in plain memory.
class MemoryBitmapStorage final : public BitmapStorage {
 public:
  explicit MemoryBitmapStorage(Size size);
  Size size() const override { return size_; }
  std::uint8_t* row(int y) override { return bytes_.get() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* row(int y) const override { return bytes_.get() + static_cast<std::size_t>(y) * stride_; }

 private:
  Size size_;
  std::size_t stride_;
  std::unique_ptr<std::uint8_t[]> bytes_;
};

}  // namespace ui
