// How the frame's blue-green-red bytes become the pixels of an X image: the channels placed by the
// visual's masks, in the image's byte order, each frame pixel a square of scale x scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace x11 {

// What the X server says about a window's visual and the images it takes for it.
struct VisualFacts {
  bool true_color = false;
  std::string_view class_name;  // "TrueColor", "PseudoColor", ...
  int depth = 0;
  int bits_per_pixel = 0;  // of the server's images of that depth
  std::uint32_t red_mask = 0;
  std::uint32_t green_mask = 0;
  std::uint32_t blue_mask = 0;
  bool most_significant_byte_first = false;  // the server's image byte order
};

struct PixelLayout {
  int bytes_per_pixel = 4;  // 3 or 4
  bool most_significant_byte_first = false;
  int red_shift = 16;
  int green_shift = 8;
  int blue_shift = 0;
  // Bits set in every pixel: the alpha of a 32-bit visual, so that the picture is opaque.
  std::uint32_t opaque_bits = 0;

  std::uint32_t pixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    return opaque_bits | static_cast<std::uint32_t>(red) << red_shift |
           static_cast<std::uint32_t>(green) << green_shift | static_cast<std::uint32_t>(blue) << blue_shift;
  }
  std::uint32_t black() const { return opaque_bits; }
  friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

// The layout for a visual the hack can draw on exactly: TrueColor of depth 24 or 32 with one byte
// for each channel, in images of 24 or 32 bits per pixel. For any other visual, a sentence that
// says what it is and why it is refused.
std::variant<PixelLayout, std::string> pixel_layout_for(const VisualFacts& visual);

// Keeps an image the picture of the frame: the top-left source_width x source_height pixels of the
// frame, each as scale x scale image pixels, in an image whose rows are `stride` bytes apart.
class PictureWriter {
 public:
  // `image` (not owned) holds at least source_height * scale rows of source_width * scale pixels.
  PictureWriter(const PixelLayout& layout, int source_width, int source_height, int scale, std::uint8_t* image,
                std::size_t stride);

  // Makes the image the picture of the frame whose row y begins at rows[y] (three bytes a pixel:
  // blue, green, red). Nothing but this writer may write the image between two calls.
  void write(std::span<const std::uint8_t* const> rows);

  // Groups of this many frame pixels are looked at together. For the usual visual at scale 1 every
  // group is converted with a few shifts; otherwise a group that is black in the frame and was
  // black at the last write is not written again.
  static constexpr int kGroup = 8;

 private:
  PixelLayout layout_;
  int source_width_;
  int source_height_;
  int scale_;
  std::uint8_t* image_;
  std::size_t stride_;
  // For each group of each row: whether the image may hold anything but black there. All set at
  // first, since nothing is known of a new image.
  std::vector<std::uint8_t> maybe_coloured_;
};

}  // namespace x11
