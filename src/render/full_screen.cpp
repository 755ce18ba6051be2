// The full-screen rasteriser.
#include "render/full_screen.h"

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
// Only the last frame's dots are not black in the block, so when they are known the same stores
// with zeros make it black again, some 70 KB written where clearing the block writes 540 KB.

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
  FullScreenDotLayout layout;
  int row_cursor = state.row_phase;
  for (int row = kFirstFlagRow; row <= kLastFlagRow; ++row) {
    row_cursor = step_cursor(row_cursor);
    const int dx = state.wave_x[static_cast<std::size_t>(row_cursor)];
    const DotOrigin origin = dot_position(style, Mode::full_screen, 0, row, dx, 0);
    layout.row_offsets[static_cast<std::size_t>(row - kFirstFlagRow)] =
        origin.y * bytes.stride + kBytesPerPixel * origin.x;
  }
  int column_cursor = state.column_phase;
  for (int column = 0; column < kFlagColumns; ++column) {
    column_cursor = step_cursor(column_cursor);
    const int dy = state.wave_y[static_cast<std::size_t>(column_cursor)];
    layout.column_offsets[static_cast<std::size_t>(column)] =
        dy * bytes.stride + kBytesPerPixel * kFullScreenPitch * column;
  }
  return layout;
}

template <std::size_t store_bytes>
inline void store_dot(const FrameBytes& bytes, std::ptrdiff_t offset, std::uint64_t row_bytes) {
  std::memcpy(bytes.first + offset, &row_bytes, store_bytes);
  std::memcpy(bytes.first + offset + bytes.stride, &row_bytes, store_bytes);
}

// The dots of one column, and with them, when `erased` is given, the dots of another column of the
// last frame made black again with the stores that drew them (each pixel row of a dot was its two
// pixels and the black blue and green bytes of the next pixel).
template <FlagStyle style, std::size_t store_bytes, std::size_t erase_bytes>
inline void draw_full_screen_column(const FrameBytes& bytes, const FullScreenDotLayout& layout, int column,
                                    const FullScreenDotLayout* erased, int erased_column) {
  const std::ptrdiff_t column_offset = layout.column_offsets[static_cast<std::size_t>(column)];
  const std::ptrdiff_t erased_offset =
      erased != nullptr ? erased->column_offsets[static_cast<std::size_t>(erased_column)] : 0;
  const auto draw = [&](std::size_t r, std::uint64_t row_bytes) {
    if constexpr (erase_bytes > 0) store_dot<erase_bytes>(bytes, erased_offset + erased->row_offsets[r], 0);
    store_dot<store_bytes>(bytes, column_offset + layout.row_offsets[r], row_bytes);
  };
  const auto band = [&](int first_row, int last_row, std::uint64_t row_bytes) {
    for (int row = first_row; row <= last_row; ++row) draw(static_cast<std::size_t>(row - kFirstFlagRow), row_bytes);
  };
  if constexpr (style == FlagStyle::red_green) {
    if (column < kOrnamentColumns) {
      const std::uint64_t marks = kOrnamentMarks[static_cast<std::size_t>(column)];
      for (std::size_t r = 0; r < kFlagRows; ++r) {
        const bool mark = ((marks >> (r + kFirstFlagRow)) & 1) != 0;
        draw(r, mark ? kMarkRow : kGroundRow);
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

// Every dot of a column of the last frame made black again.
inline void erase_full_screen_column(const FrameBytes& bytes, const FullScreenDotLayout& erased, int column) {
  const std::ptrdiff_t column_offset = erased.column_offsets[static_cast<std::size_t>(column)];
  for (const std::ptrdiff_t row_offset : erased.row_offsets) {
    if (column < kFlagColumns - 1) {
      store_dot<8>(bytes, column_offset + row_offset, 0);
    } else {
      store_dot<2 * kBytesPerPixel>(bytes, column_offset + row_offset, 0);
    }
  }
}

// Erasing the last frame and drawing the new one go together column by column, so that the lines
// an erase brings into the cache are still there when the new dots go into them. The erase runs
// kEraseLead columns ahead, which no new dot can reach: the cleared block holds every dot, so a
// dot's x lies within 10 pixels either side of its column's place, 6 * column + 15. A new dot of
// column c then ends before byte 3 * (6c + 25) + 8 = 18c + 83 of its pixel row, and an old dot of
// column c + 4 begins at byte 3 * (6c + 29) = 18c + 87 or later.
constexpr int kEraseLead = 4;

template <FlagStyle style>
void draw_full_screen(const FrameBytes& bytes, const FullScreenDotLayout& layout, const FullScreenDotLayout* erased) {
  constexpr int kLast = kFlagColumns - 1;
  if (erased == nullptr) {
    for (int column = 0; column < kLast; ++column)
      draw_full_screen_column<style, 8, 0>(bytes, layout, column, nullptr, 0);
    draw_full_screen_column<style, 2 * kBytesPerPixel, 0>(bytes, layout, kLast, nullptr, 0);
    return;
  }
  for (int column = 0; column < kEraseLead; ++column) erase_full_screen_column(bytes, *erased, column);
  for (int column = 0; column + kEraseLead < kLast; ++column) {
    draw_full_screen_column<style, 8, 8>(bytes, layout, column, erased, column + kEraseLead);
  }
  draw_full_screen_column<style, 8, 2 * kBytesPerPixel>(bytes, layout, kLast - kEraseLead, erased, kLast);
  for (int column = kLast - kEraseLead + 1; column < kLast; ++column) {
    draw_full_screen_column<style, 8, 0>(bytes, layout, column, nullptr, 0);
  }
  draw_full_screen_column<style, 2 * kBytesPerPixel, 0>(bytes, layout, kLast, nullptr, 0);
}

template <FlagStyle style>
void rasterise_full_screen(ui::Bitmap& frame, WaveState& state, const FullScreenDotLayout* erased) {
  const FrameBytes bytes = frame_bytes(frame);
  if (erased == nullptr) {
    clear_frame_block(frame, kFullScreenBlock.first_row, kFullScreenBlock.last_row, kFullScreenBlock.first_column,
                      kFullScreenBlock.last_column);
  }
  const FullScreenDotLayout layout = layout_of<style>(bytes, state);
  draw_full_screen<style>(bytes, layout, erased);
  state.full_screen_dots.remember(frame, layout);
}

}  // namespace

void rasterise_frame(ui::Bitmap& frame, WaveState& state, FlagStyle style) {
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
    rasterise_full_screen<FlagStyle::red_green>(frame, state, erased);
  } else {
    rasterise_full_screen<FlagStyle::white_red_white>(frame, state, erased);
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
