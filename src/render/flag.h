// The flag: its two styles, the ornament at the hoist, the walk of one frame over the wave tables
// and where each cell's dot goes. The rasterisers that draw it are declared in full_screen.h (a
// pitch of 6 pixels) and preview.h (a pitch of 1).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "render/flag_style.h"
#include "render/frame.h"
#include "render/wave.h"

namespace render {

inline constexpr int kOrnamentColumns = 11;  // columns 0 to 10 of Red-Green

enum class Mode : std::uint8_t { full_screen, preview };

// The ornament of the Red-Green hoist, one period of 10 flag rows (rows 4 to 13; rows 14, 24, 34
// and 44 begin the same picture again). X is a dark-red mark, a dot light-grey ground; a line's
// characters are the flag columns 0 to 10.
inline constexpr std::array<std::string_view, 10> kOrnamentGrid = {
    ".....X.....",  // row 4
    "....X.X....", "...X...X...", "..X.....X..", ".X...XX..X.",
    ".X..XX...X.", "..X.....X..", "...X...X...", "....X.X....",
    ".....X.....",  // row 13
};

// Whether cell (column, row) is a mark; for 0 <= column <= 10 and 4 <= row <= 53.
constexpr bool is_in_ornament_grid(int column, int row) {
  return kOrnamentGrid[static_cast<std::size_t>((row - kFirstFlagRow) % 10)][static_cast<std::size_t>(column)] == 'X';
}

// The rule of cell (column, row), or none where the style leaves the cell out (row 40 of the
// Red-Green preview in columns 11 to 86).
constexpr std::optional<ChannelRule> cell_rule(FlagStyle style, Mode mode, int column, int row) {
  if (style == FlagStyle::red_green) {
    if (column < kOrnamentColumns) {
      return is_in_ornament_grid(column, row) ? ChannelRule::ornament_mark : ChannelRule::ornament_ground;
    }
    if (row <= 39) return ChannelRule::red;
    if (row == 40) {
      if (mode == Mode::preview) return std::nullopt;
      return ChannelRule::red;
    }
    return ChannelRule::green;
  }
  if (row <= 20) return ChannelRule::white;
  if (row <= 36) return ChannelRule::red;
  return ChannelRule::white;
}

// A cell as the frame walk reaches it: its place in the grid, the cursors it was read with, the
// displacements read and its rule.
struct WalkedCell {
  int column;
  int row;
  int column_cursor;
  int row_cursor;
  int dx;  // wave_x at the row cursor
  int dy;  // wave_y at the column cursor
  ChannelRule rule;
};

// The walk of one frame: columns 0 to 86 in order, each column's drawn rows top to bottom. The
// column cursor starts at column_phase and steps before each column; the row cursor starts at
// row_phase in each column and steps before each drawn row, so a row left out does not step it.
template <class Visit>
inline void walk_frame(const WaveState& state, FlagStyle style, Mode mode, Visit&& visit) {
  int column_cursor = state.column_phase;
  for (int column = 0; column < kFlagColumns; ++column) {
    column_cursor = step_cursor(column_cursor);
    const int dy = state.wave_y[static_cast<std::size_t>(column_cursor)];
    int row_cursor = state.row_phase;
    for (int row = kFirstFlagRow; row <= kLastFlagRow; ++row) {
      const std::optional<ChannelRule> rule = cell_rule(style, mode, column, row);
      if (!rule) continue;
      row_cursor = step_cursor(row_cursor);
      const int dx = state.wave_x[static_cast<std::size_t>(row_cursor)];
      visit(WalkedCell{column, row, column_cursor, row_cursor, dx, dy, *rule});
    }
  }
}

struct DotOrigin {
  int x;
  int y;
  friend bool operator==(DotOrigin, DotOrigin) = default;
};

// Where a cell's dot goes: full screen (6 * column + dx + 15, 6 * row + dy); preview Red-Green
// (column + dx + 30, row + dy + 30); preview White-Red-White five lines higher.
constexpr DotOrigin dot_position(FlagStyle style, Mode mode, int column, int row, int dx, int dy) {
  if (mode == Mode::full_screen) return {6 * column + dx + 15, 6 * row + dy};
  if (style == FlagStyle::red_green) return {(column + 10) + dx + 20, row + dy + 30};
  return {(column + 15) + dx + 15, row + dy + 25};
}

// Where the dots of a full-screen frame go, a part for each flag row and one for each column: the
// full screen draws every cell, so every column's walk reads the same row cursors, and the dot of
// (column, row) lies at rows[row - 4] plus columns[column], x to x and y to y.
struct FullScreenDotPlaces {
  std::array<DotOrigin, kFlagRows> rows;        // in column 0, with no vertical displacement
  std::array<DotOrigin, kFlagColumns> columns;  // the column's place and vertical displacement
};

inline FullScreenDotPlaces full_screen_dot_places(const WaveState& state, FlagStyle style) {
  FullScreenDotPlaces places{};
  int row_cursor = state.row_phase;
  for (int row = kFirstFlagRow; row <= kLastFlagRow; ++row) {
    row_cursor = step_cursor(row_cursor);
    places.rows[static_cast<std::size_t>(row - kFirstFlagRow)] =
        dot_position(style, Mode::full_screen, 0, row, state.wave_x[static_cast<std::size_t>(row_cursor)], 0);
  }
  const DotOrigin origin = dot_position(style, Mode::full_screen, 0, 0, 0, 0);
  int column_cursor = state.column_phase;
  for (int column = 0; column < kFlagColumns; ++column) {
    column_cursor = step_cursor(column_cursor);
    const DotOrigin place =
        dot_position(style, Mode::full_screen, column, 0, 0, state.wave_y[static_cast<std::size_t>(column_cursor)]);
    places.columns[static_cast<std::size_t>(column)] = {place.x - origin.x, place.y - origin.y};
  }
  return places;
}

// A block of the frame's pixels (bounds inclusive).
struct FrameBlock {
  int first_row;
  int last_row;
  int first_column;
  int last_column;
};

}  // namespace render
