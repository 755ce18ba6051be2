// The preview's rasteriser and its set-up.
//
// At a pitch of 1 the 2 x 2 dots overlap: a frame of about 4,350 dots (17,400 pixel writes) ends
// as about 4,540 coloured pixels. The frame is first composed in a map of one byte per pixel
// (which rules reached the pixel), then every pixel of the cleared block is written once: black
// outside the dots' reach, its final colour inside.
//
// The map is exact because of how the rules combine. Three-channel rules replace what is there,
// so among them the last dot in drawing order decides: the ornament's ground and mark are kept
// as the one code of the last ornament dot, and the ornament columns all come before the striped
// ones. One-channel rules (red, green) only set their own byte, so they combine with each other
// and with the ornament under them in any order. White-Red-White has no green and its red sets a
// byte that white sets to the same value, so a pixel that any white dot reaches is white.
#include "render/preview.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "render/cells.h"

namespace render {

namespace {

// What reached a pixel: bits for the one-channel rules and for white, and the code of the last
// ornament dot.
constexpr std::uint8_t kWhite = 1;
constexpr std::uint8_t kRed = 2;
constexpr std::uint8_t kGreen = 4;
constexpr std::uint8_t kOrnamentGround = 8;
constexpr std::uint8_t kOrnamentMark = 16;
constexpr int kClasses = 32;

constexpr std::uint8_t class_of(ChannelRule rule) {
  switch (rule) {
    case ChannelRule::white:
      return kWhite;
    case ChannelRule::red:
      return kRed;
    case ChannelRule::green:
      return kGreen;
    case ChannelRule::ornament_ground:
      return kOrnamentGround;
    case ChannelRule::ornament_mark:
      return kOrnamentMark;
  }
  return 0;
}

// The final colour of each class, as the rules leave a black pixel (blue, green, red, then 0).
constexpr std::array<std::uint32_t, kClasses> kColours = [] {
  std::array<std::uint32_t, kClasses> colours{};
  for (int reached = 0; reached < kClasses; ++reached) {
    std::array<std::uint8_t, 4> pixel{};
    for (const ChannelRule rule : {ChannelRule::ornament_ground, ChannelRule::ornament_mark, ChannelRule::red,
                                   ChannelRule::green, ChannelRule::white}) {
      if ((reached & class_of(rule)) != 0) put_pixel(pixel.data(), rule);
    }
    colours[static_cast<std::size_t>(reached)] = std::bit_cast<std::uint32_t>(pixel);
  }
  return colours;
}();

constexpr int kPreviewRows = kPreviewBlock.last_row - kPreviewBlock.first_row + 1;
constexpr int kPreviewColumns = kPreviewBlock.last_column - kPreviewBlock.first_column + 1;
// A map row has room for an 8-byte window that starts at its last pixel.
constexpr std::ptrdiff_t kMapStride = kPreviewColumns + 8;

// One pixel row of one column: the bottom row of the dot of flag row r - 1 and the top row of the
// dot of flag row r, r from 4 (only the top of row 4) to 54 (only the bottom of row 53).
constexpr int kFirstLine = kFirstFlagRow;
constexpr int kLastLine = kLastFlagRow + 1;
constexpr int kLines = kLastLine - kFirstLine + 1;

// Columns that draw the same rows with the same displacements: in Red-Green the ornament columns
// draw every row and the striped ones leave row 40 out, which shifts their later rows' wave_x.
struct ColumnKind {
  std::array<bool, kLastFlagRow + 1> drawn{};
  std::array<int, kLastFlagRow + 1> dx{};
  std::array<std::uint8_t, kLastFlagRow + 1> reached{};  // the rule's class; the striped kinds only
};

ColumnKind column_kind(const WaveState& state, FlagStyle style, int column) {
  ColumnKind kind;
  int row_cursor = state.row_phase;
  for (int row = kFirstFlagRow; row <= kLastFlagRow; ++row) {
    const std::optional<ChannelRule> rule = cell_rule(style, Mode::preview, column, row);
    if (!rule) continue;
    row_cursor = step_cursor(row_cursor);
    const auto index = static_cast<std::size_t>(row);
    kind.drawn[index] = true;
    kind.dx[index] = state.wave_x[static_cast<std::size_t>(row_cursor)];
    kind.reached[index] = class_of(*rule);
  }
  return kind;
}

// Where one pixel row of a column of `kind` goes in the map: a 4-byte window from the leftmost
// pixel of its two dots (bytes 0 and 1 the dot of row `line` - 1, its bottom row, then the dot of
// `line`, its top row, each at its own displacement), `offset` bytes from the map's first byte in
// column 0 with no vertical displacement. The two dots lie at most 2 pixels apart.
struct Line {
  std::ptrdiff_t offset = 0;
  int bottom_at = -1;  // byte of the window where the lower dot's pixels start, -1 without one
  int top_at = -1;
};

std::array<Line, kLines> lines_of(const ColumnKind& kind, const DotOrigin& column_0, const FrameBlock& map_block) {
  std::array<Line, kLines> lines;
  for (int line = kFirstLine; line <= kLastLine; ++line) {
    const int bottom_row = line - 1;
    const int top_row = line;
    const bool bottom = bottom_row >= kFirstFlagRow && kind.drawn[static_cast<std::size_t>(bottom_row)];
    const bool top = top_row <= kLastFlagRow && kind.drawn[static_cast<std::size_t>(top_row)];
    Line& out = lines[static_cast<std::size_t>(line - kFirstLine)];
    if (!bottom && !top) continue;
    const int bottom_dx = bottom ? kind.dx[static_cast<std::size_t>(bottom_row)] : 0;
    const int top_dx = top ? kind.dx[static_cast<std::size_t>(top_row)] : 0;
    const int left = !bottom ? top_dx : !top ? bottom_dx : std::min(bottom_dx, top_dx);
    out.bottom_at = bottom ? bottom_dx - left : -1;
    out.top_at = top ? top_dx - left : -1;
    const int y = column_0.y + line - kFirstFlagRow - map_block.first_row;
    const int x = column_0.x + left - map_block.first_column;
    out.offset = y * kMapStride + x;
  }
  return lines;
}

// The window of one line with the classes of its lower and upper dot, added where they overlap.
constexpr std::uint32_t window_of(const Line& line, std::uint8_t bottom, std::uint8_t top) {
  const auto dot = [](int at, std::uint8_t reached) { return (std::uint32_t{reached} * 0x0101u) << (8 * at); };
  return (line.bottom_at >= 0 ? dot(line.bottom_at, bottom) : 0) | (line.top_at >= 0 ? dot(line.top_at, top) : 0);
}

class Map {
 public:
  explicit Map(const FrameBlock& block) : block_(block) {
    std::memset(bytes_.data(), 0, static_cast<std::size_t>(rows() * kMapStride));
  }
  int rows() const { return block_.last_row - block_.first_row + 1; }
  int columns() const { return block_.last_column - block_.first_column + 1; }
  const FrameBlock& block() const { return block_; }

