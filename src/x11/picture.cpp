#include "x11/picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "render/flag.h"
#include "ui/bitmap.h"

namespace x11 {

Layout layout_for_window(int width, int height) {
  Layout layout;
  if (width >= kStageWidth && height >= kStageHeight) {
    layout.picture = Picture::stage;
    layout.scale = std::min(width / kStageWidth, height / kStageHeight);
    layout.source_width = kFrameWidth;
    layout.source_height = kFrameHeight;
    const int stage_left = (width - kStageWidth * layout.scale) / 2;
    const int stage_top = (height - kStageHeight * layout.scale) / 2;
    layout.shown = {stage_left + kFrameLeftOnStage * layout.scale, stage_top + kFrameTopOnStage * layout.scale,
                    kFrameWidth * layout.scale, kFrameHeight * layout.scale};
    return layout;
  }
  layout.picture = Picture::preview;
  layout.scale = std::max(1, std::min(width / kPreviewWidth, height / kPreviewHeight));
  layout.source_width = kPreviewWidth;
  layout.source_height = kPreviewHeight;
  const int shown_width = kPreviewWidth * layout.scale;
  const int shown_height = kPreviewHeight * layout.scale;
  layout.shown = {(width - shown_width) / 2, (height - shown_height) / 2, shown_width, shown_height};
  return layout;
}

std::vector<Box> black_surroundings(int width, int height, const Box& shown) {
  const int left = std::clamp(shown.left, 0, width);
  const int top = std::clamp(shown.top, 0, height);
  const int right = std::clamp(shown.left + shown.width, left, width);
  const int bottom = std::clamp(shown.top + shown.height, top, height);
  std::vector<Box> boxes;
  const auto add = [&](int box_left, int box_top, int box_right, int box_bottom) {
    if (box_right > box_left && box_bottom > box_top) {
      boxes.push_back({box_left, box_top, box_right - box_left, box_bottom - box_top});
    }
  };
  add(0, 0, width, top);
  add(0, bottom, width, height);
  add(0, top, left, bottom);
  add(right, top, width, bottom);
  return boxes;
}

Box changing_part(const Layout& layout) {
  const render::FrameBlock block = layout.picture == Picture::stage ? render::kFullScreenBlock : render::kPreviewBlock;
  const int scale = layout.scale;
  return {block.first_column * scale, block.first_row * scale, (block.last_column - block.first_column + 1) * scale,
          (block.last_row - block.first_row + 1) * scale};
}

namespace {

// The shift of an 8-bit contiguous mask, or -1 for any other mask.
int byte_mask_shift(std::uint32_t mask) {
  if (mask == 0) return -1;
  const int shift = std::countr_zero(mask);
  return mask >> shift == 0xFF ? shift : -1;
}

std::string hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return "0x" + text;
}

}  // namespace

std::variant<PixelLayout, std::string> pixel_layout_for(const VisualFacts& visual) {
  const std::string what = std::to_string(visual.depth) + "-bit " + std::string(visual.class_name);
  const std::string refusal = "; zavirok draws only on 24- and 32-bit TrueColor visuals with 8 bits for each colour";
  if (!visual.true_color) return "the window's visual is " + what + refusal;
  const int red_shift = byte_mask_shift(visual.red_mask);
  const int green_shift = byte_mask_shift(visual.green_mask);
  const int blue_shift = byte_mask_shift(visual.blue_mask);
  const std::uint32_t colour_bits = visual.red_mask | visual.green_mask | visual.blue_mask;
  if ((visual.depth != 24 && visual.depth != 32) || red_shift < 0 || green_shift < 0 || blue_shift < 0 ||
      std::popcount(colour_bits) != 24 || (visual.depth == 24 && colour_bits > 0xFFFFFF)) {
    return "the window's visual is " + what + " (red " + hex(visual.red_mask) + ", green " + hex(visual.green_mask) +
           ", blue " + hex(visual.blue_mask) + ")" + refusal;
  }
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
  const std::uint32_t depth_bits = visual.depth == 32 ? 0xFFFFFFFFu : 0xFFFFFFu;
  layout.opaque_bits = depth_bits & ~colour_bits;
  return layout;
}

