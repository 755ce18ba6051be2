/*
 * Works out from a visual's masks where each colour goes in a pixel value, and converts frames of
 * blue-green-red bytes into image pixels by that layout. PictureWriter::write turns pixel size and
 * byte order into template arguments, write_rows_for does the same for the channel order, and
 * write_rows then walks the frame in groups of eight pixels, so these choices are made once per
 * frame. The flags in maybe_coloured_ last from one write to the next and let a group that stays
 * black be skipped, which relies on the image still holding what the last write left.
 */
#include "x11/pixel_layout.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace x11 {

namespace {

// The shift of an 8-bit contiguous mask, or -1 for any other mask.
int byte_mask_shift(std::uint32_t mask) {
  // countr_zero(0) is 32, and shifting a 32-bit value by 32 is undefined.
  if (mask == 0) return -1;
  const int shift = std::countr_zero(mask);
  // 0xFF00 has shift 8 and leaves 0xFF, so 8 is returned. A ten-bit mask such as 0x3FF or a gapped
  // one such as 0xF0F leaves something else and gives -1.
  return mask >> shift == 0xFF ? shift : -1;
}

std::string hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  // Digits come lowest first, so each goes in at the front. The test comes last so that 0 still
  // gives one digit, "0x0".
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return "0x" + text;
}

// One pixel value into the image, in its byte order.
template <int bytes_per_pixel, bool most_significant_first>
inline void store(std::uint8_t* destination, std::uint32_t value) {
  if constexpr (bytes_per_pixel == 4) {
    // True when the image and the machine agree on byte order; otherwise the four bytes are
    // reversed before the copy.
    constexpr bool kHostOrder = most_significant_first == (std::endian::native == std::endian::big);
    const std::uint32_t ordered = kHostOrder ? value : __builtin_bswap32(value);
    // A copy and not a store through a wider pointer, so that the destination needs no alignment.
    std::memcpy(destination, &ordered, sizeof ordered);
  } else if constexpr (most_significant_first) {
    // Here 0x112233 is stored as 11 22 33, and in the branch below as 33 22 11.
    destination[0] = static_cast<std::uint8_t>(value >> 16);
    destination[1] = static_cast<std::uint8_t>(value >> 8);
    destination[2] = static_cast<std::uint8_t>(value);
  } else {
    destination[0] = static_cast<std::uint8_t>(value);
    destination[1] = static_cast<std::uint8_t>(value >> 8);
    destination[2] = static_cast<std::uint8_t>(value >> 16);
  }
}

// The layout's numbers as values of their own: a byte store into the image may alias anything, so
// read through a reference they would be fetched again after every store.
struct ShiftedChannels {
  explicit ShiftedChannels(const PixelLayout& layout)
      : red_shift(layout.red_shift),
        green_shift(layout.green_shift),
        blue_shift(layout.blue_shift),
        opaque_bits(layout.opaque_bits) {}
  int red_shift;
  int green_shift;
  int blue_shift;
  std::uint32_t opaque_bits;

  std::uint32_t pixel_of(const std::uint8_t* source) const {
    // The source bytes are blue, green, red, hence the falling indices. Without the casts a byte
    // would be promoted to a signed int, and a shift of 24 would reach its sign bit.
    return opaque_bits | static_cast<std::uint32_t>(source[2]) << red_shift |
           static_cast<std::uint32_t>(source[1]) << green_shift | static_cast<std::uint32_t>(source[0]) << blue_shift;
  }
};

// The usual visual (red 0xff0000, green 0xff00, blue 0xff): the pixel value holds the frame's three
// bytes in their own order, so the shifts are constants.
struct FrameOrderChannels {
  explicit FrameOrderChannels(const PixelLayout& layout) : opaque_bits(layout.opaque_bits) {}
  std::uint32_t opaque_bits;

  std::uint32_t pixel_of(const std::uint8_t* source) const {
    // Bytes 10 20 30 (hexadecimal) with opaque bits 0xFF000000 give 0xFF302010. Built from single
    // bytes, the value is the same on machines of either byte order.
    return opaque_bits | static_cast<std::uint32_t>(source[0]) | static_cast<std::uint32_t>(source[1]) << 8 |
           static_cast<std::uint32_t>(source[2]) << 16;
  }
};

constexpr int kGroup = PictureWriter::kGroup;