  void set_dot(std::ptrdiff_t offset, std::uint16_t value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
  }
  std::uint64_t wide_window(std::ptrdiff_t offset) const {
    std::uint64_t value;
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    return value;
  }
  void set_wide_window(std::ptrdiff_t offset, std::uint64_t value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
  }
  const std::uint8_t* row(int y) const { return bytes_.data() + y * kMapStride; }

 private:
  FrameBlock block_;  // the pixels the map stands for
  std::array<std::uint8_t, static_cast<std::size_t>(kPreviewRows* kMapStride)> bytes_;
};

// The ornament columns: each dot's two bytes replace what the earlier ornament dots left, so no
// window is read back. They draw every row, so the dot of each flag row has its top row in the line
// of its own number and its bottom row in the next; taken flag row by flag row, the lower dot of a
// line is still written before the upper one, as the rows are drawn.
void compose_ornament(Map& map, const WaveState& state, FlagStyle style, int& column_cursor) {
  const ColumnKind kind = column_kind(state, style, 0);
  const std::array<Line, kLines> lines =
      lines_of(kind, dot_position(style, Mode::preview, 0, kFirstFlagRow, 0, 0), map.block());
  std::array<std::ptrdiff_t, kFlagRows> top_offsets{};
  std::array<std::ptrdiff_t, kFlagRows> bottom_offsets{};
  for (std::size_t r = 0; r < kFlagRows; ++r) {
    top_offsets[r] = lines[r].offset + lines[r].top_at;
    bottom_offsets[r] = lines[r + 1].offset + lines[r + 1].bottom_at;
  }
  constexpr std::array<std::uint16_t, 2> kDotBytes = {kOrnamentGround * 0x0101, kOrnamentMark * 0x0101};
  for (int column = 0; column < kOrnamentColumns; ++column) {
    column_cursor = step_cursor(column_cursor);
    const std::ptrdiff_t column_offset = state.wave_y[static_cast<std::size_t>(column_cursor)] * kMapStride + column;
    const std::uint64_t marks = kOrnamentMarks[static_cast<std::size_t>(column)] >> kFirstFlagRow;
    for (std::size_t r = 0; r < kFlagRows; ++r) {
      const std::uint16_t dot = kDotBytes[(marks >> r) & 1];
      map.set_dot(column_offset + top_offsets[r], dot);
      map.set_dot(column_offset + bottom_offsets[r], dot);
    }
  }
}

// Columns whose rows all carry the same rules in every column: their windows are added.
void compose_bands(Map& map, const WaveState& state, FlagStyle style, int first_column, int& column_cursor) {
  const ColumnKind kind = column_kind(state, style, first_column);
  const std::array<Line, kLines> lines =
      lines_of(kind, dot_position(style, Mode::preview, 0, kFirstFlagRow, 0, 0), map.block());
  std::array<std::uint32_t, kLines> windows{};
  for (std::size_t l = 0; l < kLines; ++l) {
    const auto line = static_cast<std::size_t>(l) + kFirstLine;
    windows[l] =
        window_of(lines[l], kind.reached[line - 1], line <= kLastFlagRow ? kind.reached[line] : std::uint8_t{0});
  }
  // Neighbouring columns with the same displacement draw their dots side by side, one pixel
  // apart: up to five of them add one 8-byte window, their 4-byte windows laid over each other.
  constexpr int kMostSideBySide = 5;
  std::array<std::array<std::uint64_t, kLines>, kMostSideBySide + 1> side_by_side{};
  for (std::size_t l = 0; l < kLines; ++l) {
    for (std::size_t count = 1; count <= kMostSideBySide; ++count) {
      side_by_side[count][l] = side_by_side[count - 1][l] | std::uint64_t{windows[l]} << (8 * (count - 1));
    }
  }
  std::array<int, kFlagColumns> dys{};
  for (int column = first_column; column < kFlagColumns; ++column) {
    column_cursor = step_cursor(column_cursor);
    dys[static_cast<std::size_t>(column)] = state.wave_y[static_cast<std::size_t>(column_cursor)];
  }
  for (int column = first_column; column < kFlagColumns;) {
    const int dy = dys[static_cast<std::size_t>(column)];
    int end = column + 1;
    while (end < kFlagColumns && end - column < kMostSideBySide && dys[static_cast<std::size_t>(end)] == dy) ++end;
    const std::array<std::uint64_t, kLines>& wide = side_by_side[static_cast<std::size_t>(end - column)];
    const std::ptrdiff_t column_offset = dy * kMapStride + column;
    for (std::size_t l = 0; l < kLines; ++l) {
      const std::ptrdiff_t offset = column_offset + lines[l].offset;
      map.set_wide_window(offset, map.wide_window(offset) | wide[l]);
    }
    column = end;
  }
}

// Eight pixels of one class: 24 bytes as three 8-byte stores.
constexpr std::array<std::array<std::uint64_t, 3>, kClasses> kEightPixels = [] {
  std::array<std::array<std::uint64_t, 3>, kClasses> runs{};
  for (std::size_t reached = 0; reached < kClasses; ++reached) {
    std::array<std::uint8_t, 24> bytes{};
    for (std::size_t pixel = 0; pixel < 8; ++pixel) {
      for (std::size_t channel = 0; channel < 3; ++channel) {
        bytes[3 * pixel + channel] = static_cast<std::uint8_t>(kColours[reached] >> (8 * channel));
      }
    }
    for (std::size_t word = 0; word < 3; ++word) {
      std::array<std::uint8_t, 8> eight{};
      for (std::size_t b = 0; b < 8; ++b) eight[b] = bytes[8 * word + b];
      runs[reached][word] = std::bit_cast<std::uint64_t>(eight);
    }
  }
  return runs;
}();

// Four pixels as one 8-byte and one 4-byte store, put together in the byte order of x86.
static_assert(std::endian::native == std::endian::little);
inline void write_four_pixels(std::uint8_t* out, const std::uint8_t* reached) {
  const std::uint64_t c0 = kColours[reached[0]];
  const std::uint64_t c1 = kColours[reached[1]];
  const std::uint64_t c2 = kColours[reached[2]];
  const std::uint32_t c3 = kColours[reached[3]];
  const std::uint64_t first = c0 | c1 << 24 | c2 << 48;
  const auto second = static_cast<std::uint32_t>(c2 >> 16) | c3 << 8;
  std::memcpy(out, &first, sizeof first);
  std::memcpy(out + sizeof first, &second, sizeof second);
}

// Writes `count` pixels of the classes `reached` from `out` on, each pixel's three bytes once.
void write_pixels(std::uint8_t* out, const std::uint8_t* reached, int count) {
  int x = 0;
  for (; x + 8 <= count; x += 8, out += 8 * kBytesPerPixel) {
    std::uint64_t eight;
    std::memcpy(&eight, reached + x, sizeof eight);
    if (eight == reached[x] * 0x0101010101010101u) {
      std::memcpy(out, kEightPixels[reached[x]].data(), 24);
    } else {
      write_four_pixels(out, reached + x);
      write_four_pixels(out + 4 * kBytesPerPixel, reached + x + 4);
    }
  }
  for (; x + 4 <= count; x += 4, out += 4 * kBytesPerPixel) write_four_pixels(out, reached + x);
  for (; x < count; ++x, out += kBytesPerPixel) {
    const std::uint32_t colour = kColours[reached[x]];
    std::memcpy(out, &colour, kBytesPerPixel);
  }
}

// Every pixel of the cleared block once: black outside the map, the map's colours inside.
void write_block(ui::Bitmap& frame, const Map& map) {
  const FrameBlock& block = kPreviewBlock;
  const FrameBlock& inner = map.block();
  clear_frame_block(frame, block.first_row, inner.first_row - 1, block.first_column, block.last_column);
  std::uint8_t* const first = frame.scan_line(0);
  const std::ptrdiff_t stride = frame.scan_line(1) - first;
  const auto bytes_of = [](int columns) { return static_cast<std::size_t>(columns) * kBytesPerPixel; };
  const int left = inner.first_column - block.first_column;
  const int right = block.last_column - inner.last_column;
  for (int y = inner.first_row; y <= inner.last_row; ++y) {
    std::uint8_t* const row = first + y * stride + bytes_of(block.first_column);
    std::memset(row, 0, bytes_of(left));
    write_pixels(row + bytes_of(left), map.row(y - inner.first_row), map.columns());
    std::memset(row + bytes_of(left + map.columns()), 0, bytes_of(right));
  }
  clear_frame_block(frame, inner.last_row + 1, block.last_row, block.first_column, block.last_column);
}

void draw_preview(ui::Bitmap& frame, const WaveState& state, FlagStyle style, const FrameBlock& reach) {
  Map map(reach);
  int column_cursor = state.column_phase;
  if (style == FlagStyle::red_green) {
    compose_ornament(map, state, style, column_cursor);
    compose_bands(map, state, style, kOrnamentColumns, column_cursor);
  } else {
    compose_bands(map, state, style, 0, column_cursor);
  }
  write_block(frame, map);
}

}  // namespace

void rasterise_preview_frame(ui::Bitmap& frame, WaveState& state, FlagStyle style) {
  const FrameBlock reach = dot_reach(state, style, Mode::preview);
  check_frame_holds(frame, kPreviewBlock, reach);
  state.full_screen_dots.forget();
  state.advance_phases();
  // The map stands for pixels of the cleared block, and a line's two dots fit its 4-byte window
  // while neighbouring wave_x entries differ by at most 2.
  if (block_holds(kPreviewBlock, reach) && largest_step(state.wave_x) <= 2) {
    draw_preview(frame, state, style, reach);
  } else {
    clear_frame_block(frame, kPreviewBlock.first_row, kPreviewBlock.last_row, kPreviewBlock.first_column,
                      kPreviewBlock.last_column);
    draw_cells(frame, state, style, Mode::preview);
  }
}

void set_up_preview(ui::Bitmap& frame, WaveState& state) {
  state.full_screen_dots.forget();
  state.build_wave_tables(kPreviewAmplitudeY, kPreviewAmplitudeX);
  state.column_phase = 10;
  state.row_phase = 0;
  clear_frame_block(frame, kPreviewSetUpBlock.first_row, kPreviewSetUpBlock.last_row, kPreviewSetUpBlock.first_column,
                    kPreviewSetUpBlock.last_column);
}

}  // namespace render