namespace {

// How a channel rule changes an image pixel: the bits it keeps, then the bits it sets. The
// one-channel rules keep the other channels (and the opaque bits), the others replace the pixel.
struct PixelChange {
  std::uint32_t keep;
  std::uint32_t set;
};

PixelChange change_for(const PixelLayout& pixels, render::ChannelRule rule) {
  switch (rule) {
    case render::ChannelRule::white:
      return {0, pixels.pixel(255, 255, 255)};
    case render::ChannelRule::red:
      return {~(0xFFu << pixels.red_shift), 0xFFu << pixels.red_shift};
    case render::ChannelRule::green:
      return {~(0xFFu << pixels.green_shift), 200u << pixels.green_shift};
    case render::ChannelRule::ornament_ground:
      return {0, pixels.pixel(200, 200, 200)};
    case render::ChannelRule::ornament_mark:
      return {0, pixels.pixel(200, 0, 0)};
  }
  return {0, pixels.black()};
}

constexpr int kRules = 5;

// One pixel value in the image's byte order.
template <int bytes_per_pixel, bool most_significant_first>
std::uint32_t load(const std::uint8_t* source) {
  if constexpr (bytes_per_pixel == 4) {
    std::uint32_t value = 0;
    std::memcpy(&value, source, sizeof value);
    constexpr bool kHostOrder = most_significant_first == (std::endian::native == std::endian::big);
    return kHostOrder ? value : __builtin_bswap32(value);
  } else if constexpr (most_significant_first) {
    return static_cast<std::uint32_t>(source[0]) << 16 | static_cast<std::uint32_t>(source[1]) << 8 | source[2];
  } else {
    return static_cast<std::uint32_t>(source[2]) << 16 | static_cast<std::uint32_t>(source[1]) << 8 | source[0];
  }
}

template <int bytes_per_pixel, bool most_significant_first>
void store(std::uint8_t* destination, std::uint32_t value) {
  if constexpr (bytes_per_pixel == 4) {
    constexpr bool kHostOrder = most_significant_first == (std::endian::native == std::endian::big);
    const std::uint32_t ordered = kHostOrder ? value : __builtin_bswap32(value);
    std::memcpy(destination, &ordered, sizeof ordered);
  } else if constexpr (most_significant_first) {
    destination[0] = static_cast<std::uint8_t>(value >> 16);
    destination[1] = static_cast<std::uint8_t>(value >> 8);
    destination[2] = static_cast<std::uint8_t>(value);
  } else {
    destination[0] = static_cast<std::uint8_t>(value);
    destination[1] = static_cast<std::uint8_t>(value >> 8);
    destination[2] = static_cast<std::uint8_t>(value >> 16);
  }
}

struct Canvas {
  ImageMemory image;
  int scale;

