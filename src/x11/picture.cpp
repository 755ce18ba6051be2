#include "x11/picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "render/flag.h"
#include "render/full_screen.h"
#include "render/preview.h"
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

int image_width(const Layout& layout) { return layout.source_width * layout.scale; }

int image_height(const Layout& layout) {
  // A step is 6 rows and 6 pixels: at most a row more than its rows.
  const int step = layout.picture == Picture::stage ? kStageStep * layout.scale + 1 : 0;
  return layout.source_height * layout.scale + step;
}

FramePieces frame_pieces(const ImageMemory& image, int bytes_per_pixel, std::size_t frame_offset, int width, int top,
                         int height) {
  FramePieces pieces;
  const auto add = [&](std::size_t offset, int x, int y, int piece_width, int piece_height) {
    if (piece_width > 0 && piece_height > 0)
      pieces.pieces[static_cast<std::size_t>(pieces.count++)] = {offset, x, y, piece_width, piece_height};
  };
  const std::size_t image_bytes = image.bytes();
  std::size_t start = frame_offset + static_cast<std::size_t>(top) * image.stride;
  if (start >= image_bytes) start -= image_bytes;
  const std::size_t to_end = image_bytes - start;
  const int whole = static_cast<int>(std::min(static_cast<std::size_t>(height), to_end / image.stride));
  add(start, 0, top, width, whole);
  if (whole == height) return pieces;
  const int cut_row = top + whole;
  const int before_end = static_cast<int>((to_end - static_cast<std::size_t>(whole) * image.stride) /
                                          static_cast<std::size_t>(bytes_per_pixel));
  if (before_end == 0) {
    // The end falls between two rows: the rest are whole rows at the image's start.
    add(0, 0, cut_row, width, height - whole);
    return pieces;
  }
  // The cut row's part before the end and its part at the image's start, then the whole rows after.
  add(start + static_cast<std::size_t>(whole) * image.stride, 0, cut_row, before_end, 1);
  add(0, before_end, cut_row, width - before_end, 1);
  add(static_cast<std::size_t>((width - before_end) * bytes_per_pixel), 0, cut_row + 1, width, height - whole - 1);
  return pieces;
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

constexpr std::size_t kRules = 5;  // the channel rules, white to ornament_mark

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

// A frame in an image, its first pixel `origin` bytes in, each of its pixels a square of
// scale x scale image pixels. Its rows that run past the image's end go on at its start.
struct Canvas {
  ImageMemory image;
  std::size_t origin;
  int scale;

  // The offset in the image of the first byte of image row `line` of the frame (scale of them a
  // frame row), `x` frame pixels in.
  std::size_t offset(int x, int line, int bytes_per_pixel) const {
    const std::size_t at = origin + static_cast<std::size_t>(line) * image.stride +
                           static_cast<std::size_t>(x) * static_cast<std::size_t>(scale * bytes_per_pixel);
    return at < image.bytes() ? at : at - image.bytes();
  }
};

// The general path: the square of image pixels of the 2 x 2 dot at frame pixel (x, y), each pixel
// read, changed and written, so that dots that meet combine as the renderer's do. For frames at the
// image's start, whose rows do not run past its end.
template <int bytes_per_pixel, bool most_significant_first>
void change_dot(const Canvas& canvas, int x, int y, PixelChange change) {
  const int side = 2 * canvas.scale;
  for (int line = 0; line < side; ++line) {
    std::uint8_t* pixel = canvas.image.pixels + canvas.offset(x, y * canvas.scale + line, bytes_per_pixel);
    for (int column = 0; column < side; ++column, pixel += bytes_per_pixel) {
      store<bytes_per_pixel, most_significant_first>(
          pixel, (load<bytes_per_pixel, most_significant_first>(pixel) & change.keep) | change.set);
    }
  }
}

// The server reads the frame from the image after every step, so the cache lines of the boxes a
// step writes are the server's more than this process's: a store that goes around the caches
// (where the machine has one) neither waits to take each line back nor leaves it for the server to
// fetch from this process's core. Their order with the put that follows is kept by
// finish_stores_around_the_caches.
inline void store_around_the_caches(std::uint8_t* destination, std::uint32_t value) {
#if defined(__x86_64__)
  __builtin_ia32_movnti(reinterpret_cast<int*>(destination), static_cast<int>(value));
#else
  std::memcpy(destination, &value, sizeof value);
#endif
}

inline void store_around_the_caches(std::uint8_t* destination, std::uint64_t value) {
#if defined(__x86_64__)
  __builtin_ia32_movnti64(reinterpret_cast<long long*>(destination), static_cast<long long>(value));
#else
  std::memcpy(destination, &value, sizeof value);
#endif
}

// A read of the cache line at `at` that nothing waits for. Written so that the compiler keeps it:
// GCC drops a loop of nothing but __builtin_prefetch as one without effect.
inline void read_ahead(const std::uint8_t* at) {
#if defined(__x86_64__)
  asm volatile("prefetcht2 %0" : : "m"(*at));
#else
  __builtin_prefetch(at, 0, 1);
  asm volatile("" : : "r"(at));
#endif
}

// The process sleeps between frames, and by the next one the processor has served others: each
// page of the image that a frame writes costs a walk of the page tables. One read of each page
// ahead of the stores asks for the walks all at once, so that they go on side by side instead of
// each behind a stalled store.
inline void look_up_pages(const std::uint8_t* from, std::size_t bytes) {
  constexpr std::uintptr_t kPage = 4096;  // the smallest page
  const auto first = reinterpret_cast<std::uintptr_t>(from) & ~(kPage - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(from) + bytes;
  for (std::uintptr_t page = first; page < end; page += kPage) read_ahead(reinterpret_cast<const std::uint8_t*>(page));
}

// The same for `bytes` of the image from `offset` on, going on at its start past its end.
inline void look_up_pages(const ImageMemory& image, std::size_t offset, std::size_t bytes) {
  const std::size_t to_end = std::min(bytes, image.bytes() - offset);
  look_up_pages(image.pixels + offset, to_end);
  if (to_end < bytes) look_up_pages(image.pixels, bytes - to_end);
}

inline void finish_stores_around_the_caches() {
#if defined(__x86_64__)
  __builtin_ia32_sfence();
#endif
}

// Writes runs of image pixels all of one value.
template <int bytes_per_pixel, bool most_significant_first>
class RunFill {
 public:
  explicit RunFill(std::uint32_t value) : value_(value) {
    if constexpr (bytes_per_pixel == 4) {
      std::uint8_t bytes[8];
      store<4, most_significant_first>(bytes, value);
      store<4, most_significant_first>(bytes + 4, value);
      std::memcpy(&single_, bytes, sizeof single_);
      std::memcpy(&pair_, bytes, sizeof pair_);
    }
  }

  void operator()(std::uint8_t* run, int pixels) const {
    if constexpr (bytes_per_pixel == 4) {
      // Whole 32-bit pixels at 4-byte boundaries (ZPixmap, 32-bit pad); two a store.
      int pixel = 0;
      for (; pixel + 2 <= pixels; pixel += 2) store_around_the_caches(run + 4 * pixel, pair_);
      if (pixel < pixels) store_around_the_caches(run + 4 * pixel, single_);
    } else {
      for (int pixel = 0; pixel < pixels; ++pixel, run += bytes_per_pixel) {
        store<bytes_per_pixel, most_significant_first>(run, value_);
      }
    }
  }

 private:
  std::uint32_t value_;
  std::uint32_t single_ = 0;
  std::uint64_t pair_ = 0;
};

// `lines` lines of `pixels` image pixels all of one value, the first `first` bytes into the image
// and each a stride after the one before, going on at the image's start past its end.
template <int bytes_per_pixel, bool most_significant_first>
void fill_lines(const ImageMemory& image, std::size_t first, int pixels, int lines, std::uint32_t value) {
  const RunFill<bytes_per_pixel, most_significant_first> fill(value);
  const std::size_t stride = image.stride;
  const std::size_t image_bytes = image.bytes();
  const std::size_t run_bytes = static_cast<std::size_t>(pixels * bytes_per_pixel);
  if (first + static_cast<std::size_t>(lines - 1) * stride + run_bytes <= image_bytes) {
    // Before the image's end, as nearly all are.
    std::uint8_t* line = image.pixels + first;
    for (int count = 0; count < lines; ++count, line += stride) fill(line, pixels);
    return;
  }
  std::size_t at = first;
  for (int count = 0; count < lines; ++count, at += stride) {
    if (at >= image_bytes) at -= image_bytes;
    // The run's pixels before the image's end, and the rest at its start.
    const int before_end =
        static_cast<int>(std::min(run_bytes, image_bytes - at) / static_cast<std::size_t>(bytes_per_pixel));
    fill(image.pixels + at, before_end);
    if (before_end < pixels) fill(image.pixels, pixels - before_end);
  }
}

// A box of frame pixels, its image pixels all of one value.
template <int bytes_per_pixel, bool most_significant_first>
void fill_box(const Canvas& canvas, const Box& box, std::uint32_t value) {
  fill_lines<bytes_per_pixel, most_significant_first>(canvas.image,
                                                      canvas.offset(box.left, box.top * canvas.scale, bytes_per_pixel),
                                                      box.width * canvas.scale, box.height * canvas.scale, value);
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

render::Mode mode_of(Picture picture) {
  return picture == Picture::stage ? render::Mode::full_screen : render::Mode::preview;
}

}  // namespace

namespace {

using FramePixels = std::vector<std::uint32_t>;  // 0xRRGGBB, kFrameWidth a row

FramePixels pixels_of(const ui::Bitmap& frame) {
  FramePixels pixels(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
  for (int y = 0; y < kFrameHeight; ++y) {
    const std::uint8_t* source = frame.scan_line(y);
    for (int x = 0; x < kFrameWidth; ++x, source += render::kBytesPerPixel) {
      pixels[static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x)] =
          static_cast<std::uint32_t>(source[2]) << 16 | static_cast<std::uint32_t>(source[1]) << 8 | source[0];
    }
  }
  return pixels;
}

// The boxes that make an image that holds `last` and is black around it into one that holds
// `next` a step further on and is black around that, in frame pixels from the next frame's
// top-left: every pixel of the next frame that differs from what lies under it. A row's pixels
// follow each other in the image and the rows each other, so the next frame's last six pixels of
// a row lie over the first six of a row of the last frame lower down: at the scale of one the row
// after, at larger scales for some image rows the same one (those pixels are black in the next
// frame, so they are written wherever either could differ). A run that continues one of the row
// above just as wide and of its colour joins it.
std::vector<ColourBoxes> fills_between(const FramePixels& last, const FramePixels& next) {
  const auto at = [](const FramePixels& pixels, int x, int y) {
    if (x < 0 || y < 0 || x >= kFrameWidth || y >= kFrameHeight) return std::uint32_t{0};
    return pixels[static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x)];
  };
  const auto written = [&](int x, int y) {
    const std::uint32_t rgb = at(next, x, y);
    if (x + kStageStep < kFrameWidth) return at(last, x + kStageStep, y + kStageStep) != rgb;
    const int under = x + kStageStep - kFrameWidth;
    return at(last, under, y + kStageStep) != rgb || at(last, under, y + kStageStep + 1) != rgb;
  };
  struct Run {
    Box box;
    std::uint32_t rgb;
  };
  std::vector<Run> finished;
  std::vector<Run> open;  // the runs that reach the row above, left to right
  std::vector<Run> row_runs;
  for (int y = 0; y <= kFrameHeight; ++y) {
    row_runs.clear();
    for (int x = 0; y < kFrameHeight && x < kFrameWidth;) {
      if (!written(x, y)) {
        ++x;
        continue;
      }
      const std::uint32_t rgb = at(next, x, y);
      int end = x + 1;
      while (end < kFrameWidth && at(next, end, y) == rgb && written(end, y)) ++end;
      row_runs.push_back({{x, y, end - x, 1}, rgb});
      x = end;
    }
    // Both lists go left to right: a run continues the open one with its left, width and colour;
    // the open ones not continued are finished.
    std::size_t next_open = 0;
    for (Run& run : row_runs) {
      while (next_open < open.size() && open[next_open].box.left < run.box.left) finished.push_back(open[next_open++]);
      if (next_open < open.size() && open[next_open].box.left == run.box.left &&
          open[next_open].box.width == run.box.width && open[next_open].rgb == run.rgb) {
        run.box.top = open[next_open].box.top;
        run.box.height = open[next_open].box.height + 1;
        ++next_open;
      }
    }
    while (next_open < open.size()) finished.push_back(open[next_open++]);
    open.swap(row_runs);
  }
  std::vector<ColourBoxes> fills;
  for (const Run& run : finished) {
    auto fill = std::find_if(fills.begin(), fills.end(), [&](const ColourBoxes& each) { return each.rgb == run.rgb; });
    if (fill == fills.end()) fill = fills.insert(fills.end(), ColourBoxes{run.rgb, {}});
    fill->boxes.push_back(run.box);
  }
  return fills;
}

// The pixels the next frame leaves behind: the last frame's first six rows and the first six
// pixels of its seventh, not black, as boxes of its own frame pixels to make black (the seventh
// row's are whole frame pixels, whose lower image rows lie under black pixels of the next frame).
std::vector<Box> pixels_left_behind(const FramePixels& last) {
  std::vector<Box> boxes;
  for (int y = 0; y <= kStageStep; ++y) {
    for (int x = 0; x < (y < kStageStep ? kFrameWidth : kStageStep); ++x) {
      if (last[static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x)] != 0) {
        boxes.push_back({x, y, 1, 1});
      }
    }
  }
  return boxes;
}

}  // namespace

