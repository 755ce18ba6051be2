// The full-screen rasteriser.
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "render/full_screen.h"

#include "render/cells.h"

namespace render {

namespace {

// --- The full-screen frame ---------------------------------------------------------------------
//
// With the full-screen tables no two dots touch: at a pitch of 6, neighbouring wave_y entries
// differing by at most 4 keep the dots of neighbouring columns that share a pixel row in the same
// flag row, and wave_x entries differing by at most 2 keep any two dots of a pixel row at least 5
// pixels apart. The block is cleared first, so every pixel row of a dot ends as its rule's colour
// on black (red is blue 0, green 0, red 255), and the pixel after it is black. One 8-byte store
// then writes a pixel row of a dot: its two pixels and the blue and green bytes of the next pixel,
// which it leaves black. In the last column that next pixel (column 543 at the most) lies outside
// the cleared block, so there the store is the dot's own 6 bytes.

constexpr int kFlagRows = kLastFlagRow - kFirstFlagRow + 1;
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

// Byte offsets from the frame's first byte: of each flag row's dot in column 0 with no vertical
// displacement, made once per frame, and of a column's displacement, once per column.
struct FullScreenLayout {
  std::uint8_t* first;
  std::ptrdiff_t stride;
  std::array<std::ptrdiff_t, kFlagRows> row_offsets;
};

template <std::size_t store_bytes>
inline void store_dot(const FullScreenLayout& layout, std::ptrdiff_t offset, std::uint64_t row_bytes) {
  std::memcpy(layout.first + offset, &row_bytes, store_bytes);
  std::memcpy(layout.first + offset + layout.stride, &row_bytes, store_bytes);
}

template <FlagStyle style, std::size_t store_bytes>
inline void draw_full_screen_column(const FullScreenLayout& layout, int column, std::ptrdiff_t column_offset) {
  const auto band = [&](int first_row, int last_row, std::uint64_t row_bytes) {
    for (int row = first_row; row <= last_row; ++row) {
      store_dot<store_bytes>(layout, column_offset + layout.row_offsets[static_cast<std::size_t>(row - kFirstFlagRow)],
                             row_bytes);
    }
  };
  if constexpr (style == FlagStyle::red_green) {
    if (column < kOrnamentColumns) {
      const std::uint64_t marks = kOrnamentMarks[static_cast<std::size_t>(column)];
      for (std::size_t r = 0; r < kFlagRows; ++r) {
        const bool mark = ((marks >> (r + kFirstFlagRow)) & 1) != 0;
        store_dot<store_bytes>(layout, column_offset + layout.row_offsets[r], mark ? kMarkRow : kGroundRow);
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

template <FlagStyle style>
void draw_full_screen(ui::Bitmap& frame, const WaveState& state) {
  FullScreenLayout layout{frame.scan_line(0), frame.scan_line(1) - frame.scan_line(0), {}};
  int row_cursor = state.row_phase;
  for (int row = kFirstFlagRow; row <= kLastFlagRow; ++row) {
    row_cursor = step_cursor(row_cursor);
    const int dx = state.wave_x[static_cast<std::size_t>(row_cursor)];
    const DotOrigin origin = dot_position(style, Mode::full_screen, 0, row, dx, 0);
    layout.row_offsets[static_cast<std::size_t>(row - kFirstFlagRow)] =
        origin.y * layout.stride + kBytesPerPixel * origin.x;
  }
  int column_cursor = state.column_phase;
  for (int column = 0; column < kFlagColumns; ++column) {
    column_cursor = step_cursor(column_cursor);
    const int dy = state.wave_y[static_cast<std::size_t>(column_cursor)];
    const std::ptrdiff_t column_offset = dy * layout.stride + kBytesPerPixel * kFullScreenPitch * column;
    if (column < kFlagColumns - 1) {
      draw_full_screen_column<style, 8>(layout, column, column_offset);
    } else {
      draw_full_screen_column<style, 2 * kBytesPerPixel>(layout, column, column_offset);
    }
  }
}

}  // namespace

void rasterise_frame(ui::Bitmap& frame, WaveState& state, FlagStyle style) {
  const FrameBlock reach = dot_reach(state, style, Mode::full_screen);
  check_frame_holds(frame, kFullScreenBlock, reach);
  state.advance_phases();
  clear_frame_block(frame, kFullScreenBlock.first_row, kFullScreenBlock.last_row, kFullScreenBlock.first_column,
                    kFullScreenBlock.last_column);
  if (!block_holds(kFullScreenBlock, reach) || !full_screen_dots_keep_apart(state)) {
    draw_cells(frame, state, style, Mode::full_screen);
  } else if (style == FlagStyle::red_green) {
    draw_full_screen<FlagStyle::red_green>(frame, state);
  } else {
    draw_full_screen<FlagStyle::white_red_white>(frame, state);
  }
}

}  // namespace render