// A group's 24 bytes as three words, in the frame's byte order.
struct GroupWords {
  std::uint64_t first;
  std::uint64_t second;
  std::uint64_t third;
};

// Reads exactly the 24 bytes of eight frame pixels, at any alignment; the caller must have that
// many left in the row.
inline GroupWords load_group(const std::uint8_t* source) {
  GroupWords words;
  std::memcpy(&words.first, source, sizeof words.first);
  std::memcpy(&words.second, source + 8, sizeof words.second);
  std::memcpy(&words.third, source + 16, sizeof words.third);
  return words;
}

// The OR of the three words is zero exactly when all 24 bytes are, whatever the machine's byte
// order.
inline bool group_is_black(const std::uint8_t* source) {
  const GroupWords words = load_group(source);
  return (words.first | words.second | words.third) == 0;
}

// Where the picture goes. `stride` counts bytes from one image row to the next, and a frame row
// fills `scale` image rows, so frame row y begins at image + y * scale * stride.
struct Target {
  std::uint8_t* image;
  std::size_t stride;
  int scale;
};

// `count` frame pixels from `source` into the image at `destination`, each scale x scale.
template <int bytes_per_pixel, bool most_significant_first, class Channels>
inline void write_pixels(const Channels& channels, const Target& target, const std::uint8_t* source, int count,
                         std::uint8_t* destination) {
  // With a count of 0, which write_rows passes when the width is a multiple of eight, neither path
  // writes anything.
  if (target.scale == 1) {
    for (int index = 0; index < count; ++index) {
      store<bytes_per_pixel, most_significant_first>(destination + index * bytes_per_pixel,
                                                     channels.pixel_of(source + 3 * index));
    }
    return;
  }
  std::uint8_t* pixel = destination;
  for (int index = 0; index < count; ++index) {
    const std::uint32_t value = channels.pixel_of(source + 3 * index);
    for (int copy = 0; copy < target.scale; ++copy, pixel += bytes_per_pixel)
      store<bytes_per_pixel, most_significant_first>(pixel, value);
  }
  // The first image row is finished and is copied to the scale - 1 rows below it. Eight pixels of
  // 4 bytes at scale 3 make 96 bytes, copied twice. The stride must be at least this long, since
  // memcpy forbids overlap.
  const auto bytes = static_cast<std::size_t>(pixel - destination);
  for (int copy = 1; copy < target.scale; ++copy) {
    std::memcpy(destination + static_cast<std::size_t>(copy) * target.stride, destination, bytes);
  }
}

// The usual visual at scale 1 in a little-endian image on a little-endian machine: the pixel
// values are the frame's three bytes with the opaque bits above, so eight pixels are cut from the
// group's three words with shifts alone, black or not.
constexpr bool kWordsInFrameOrder = std::endian::native == std::endian::little;

inline void write_group_in_frame_order(std::uint32_t opaque_bits, const std::uint8_t* source,
                                       std::uint8_t* destination) {
  const auto [first, second, third] = load_group(source);
  constexpr std::uint64_t kPixel = 0xFFFFFF;
  // The factor repeats the opaque bits in both halves of the word, one half for each pixel:
  // 0xFF000000 becomes 0xFF000000FF000000.
  const std::uint64_t opaque = static_cast<std::uint64_t>(opaque_bits) * 0x100000001ULL;
  // Byte 0 of the group is the lowest byte of `first`, so pixel 0 is its bits 0 to 23 and pixel 1
  // its bits 24 to 47.
  const std::uint64_t pixels_0_1 = (first & kPixel) | ((first >> 24) & kPixel) << 32 | opaque;
  // Pixel 2 straddles two words: bytes 6 and 7 are the top of `first`, and byte 8, the lowest of
  // `second`, moves up to bits 16 to 23. The mask cuts off the rest of `second`.
  const std::uint64_t pixels_2_3 =
      (((first >> 48) | (second << 16)) & kPixel) | ((second >> 8) & kPixel) << 32 | opaque;
  // Pixel 5 straddles as well, with byte 15 from the top of `second` and bytes 16 and 17 from the
  // bottom of `third`.
  const std::uint64_t pixels_4_5 =
      ((second >> 32) & kPixel) | (((second >> 56) | (third << 8)) & kPixel) << 32 | opaque;
  // The shift by 40 leaves just 24 bits, so pixel 7 needs no mask.
  const std::uint64_t pixels_6_7 = ((third >> 16) & kPixel) | (third >> 40) << 32 | opaque;
  // In little-endian order the low half of a word is stored first, so the even pixel lands to the
  // left of the odd one.
  std::memcpy(destination, &pixels_0_1, sizeof pixels_0_1);
  std::memcpy(destination + 8, &pixels_2_3, sizeof pixels_2_3);
  std::memcpy(destination + 16, &pixels_4_5, sizeof pixels_4_5);
  std::memcpy(destination + 24, &pixels_6_7, sizeof pixels_6_7);
}