StageSteps::StageSteps(FlagStyle style) {
  render::WaveState state;
  state.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
  ui::Bitmap frame;
  render::initialise_frame_bitmap(frame);
  render::rasterise_frame(frame, state, style);
  FramePixels last = pixels_of(frame);
  // Frame 41 is frame 1 again: every phase once.
  for (int frame_number = 2; frame_number <= render::kWaveLength + 1; ++frame_number) {
    render::rasterise_frame(frame, state, style);
    FramePixels next = pixels_of(frame);
    fills_[static_cast<std::size_t>(state.column_phase)] = fills_between(last, next);
    left_behind_[static_cast<std::size_t>(state.column_phase)] = pixels_left_behind(last);
    last.swap(next);
  }
}

FlagPainter::FlagPainter(FlagStyle style, Picture picture, const PixelLayout& pixels)
    : style_(style), picture_(picture), pixels_(pixels) {
  wave_.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
  if (picture == Picture::preview) {
    // The preview's tables and phases, as the renderer sets them up before its loop.
    ui::Bitmap frame;
    render::initialise_frame_bitmap(frame);
    render::set_up_preview(frame, wave_);
  } else {
    steps_ = std::make_unique<StageSteps>(style);
  }
}

void FlagPainter::use_image(ImageMemory image, int scale) {
  image_ = image;
  scale_ = scale;
  last_dots_.clear();
  frame_offset_ = 0;
  drawn_ = false;
  const int width = picture_ == Picture::stage ? kFrameWidth : kPreviewWidth;
  const int height = picture_ == Picture::stage ? kFrameHeight : kPreviewHeight;
  const Layout layout{picture_, scale, width, height, {}};
  // A step lies six pixels on only where the image's rows follow each other with no padding. Its
  // runs hold their offsets in 32 bits; in an image that small a box's pixels and lines fit in 16.
  steps_ring_ = picture_ == Picture::stage &&
                image.stride == static_cast<std::size_t>(image_width(layout) * pixels_.bytes_per_pixel) &&
                image.bytes() <= UINT32_MAX;
  if (steps_ring_) find_step_runs();
  with_pixel_format(pixels_, [&](auto bytes, auto most_significant_first) {
    fill_box<bytes(), most_significant_first()>(Canvas{image_, 0, 1}, {0, 0, width * scale, image_.rows},
                                                pixels_.black());
  });
}

