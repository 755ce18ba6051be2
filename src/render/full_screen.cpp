// The full-screen rasteriser.
#include "render/full_screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "render/cells.h"

namespace render {

namespace {

// --- The full-screen frame ---------------------------------------------------------------------
//
// With the full-screen tables no two dots touch: at a pitch of 6, neighbouring wave_y entries
// differing by at most 4 keep the dots of neighbouring columns that share a pixel row in the same
// flag row, and wave_x entries differing by at most 2 keep any two dots of a pixel row at least 5
// pixels apart. The block is black before the dots are drawn, so every pixel row of a dot ends as
// its rule's colour on black (red is blue 0, green 0, red 255), and the pixel after it is black.
// One 8-byte store then writes a pixel row of a dot: its two pixels and the blue and green bytes of
// the next pixel, which it leaves black. In the last column that next pixel (column 543 at the
// most) lies outside the cleared block, so there the store is the dot's own 6 bytes.
//
// Only the last frame's dots are not black in the block, so when they are known the frame need
// not clear it: the stores that draw the new dots make the old ones black on the way (below).

constexpr int kFullScreenPitch = 6;

bool full_screen_dots_keep_apart(const WaveState& state) {
  return largest_step(state.wave_y) <= 4 && largest_step(state.wave_x) <= 2;
}

// A pixel row of a dot drawn with `rule` on black, and the two black bytes after it.
constexpr std::uint64_t dot_row_bytes(ChannelRule rule) {
  std::array<std::uint8_t, 8> bytes{};
  put_pixel(bytes.data(), rule);
  put_pixel(bytes.data() + kBytesPerPixel, rule);
  return std::bit_cast<std::uint64_t>(bytes);
}
constexpr std::uint64_t kWhiteRow = dot_row_bytes(ChannelRule::white);
constexpr std::uint64_t kRedRow = dot_row_bytes(ChannelRule::red);
constexpr std::uint64_t kGreenRow = dot_row_bytes(ChannelRule::green);
constexpr std::uint64_t kGroundRow = dot_row_bytes(ChannelRule::ornament_ground);
constexpr std::uint64_t kMarkRow = dot_row_bytes(ChannelRule::ornament_mark);

// The frame's first byte and the distance between its rows.
struct FrameBytes {
  std::uint8_t* first;
  std::ptrdiff_t stride;
};

FrameBytes frame_bytes(ui::Bitmap& frame) { return {frame.scan_line(0), frame.scan_line(1) - frame.scan_line(0)}; }

// Where the dots of the frame that `state` stands at go: each flag row's offset in column 0 with
// no vertical displacement, made once per frame, and each column's place and displacement.
template <FlagStyle style>
FullScreenDotLayout layout_of(const FrameBytes& bytes, const WaveState& state) {
  const FullScreenDotPlaces places = full_screen_dot_places(state, style);
  FullScreenDotLayout layout;
  for (std::size_t row = 0; row < places.rows.size(); ++row) {
    layout.row_offsets[row] = places.rows[row].y * bytes.stride + kBytesPerPixel * places.rows[row].x;
  }
  for (std::size_t column = 0; column < places.columns.size(); ++column) {
    layout.column_offsets[column] = places.columns[column].y * bytes.stride + kBytesPerPixel * places.columns[column].x;
  }
  return layout;
}

template <std::size_t store_bytes>
inline void store_dot(const FrameBytes& bytes, std::ptrdiff_t offset, std::uint64_t row_bytes) {
  std::memcpy(bytes.first + offset, &row_bytes, store_bytes);
  std::memcpy(bytes.first + offset + bytes.stride, &row_bytes, store_bytes);
}

// The dots of one column on black.
template <FlagStyle style, std::size_t store_bytes>
inline void draw_full_screen_column(const FrameBytes& bytes, const FullScreenDotLayout& layout, int column) {
  const std::ptrdiff_t column_offset = layout.column_offsets[static_cast<std::size_t>(column)];
  const auto band = [&](int first_row, int last_row, std::uint64_t row_bytes) {
    for (int row = first_row; row <= last_row; ++row) {
      store_dot<store_bytes>(bytes, column_offset + layout.row_offsets[static_cast<std::size_t>(row - kFirstFlagRow)],
                             row_bytes);
    }
  };
  if constexpr (style == FlagStyle::red_green) {
    if (column < kOrnamentColumns) {
      const std::uint64_t marks = kOrnamentMarks[static_cast<std::size_t>(column)];
      for (int row = kFirstFlagRow; row <= kLastFlagRow; ++row) {
        const bool mark = ((marks >> row) & 1) != 0;
        band(row, row, mark ? kMarkRow : kGroundRow);
      }
      return;
    }
    band(kFirstFlagRow, 40, kRedRow);
    band(41, kLastFlagRow, kGreenRow);
  } else {
    band(kFirstFlagRow, 20, kWhiteRow);
    band(21, 36, kRedRow);
    band(37, kLastFlagRow, kWhiteRow);
  }
}

// Every dot of the frame on black: the last column writes only its dots' own pixels, the pixel
// after them lying outside the block.
template <FlagStyle style>
void draw_full_screen(const FrameBytes& bytes, const FullScreenDotLayout& layout) {
  for (int column = 0; column < kFlagColumns - 1; ++column) draw_full_screen_column<style, 8>(bytes, layout, column);
  draw_full_screen_column<style, 2 * kBytesPerPixel>(bytes, layout, kFlagColumns - 1);
}

// --- A frame one step on from the last -----------------------------------------------------------
//
// Each tick steps both phases by one, and the wave travels: the new frame's dot of (c, r) lies
// where the last frame's dot of (c + 1, r + 1) lay, 6 pixels to the left and 6 rows up. In the
// same pixel rows as the new dot of (c, r) lies the last frame's dot of (c + 1, r), 4 to 8 pixels
// to its right: its x moves by the step between two neighbouring wave_x entries. So 32 bytes
// written from each new dot, its two pixels and then black, draw it and erase that old dot in one
// store, and the stores of a frame are halved. Only the old dots of column 0 are left, and those of
// the last column, which is drawn as on black: 32 bytes from a dot of column 85 would run past the
// block, which may end where the old dot of the last column does.
//
// The black the 32 bytes write may fall on new dots of the columns to the right (dots of a
// pixel row are at least 5 pixels apart, and a column's dots share its pixel rows only with its
// neighbours' dots of the same flag row), never on those of the columns to the left, which end
// before the new dot does; so the columns go left to right and each new dot is written after
// every store that covers it.

constexpr int kTravellingBytes = 32;
// The window of a new dot of column 84, the last one to take 32 bytes, ends at most at byte
// 3 * (6 * 84 + 25) + 32 = 1619 of its row, inside the block (whose last pixel ends at byte 1629).
constexpr int kLastTravellingColumn = kFlagColumns - 3;

// Whether `to`, the new frame, is `from`, the last one, one step on: column c - 1 in the pixel
// rows of column c, and the old dot of (c, r) inside the 32 bytes written from the new dot of
// (c - 1, r), after its two pixels.
bool travels(const FullScreenDotLayout& from, const FullScreenDotLayout& to) {
  for (std::size_t column = 1; column < kFlagColumns; ++column) {
    if (to.column_offsets[column - 1] + kBytesPerPixel * kFullScreenPitch != from.column_offsets[column]) return false;
  }
  for (std::size_t row = 0; row < kFlagRows; ++row) {
    // Where the old dot begins, counted from the new dot one column to its left.
    const std::ptrdiff_t old_dot = from.row_offsets[row] - to.row_offsets[row] + kBytesPerPixel * kFullScreenPitch;
    if (old_dot < 2 * kBytesPerPixel || old_dot + 2 * kBytesPerPixel > kTravellingBytes) return false;
  }
  return true;
}

// The 32 bytes from a new dot's pixel row: its two pixels in their rule's colour, then black.
struct alignas(32) TravellingBytes {
  std::array<std::uint8_t, kTravellingBytes> bytes{};
};
constexpr TravellingBytes travelling_bytes(std::uint64_t row_bytes) {
  TravellingBytes travelling;
  for (std::size_t n = 0; n < 2 * kBytesPerPixel; ++n)
    travelling.bytes[n] = static_cast<std::uint8_t>(row_bytes >> (8 * n));
  return travelling;
}
constexpr TravellingBytes kWhiteTravelling = travelling_bytes(kWhiteRow);
constexpr TravellingBytes kRedTravelling = travelling_bytes(kRedRow);
constexpr TravellingBytes kGreenTravelling = travelling_bytes(kGreenRow);
constexpr TravellingBytes kGroundTravelling = travelling_bytes(kGroundRow);
constexpr TravellingBytes kMarkTravelling = travelling_bytes(kMarkRow);

// A pixel row's 32 bytes in two 16-byte stores (SSE2, which every x86-64 processor has)...
struct SixteenByteStores {
  static void store(std::uint8_t* at, const TravellingBytes& travelling) {
    std::memcpy(at, travelling.bytes.data(), kTravellingBytes);
  }
  static void done() {}
};

#if defined(__x86_64__)
// ... or in one, on processors with AVX. The instructions are written out so that the rest of the
// rasteriser stays built for every x86-64 processor; this is only run where AVX was found. The
// upper halves of the registers are cleared at the end, as code built for SSE expects.
struct ThirtyTwoByteStores {
  static void store(std::uint8_t* at, const TravellingBytes& travelling) {
    asm("vmovdqu %1, %%ymm0\n\tvmovdqu %%ymm0, %0"
        : "=m"(*reinterpret_cast<std::array<std::uint8_t, kTravellingBytes>*>(at))
        : "m"(travelling.bytes)
        : "xmm0");
  }
  static void done() { asm volatile("vzeroupper" : : : "xmm0"); }
};
#endif

// How far ahead, in columns, the lines a new dot will write are asked for, so that on cold caches
// they are on their way while the columns before them are drawn. Lines the last columns brought
// in are there already, so only those a dot's 32 bytes end in are asked for.
constexpr int kPrefetchColumns = 2;

inline void prefetch_for_writing(const std::uint8_t* at) {
#if defined(__x86_64__)
  asm("prefetchw %0" : : "m"(*at));
#else
  __builtin_prefetch(at, 1, 3);
#endif
}

// The new dots of a column's flag rows first_row to last_row, all with the same bytes, each
// erasing the old dot one column to its right.
template <class Stores>
inline void travel_rows(const FrameBytes& bytes, const FullScreenDotLayout& layout, int column, int first_row,
                        int last_row, const TravellingBytes& travelling) {
  std::uint8_t* const first = bytes.first;
  const std::ptrdiff_t stride = bytes.stride;
  std::uint8_t* const column_first = first + layout.column_offsets[static_cast<std::size_t>(column)];
  const std::uint8_t* const ahead_first =
      first + layout.column_offsets[static_cast<std::size_t>(std::min(column + kPrefetchColumns, kFlagColumns - 1))] +
      (kTravellingBytes - 1);
  for (int row = first_row; row <= last_row; ++row) {
    const std::ptrdiff_t row_offset = layout.row_offsets[static_cast<std::size_t>(row - kFirstFlagRow)];
    prefetch_for_writing(ahead_first + row_offset);
    prefetch_for_writing(ahead_first + row_offset + stride);
    Stores::store(column_first + row_offset, travelling);
    Stores::store(column_first + row_offset + stride, travelling);
  }
}

template <FlagStyle style, class Stores>
inline void travel_column(const FrameBytes& bytes, const FullScreenDotLayout& layout, int column) {
  if constexpr (style == FlagStyle::red_green) {
    if (column < kOrnamentColumns) {
      const std::uint64_t marks = kOrnamentMarks[static_cast<std::size_t>(column)];
      for (int row = kFirstFlagRow; row <= kLastFlagRow; ++row) {
        const bool mark = ((marks >> row) & 1) != 0;
        travel_rows<Stores>(bytes, layout, column, row, row, mark ? kMarkTravelling : kGroundTravelling);
      }
      return;
    }
    travel_rows<Stores>(bytes, layout, column, kFirstFlagRow, 40, kRedTravelling);
    travel_rows<Stores>(bytes, layout, column, 41, kLastFlagRow, kGreenTravelling);
  } else {
    travel_rows<Stores>(bytes, layout, column, kFirstFlagRow, 20, kWhiteTravelling);
    travel_rows<Stores>(bytes, layout, column, 21, 36, kRedTravelling);
    travel_rows<Stores>(bytes, layout, column, 37, kLastFlagRow, kWhiteTravelling);
  }
}

// The old dots of a column made black with the stores that drew them.
template <std::size_t store_bytes>
inline void erase_column(const FrameBytes& bytes, const FullScreenDotLayout& from, int column) {
  const std::ptrdiff_t column_offset = from.column_offsets[static_cast<std::size_t>(column)];
  for (const std::ptrdiff_t row_offset : from.row_offsets) store_dot<store_bytes>(bytes, column_offset + row_offset, 0);
}

// The lines of the first columns, which no column before them asks for.
inline void prefetch_first_columns(const FrameBytes& bytes, const FullScreenDotLayout& layout) {
  for (int column = 0; column < kPrefetchColumns; ++column) {
    const std::uint8_t* const column_first =
        bytes.first + layout.column_offsets[static_cast<std::size_t>(column)] + (kTravellingBytes - 1);
    for (const std::ptrdiff_t row_offset : layout.row_offsets) {
      prefetch_for_writing(column_first + row_offset);
      prefetch_for_writing(column_first + row_offset + bytes.stride);
    }
  }
}

// The new frame over the last, one step back, whose dots lie at `from`.
template <FlagStyle style, class Stores>
void travel(const FrameBytes& bytes, const FullScreenDotLayout& layout, const FullScreenDotLayout& from) {
  constexpr int kLast = kFlagColumns - 1;
  prefetch_first_columns(bytes, layout);
  erase_column<8>(bytes, from, 0);
  for (int column = 0; column <= kLastTravellingColumn; ++column) travel_column<style, Stores>(bytes, layout, column);
  Stores::done();
  // Column 85 erases no old dot; those of the last column are made black first.
  erase_column<2 * kBytesPerPixel>(bytes, from, kLast);
  draw_full_screen_column<style, 8>(bytes, layout, kLast - 1);
  draw_full_screen_column<style, 2 * kBytesPerPixel>(bytes, layout, kLast);
}

template <FlagStyle style>
void travel_with(WideStores stores, const FrameBytes& bytes, const FullScreenDotLayout& layout,
                 const FullScreenDotLayout& from) {
#if defined(__x86_64__)
  if (stores == WideStores::detect) stores = __builtin_cpu_supports("avx") ? WideStores::avx : WideStores::sse2;
  if (stores == WideStores::avx) {
    travel<style, ThirtyTwoByteStores>(bytes, layout, from);
    return;
  }
#endif
  travel<style, SixteenByteStores>(bytes, layout, from);
}

// The new frame over the last when it is the last one step on, else on the block cleared.
template <FlagStyle style>
void rasterise_full_screen(ui::Bitmap& frame, WaveState& state, const FullScreenDotLayout* erased, WideStores stores) {
  const FrameBytes bytes = frame_bytes(frame);
  const FullScreenDotLayout layout = layout_of<style>(bytes, state);
  if (erased != nullptr && travels(*erased, layout)) {
    travel_with<style>(stores, bytes, layout, *erased);
  } else {
    clear_frame_block(frame, kFullScreenBlock.first_row, kFullScreenBlock.last_row, kFullScreenBlock.first_column,
                      kFullScreenBlock.last_column);
    draw_full_screen<style>(bytes, layout);
  }
  state.full_screen_dots.remember(frame, layout);
}

}  // namespace

void rasterise_frame(ui::Bitmap& frame, WaveState& state, FlagStyle style) {
  rasterise_frame(frame, state, style, WideStores::detect);
}

void rasterise_frame(ui::Bitmap& frame, WaveState& state, FlagStyle style, WideStores stores) {
  const FrameBlock reach = dot_reach(state, style, Mode::full_screen);
  check_frame_holds(frame, kFullScreenBlock, reach);
  // Asked before anything touches the frame; the layout stays in the state until the new one.
  const FullScreenDotLayout* const erased = state.full_screen_dots.drawn_into(frame);
  state.advance_phases();
  if (!block_holds(kFullScreenBlock, reach) || !full_screen_dots_keep_apart(state)) {
    state.full_screen_dots.forget();
    clear_frame_block(frame, kFullScreenBlock.first_row, kFullScreenBlock.last_row, kFullScreenBlock.first_column,
                      kFullScreenBlock.last_column);
    draw_cells(frame, state, style, Mode::full_screen);
  } else if (style == FlagStyle::red_green) {
    rasterise_full_screen<FlagStyle::red_green>(frame, state, erased, stores);
  } else {
    rasterise_full_screen<FlagStyle::white_red_white>(frame, state, erased, stores);
  }
}

const FullScreenDotLayout* FullScreenDots::drawn_into(const ui::Bitmap& frame) const {
  return frame_ == &frame && frame.drawn_last_by(this) ? &layout_ : nullptr;
}

void FullScreenDots::remember(ui::Bitmap& frame, const FullScreenDotLayout& layout) {
  frame_ = &frame;
  layout_ = layout;
  frame.mark_drawn_by(this);
}

}  // namespace render