// A group of black pixels, each scale x scale.
template <int bytes_per_pixel, bool most_significant_first>
inline void write_black_group(std::uint32_t black, const Target& target, std::uint8_t* destination) {
  const int count = kGroup * target.scale;
  for (int copy = 0; copy < target.scale; ++copy) {
    std::uint8_t* row = destination + static_cast<std::size_t>(copy) * target.stride;
    // At scale 1 the size is a compile-time constant, 32 or 24 bytes, which a compiler can turn
    // into a few stores in place of a call.
    if (black == 0 && target.scale == 1) {
      std::memset(row, 0, kGroup * bytes_per_pixel);
    } else if (black == 0) {
      std::memset(row, 0, static_cast<std::size_t>(count) * bytes_per_pixel);
    } else {
      // With opaque bits such as 0xFF000000 the bytes of a pixel differ, so memset cannot fill the
      // row.
      for (int index = 0; index < count; ++index)
        store<bytes_per_pixel, most_significant_first>(row + index * bytes_per_pixel, black);
    }
  }
}

// `rows` must have at least `height` pointers, each to at least width * 3 readable bytes, and
// `maybe_coloured` one flag for each whole group of each row.
template <int bytes_per_pixel, bool most_significant_first, class Channels>
void write_rows(const Channels channels, const Target target, std::span<const std::uint8_t* const> rows, int width,
                int height, std::uint8_t* maybe_coloured) {
  // A black frame pixel adds nothing to the opaque bits, so they are its whole pixel value.
  const std::uint32_t black = channels.opaque_bits;
  const std::size_t group_bytes =
      static_cast<std::size_t>(kGroup) * static_cast<std::size_t>(target.scale) * bytes_per_pixel;
  // A width of 20 makes two groups and leaves 4 pixels, which have no flag and are written on each
  // call.
  const int groups = width / kGroup;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* source = rows[static_cast<std::size_t>(y)];
    std::uint8_t* destination =
        target.image + static_cast<std::size_t>(y) * static_cast<std::size_t>(target.scale) * target.stride;
    // The row length here must match the width / kGroup by which the constructor sized the vector.
    std::uint8_t* flags = maybe_coloured + static_cast<std::size_t>(y) * static_cast<std::size_t>(groups);
    if constexpr (bytes_per_pixel == 4 && !most_significant_first && kWordsInFrameOrder &&
                  std::is_same_v<Channels, FrameOrderChannels>) {
      // Cheaper than telling black groups apart: every group is written.
      if (target.scale == 1) {
        for (int group = 0; group < groups; ++group, source += kGroup * 3, destination += group_bytes) {
          write_group_in_frame_order(channels.opaque_bits, source, destination);
        }
        write_pixels<bytes_per_pixel, most_significant_first>(channels, target, source, width - groups * kGroup,
                                                              destination);
        // The flags are neither read nor set on this path. A writer's layout and scale stay the
        // same between calls, so the loop below never meets flags this path left out of date.
        continue;
      }
    }
    for (int group = 0; group < groups; ++group, source += kGroup * 3, destination += group_bytes) {
      if (group_is_black(source)) {
        // A flag of 0 means the image is already black here. A group that is coloured, then black,
        // then black again is written twice and skipped the third time.
        if (flags[group] != 0) {
          write_black_group<bytes_per_pixel, most_significant_first>(black, target, destination);
          flags[group] = 0;
        }
      } else {
        write_pixels<bytes_per_pixel, most_significant_first>(channels, target, source, kGroup, destination);
        flags[group] = 1;
      }
    }
    write_pixels<bytes_per_pixel, most_significant_first>(channels, target, source, width - groups * kGroup,
                                                          destination);
  }
}