std::size_t FlagPainter::step_bytes() const {
  return static_cast<std::size_t>(kStageStep * scale_) *
         (image_.stride + static_cast<std::size_t>(pixels_.bytes_per_pixel));
}

void FlagPainter::find_step_runs() {
  // The last frame at the image's start and the next a step on: no run reaches the image's end.
  const Canvas last{image_, 0, scale_};
  const Canvas next{image_, step_bytes(), scale_};
  const auto run_of = [&](const Canvas& frame, const Box& box, std::uint32_t value) {
    return StepRun{static_cast<std::uint32_t>(frame.offset(box.left, box.top * scale_, pixels_.bytes_per_pixel)), value,
                   static_cast<std::uint16_t>(box.width * scale_), static_cast<std::uint16_t>(box.height * scale_)};
  };
  for (int phase = 0; phase < render::kWaveLength; ++phase) {
    std::vector<StepRun>& runs = step_runs_[static_cast<std::size_t>(phase)];
    runs.clear();
    for (const Box& box : steps_->left_behind(phase)) runs.push_back(run_of(last, box, pixels_.black()));
    for (const ColourBoxes& fill : steps_->fills(phase)) {
      const std::uint32_t value =
          pixels_.pixel(static_cast<std::uint8_t>(fill.rgb >> 16), static_cast<std::uint8_t>(fill.rgb >> 8),
                        static_cast<std::uint8_t>(fill.rgb));
      for (const Box& box : fill.boxes) runs.push_back(run_of(next, box, value));
    }
  }
}