  // The first image byte of frame pixel (x, y).
  std::uint8_t* at(int x, int y, int bytes_per_pixel) const {
    return image.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(scale) * image.stride +
           static_cast<std::size_t>(x) * static_cast<std::size_t>(scale * bytes_per_pixel);
  }
};

// The server reads the image whole after every frame, so the cache lines of the dots it holds are
// the server's more than this process's: a store that goes around the caches (where the machine
// has one) does not wait to take each scattered line back. Their order with the put that follows
// is kept by finish_stores_around_the_caches.
inline void store_around_the_caches(std::uint8_t* destination, std::uint64_t value) {
#if defined(__x86_64__)
  __builtin_ia32_movnti64(reinterpret_cast<long long*>(destination), static_cast<long long>(value));
#else
  std::memcpy(destination, &value, sizeof value);
#endif
}

inline void finish_stores_around_the_caches() {
#if defined(__x86_64__)
  __builtin_ia32_sfence();
#endif
}

// The general path: the square of image pixels of the 2 x 2 dot at frame pixel (x, y), each pixel
// read, changed and written, so that dots that meet combine as the renderer's do.
template <int bytes_per_pixel, bool most_significant_first>
void change_dot(const Canvas& canvas, int x, int y, PixelChange change) {
  const int side = 2 * canvas.scale;
  std::uint8_t* row = canvas.at(x, y, bytes_per_pixel);
  for (int line = 0; line < side; ++line, row += canvas.image.stride) {
    std::uint8_t* pixel = row;
    for (int column = 0; column < side; ++column, pixel += bytes_per_pixel) {
      store<bytes_per_pixel, most_significant_first>(
          pixel, (load<bytes_per_pixel, most_significant_first>(pixel) & change.keep) | change.set);
    }
  }
}

// The same square all of one value, written without reading the image.
template <int bytes_per_pixel, bool most_significant_first>
void fill_dot(const Canvas& canvas, int x, int y, std::uint32_t value) {
  const int side = 2 * canvas.scale;
  std::uint8_t* row = canvas.at(x, y, bytes_per_pixel);
  if constexpr (bytes_per_pixel == 4) {
    // Two pixels a store.
    std::uint8_t pair_bytes[8];
    store<4, most_significant_first>(pair_bytes, value);
    store<4, most_significant_first>(pair_bytes + 4, value);
    std::uint64_t pair = 0;
    std::memcpy(&pair, pair_bytes, sizeof pair);
    for (int line = 0; line < side; ++line, row += canvas.image.stride) {
      for (int column = 0; column < canvas.scale; ++column) store_around_the_caches(row + 8 * column, pair);
    }
    return;
  }
  for (int line = 0; line < side; ++line, row += canvas.image.stride) {
    std::uint8_t* pixel = row;
    for (int column = 0; column < side; ++column, pixel += bytes_per_pixel) {
      store<bytes_per_pixel, most_significant_first>(pixel, value);
    }
  }
}

template <int bytes_per_pixel, bool most_significant_first>
void fill_black(const Canvas& canvas, std::uint32_t black, int width, int height) {
  for (int y = 0; y < height; ++y) {
    std::uint8_t* pixel = canvas.image.pixels + static_cast<std::size_t>(y) * canvas.image.stride;
    for (int x = 0; x < width; ++x, pixel += bytes_per_pixel) {
      store<bytes_per_pixel, most_significant_first>(pixel, black);
    }
  }
}

// Calls `paint` with the pixel format of the layout as template arguments: bytes a pixel and
// whether the most significant byte comes first.
template <class Paint>
void with_pixel_format(const PixelLayout& pixels, Paint&& paint) {
  if (pixels.bytes_per_pixel == 4 && !pixels.most_significant_byte_first) {
    paint(std::integral_constant<int, 4>{}, std::false_type{});
  } else if (pixels.bytes_per_pixel == 4) {
    paint(std::integral_constant<int, 4>{}, std::true_type{});
  } else if (!pixels.most_significant_byte_first) {
    paint(std::integral_constant<int, 3>{}, std::false_type{});
  } else {
    paint(std::integral_constant<int, 3>{}, std::true_type{});
  }
}

// Orders `dots` by their row, keeping their order within a row, and makes `rows` the index of the
// first dot of each row (kFrameHeight + 1 entries: row y's dots are rows[y] to rows[y + 1] - 1).
template <class Dot>
void sort_by_row(std::vector<Dot>& dots, std::vector<std::uint32_t>& rows) {
  rows.assign(kFrameHeight + 1, 0);
  for (const Dot& dot : dots) ++rows[static_cast<std::size_t>(dot.y) + 1];
  for (std::size_t y = 1; y < rows.size(); ++y) rows[y] += rows[y - 1];
  std::vector<std::uint32_t> next(rows.begin(), rows.end() - 1);
  std::vector<Dot> sorted(dots.size());
  for (const Dot& dot : dots) sorted[next[dot.y]++] = dot;
  dots.swap(sorted);
}

render::Mode mode_of(Picture picture) {
  return picture == Picture::stage ? render::Mode::full_screen : render::Mode::preview;
}

}  // namespace