template <int bytes_per_pixel, bool most_significant_first>
void write_rows_for(const PixelLayout& layout, const Target& target, std::span<const std::uint8_t* const> rows,
                    int width, int height, std::uint8_t* maybe_coloured) {
  // Only the shifts matter for this choice; the opaque bits may have any value, since both channel
  // types carry them.
  if (layout.red_shift == 16 && layout.green_shift == 8 && layout.blue_shift == 0) {
    write_rows<bytes_per_pixel, most_significant_first>(FrameOrderChannels(layout), target, rows, width, height,
                                                        maybe_coloured);
  } else {
    write_rows<bytes_per_pixel, most_significant_first>(ShiftedChannels(layout), target, rows, width, height,
                                                        maybe_coloured);
  }
}

}  // namespace

std::variant<PixelLayout, std::string> pixel_layout_for(const VisualFacts& visual) {
  const std::string what = std::to_string(visual.depth) + "-bit " + std::string(visual.class_name);
  const std::string refusal = "; zavirok draws only on 24- and 32-bit TrueColor visuals with 8 bits for each colour";
  if (!visual.true_color) return "the window's visual is " + what + refusal;
  const int red_shift = byte_mask_shift(visual.red_mask);
  const int green_shift = byte_mask_shift(visual.green_mask);
  const int blue_shift = byte_mask_shift(visual.blue_mask);
  // Each mask has eight bits by now if its shift is valid, so fewer than 24 in the union means
  // that two overlap: 0xFF0000, 0xFF00 and 0xFF00 give 16. At depth 24 a mask must also lie within
  // the low 24 bits.
  const std::uint32_t colour_bits = visual.red_mask | visual.green_mask | visual.blue_mask;
  if ((visual.depth != 24 && visual.depth != 32) || red_shift < 0 || green_shift < 0 || blue_shift < 0 ||
      std::popcount(colour_bits) != 24 || (visual.depth == 24 && colour_bits > 0xFFFFFF)) {
    return "the window's visual is " + what + " (red " + hex(visual.red_mask) + ", green " + hex(visual.green_mask) +
           ", blue " + hex(visual.blue_mask) + ")" + refusal;
  }
  // Depth and storage size are separate facts: pixels of depth 24 may be kept in 32 bits.
  if (visual.bits_per_pixel != 24 && visual.bits_per_pixel != 32) {
    return "the server keeps " + what + " pixels in " + std::to_string(visual.bits_per_pixel) +
           " bits; zavirok writes images of 24 or 32 bits per pixel";
  }
  PixelLayout layout;
  layout.bytes_per_pixel = visual.bits_per_pixel / 8;
  layout.most_significant_byte_first = visual.most_significant_byte_first;
  layout.red_shift = red_shift;
  layout.green_shift = green_shift;
  layout.blue_shift = blue_shift;
  // With the usual masks, depth 32 leaves 0xFF000000 as opaque bits and depth 24 leaves 0.
  const std::uint32_t depth_bits = visual.depth == 32 ? 0xFFFFFFFFu : 0xFFFFFFu;
  layout.opaque_bits = depth_bits & ~colour_bits;
  return layout;
}

// The image pointer is kept, so the image must outlive the writer's last write. The last 1 is the
// starting value of every flag, which makes the first write paint black groups too.
PictureWriter::PictureWriter(const PixelLayout& layout, int source_width, int source_height, int scale,
                             std::uint8_t* image, std::size_t stride)
    : layout_(layout),
      source_width_(source_width),
      source_height_(source_height),
      scale_(scale),
      image_(image),
      stride_(stride),
      maybe_coloured_(static_cast<std::size_t>(source_height) * static_cast<std::size_t>(source_width / kGroup), 1) {}

// The size of `rows` is not checked; it must hold at least source_height pointers.
void PictureWriter::write(std::span<const std::uint8_t* const> rows) {
  const Target target{image_, stride_, scale_};
  std::uint8_t* flags = maybe_coloured_.data();
  if (layout_.bytes_per_pixel == 4) {
    if (layout_.most_significant_byte_first) {
      write_rows_for<4, true>(layout_, target, rows, source_width_, source_height_, flags);
    } else {
      write_rows_for<4, false>(layout_, target, rows, source_width_, source_height_, flags);
    }
  } else if (layout_.most_significant_byte_first) {
    write_rows_for<3, true>(layout_, target, rows, source_width_, source_height_, flags);
  } else {
    write_rows_for<3, false>(layout_, target, rows, source_width_, source_height_, flags);
  }
}

}  // namespace x11