void FlagPainter::paint_next_frame() {
  paint_frame();
  finish_stores_around_the_caches();
}

void FlagPainter::paint_frame() {
  const render::Mode mode = mode_of(picture_);
  with_pixel_format(pixels_, [&](auto bytes, auto most_significant_first) {
    constexpr int kBytes = decltype(bytes)::value;
    constexpr bool kMostSignificantFirst = decltype(most_significant_first)::value;
    const std::size_t frame_bytes = static_cast<std::size_t>(kFrameHeight * scale_) * image_.stride;
    if (picture_ == Picture::stage && drawn_ && steps_ring_) {
      // The fast path, the image black but for the last frame at its offset: a step on.
      wave_.advance_phases();
      const std::size_t image_bytes = image_.bytes();
      const std::size_t last = frame_offset_;
      const std::size_t step = step_bytes();
      look_up_pages(image_, last, step + frame_bytes);
      frame_offset_ += step;
      if (frame_offset_ >= image_bytes) frame_offset_ -= image_bytes;
      // A run begins less than the image's bytes after the last frame's first byte.
      for (const StepRun& run : step_runs_[static_cast<std::size_t>(wave_.column_phase)]) {
        const std::size_t first = last + run.offset;
        fill_lines<kBytes, kMostSignificantFirst>(image_, first < image_bytes ? first : first - image_bytes, run.pixels,
                                                  run.lines, run.value);
      }
      return;
    }
    const std::uint32_t black = pixels_.black();
    const Canvas canvas{image_, 0, scale_};
    // What each rule does to a pixel, found once a frame rather than at each dot.
    std::array<PixelChange, kRules> changes{};
    for (std::size_t rule = 0; rule < kRules; ++rule) {
      changes[rule] = change_for(pixels_, static_cast<render::ChannelRule>(rule));
    }
    // No two dots of a stage frame meet, so each is its rule on black.
    const auto on_black = [&](const PixelChange& change) { return (black & change.keep) | change.set; };
    if (picture_ == Picture::stage) {
      // The whole frame at the image's start, the last frame's dots there made black first. The
      // stage draws every cell, each dot where its row's part and its column's part put it.
      const auto draw_dots = [&](const Canvas& frame, bool erase) {
        const render::FullScreenDotPlaces places = render::full_screen_dot_places(wave_, style_);
        for (int column = 0; column < render::kFlagColumns; ++column) {
          const render::DotOrigin column_part = places.columns[static_cast<std::size_t>(column)];
          for (int row = render::kFirstFlagRow; row <= render::kLastFlagRow; ++row) {
            const render::DotOrigin row_part = places.rows[static_cast<std::size_t>(row - render::kFirstFlagRow)];
            const render::ChannelRule rule = render::cell_rule(style_, mode, column, row).value();
            fill_box<kBytes, kMostSignificantFirst>(frame,
                                                    {column_part.x + row_part.x, column_part.y + row_part.y, 2, 2},
                                                    erase ? black : on_black(changes[static_cast<std::size_t>(rule)]));
          }
        }
      };
      look_up_pages(image_.pixels, frame_bytes);
      if (drawn_) draw_dots(canvas, true);
      wave_.advance_phases();
      drawn_ = true;
      draw_dots(canvas, false);
      return;
    }
    wave_.advance_phases();
    // The preview: the last dots erased, then this frame's in the renderer's order.
    next_dots_.clear();
    render::walk_frame(wave_, style_, mode, [&](const render::WalkedCell& cell) {
      const render::DotOrigin origin = render::dot_position(style_, mode, cell.column, cell.row, cell.dx, cell.dy);
      next_dots_.push_back({static_cast<std::uint16_t>(origin.x), static_cast<std::uint16_t>(origin.y), cell.rule});
    });
    for (const DotPlace& dot : last_dots_) change_dot<kBytes, kMostSignificantFirst>(canvas, dot.x, dot.y, {0, black});
    for (const DotPlace& dot : next_dots_) {
      change_dot<kBytes, kMostSignificantFirst>(canvas, dot.x, dot.y, changes[static_cast<std::size_t>(dot.rule)]);
    }
    last_dots_.swap(next_dots_);
  });
}

}  // namespace x11