FlagPainter::FlagPainter(FlagStyle style, Picture picture, const PixelLayout& pixels)
    : style_(style), picture_(picture), pixels_(pixels) {
  wave_.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
  if (picture == Picture::preview) {
    // The preview's tables and phases, as the renderer sets them up before its loop.
    ui::Bitmap frame;
    render::initialise_frame_bitmap(frame);
    render::set_up_preview(frame, wave_);
  }
}

void FlagPainter::use_image(ImageMemory image, int scale) {
  image_ = image;
  scale_ = scale;
  last_dots_.clear();
  last_rows_.clear();
  const int width = (picture_ == Picture::stage ? kFrameWidth : kPreviewWidth) * scale;
  const int height = (picture_ == Picture::stage ? kFrameHeight : kPreviewHeight) * scale;
  with_pixel_format(pixels_, [&](auto bytes, auto most_significant_first) {
    fill_black<bytes(), most_significant_first()>(Canvas{image_, scale_}, pixels_.black(), width, height);
  });
}

void FlagPainter::paint_next_frame() {
  wave_.advance_phases();
  std::array<PixelChange, kRules> changes{};
  for (int rule = 0; rule < kRules; ++rule) {
    changes[static_cast<std::size_t>(rule)] = change_for(pixels_, static_cast<render::ChannelRule>(rule));
  }
  const Canvas canvas{image_, scale_};
  const render::Mode mode = mode_of(picture_);
  next_dots_.clear();
  render::walk_frame(wave_, style_, mode, [&](const render::WalkedCell& cell) {
    const render::DotOrigin origin = render::dot_position(style_, mode, cell.column, cell.row, cell.dx, cell.dy);
    next_dots_.push_back({static_cast<std::uint16_t>(origin.x), static_cast<std::uint16_t>(origin.y), cell.rule});
  });
  if (picture_ == Picture::stage) {
    sort_by_row(next_dots_, next_rows_);
  } else {
    next_rows_.clear();
  }
  with_pixel_format(pixels_, [&](auto bytes, auto most_significant_first) {
    constexpr int kBytes = decltype(bytes)::value;
    constexpr bool kMostSignificantFirst = decltype(most_significant_first)::value;
    const std::uint32_t black = pixels_.black();
    if (picture_ == Picture::stage && !last_rows_.empty()) {
      // The fast path. No two dots of a stage frame meet, so each is drawn on black and its colour
      // is written without reading the image. The dots go in the order of their rows, so that the
      // image's lines (which the server reads too) are reached one after another: the last frame's
      // dots one row ahead of this frame's, so that none is erased over a new one.
      std::array<std::uint32_t, kRules> colours{};
      for (std::size_t rule = 0; rule < colours.size(); ++rule)
        colours[rule] = (black & changes[rule].keep) | changes[rule].set;
      const auto erase_row = [&](int y) {
        for (std::uint32_t index = last_rows_[static_cast<std::size_t>(y)];
             index < last_rows_[static_cast<std::size_t>(y) + 1]; ++index) {
          fill_dot<kBytes, kMostSignificantFirst>(canvas, last_dots_[index].x, y, black);
        }
      };
      erase_row(0);
      for (int y = 0; y < kFrameHeight; ++y) {
        if (y + 1 < kFrameHeight) erase_row(y + 1);
        for (std::uint32_t index = next_rows_[static_cast<std::size_t>(y)];
             index < next_rows_[static_cast<std::size_t>(y) + 1]; ++index) {
          const DotPlace& dot = next_dots_[index];
          fill_dot<kBytes, kMostSignificantFirst>(canvas, dot.x, y, colours[static_cast<std::size_t>(dot.rule)]);
        }
      }
    } else {
      // The general path: the last dots erased, then this frame's in the renderer's order.
      for (const DotPlace& dot : last_dots_)
        change_dot<kBytes, kMostSignificantFirst>(canvas, dot.x, dot.y, {0, black});
      for (const DotPlace& dot : next_dots_) {
        change_dot<kBytes, kMostSignificantFirst>(canvas, dot.x, dot.y, changes[static_cast<std::size_t>(dot.rule)]);
      }
    }
  });
  finish_stores_around_the_caches();
  last_dots_.swap(next_dots_);
  last_rows_.swap(next_rows_);
}

}  // namespace x11
