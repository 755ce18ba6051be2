#include "render/cells.h"

#include <algorithm>
#include <cstdlib>

#include "ui/types.h"

namespace render {

namespace {

template <ChannelRule rule>
inline void put_dot_of(ui::Bitmap& frame, int x0, int y0) {
  put_dot(frame, x0, y0, rule);
}

// Every cell's dot with its rule, in the order of walk_frame, each dot through put_dot: the
// definition of a frame, for tables that the fast paths below do not take. The style's layout is
// unrolled into bands of rows so that the rule of every band but the ornament is a constant of
// the loop that draws it; the cursors step exactly as in walk_frame.
template <FlagStyle style, Mode mode>
void draw_cells(ui::Bitmap& frame, const WaveState& state) {
  int column_cursor = state.column_phase;
  for (int column = 0; column < kFlagColumns; ++column) {
    column_cursor = step_cursor(column_cursor);
    const int dy = state.wave_y[static_cast<std::size_t>(column_cursor)];
    int row_cursor = state.row_phase;
    const auto next_origin = [&](int row) {
      row_cursor = step_cursor(row_cursor);
      return dot_position(style, mode, column, row, state.wave_x[static_cast<std::size_t>(row_cursor)], dy);
    };
    const auto band = [&]<ChannelRule rule>(int first_row, int last_row) {
      for (int row = first_row; row <= last_row; ++row) {
        const DotOrigin origin = next_origin(row);
        put_dot_of<rule>(frame, origin.x, origin.y);
      }
    };
    if constexpr (style == FlagStyle::red_green) {
      if (column < kOrnamentColumns) {
        for (int row = kFirstFlagRow; row <= kLastFlagRow; ++row) {
          const DotOrigin origin = next_origin(row);
          if (is_in_ornament_grid(column, row)) {
            put_dot_of<ChannelRule::ornament_mark>(frame, origin.x, origin.y);
          } else {
            put_dot_of<ChannelRule::ornament_ground>(frame, origin.x, origin.y);
          }
        }
      } else {
        band.template operator()<ChannelRule::red>(kFirstFlagRow, 39);
        if constexpr (mode == Mode::full_screen) band.template operator()<ChannelRule::red>(40, 40);
        band.template operator()<ChannelRule::green>(41, kLastFlagRow);
      }
    } else {
      band.template operator()<ChannelRule::white>(kFirstFlagRow, 20);
      band.template operator()<ChannelRule::red>(21, 36);
      band.template operator()<ChannelRule::white>(37, kLastFlagRow);
    }
  }
}

template <Mode mode>
void draw_cells(ui::Bitmap& frame, const WaveState& state, FlagStyle style) {
  if (style == FlagStyle::red_green) {
    draw_cells<FlagStyle::red_green, mode>(frame, state);
  } else {
    draw_cells<FlagStyle::white_red_white, mode>(frame, state);
  }
}

}  // namespace

void draw_cells(ui::Bitmap& frame, const WaveState& state, FlagStyle style, Mode mode) {
  if (mode == Mode::full_screen) {
    draw_cells<Mode::full_screen>(frame, state, style);
  } else {
    draw_cells<Mode::preview>(frame, state, style);
  }
}

FrameBlock dot_reach(const WaveState& state, FlagStyle style, Mode mode) {
  const auto [dx_low, dx_high] = std::minmax_element(state.wave_x.begin(), state.wave_x.end());
  const auto [dy_low, dy_high] = std::minmax_element(state.wave_y.begin(), state.wave_y.end());
  const DotOrigin first = dot_position(style, mode, 0, kFirstFlagRow, 0, 0);
  const DotOrigin last = dot_position(style, mode, kFlagColumns - 1, kLastFlagRow, 0, 0);
  return {first.y + *dy_low, last.y + *dy_high + 1, first.x + *dx_low, last.x + *dx_high + 1};
}

bool block_holds(const FrameBlock& outer, const FrameBlock& inner) {
  return inner.first_row >= outer.first_row && inner.last_row <= outer.last_row &&
         inner.first_column >= outer.first_column && inner.last_column <= outer.last_column;
}

void check_frame_holds(const ui::Bitmap& frame, const FrameBlock& cleared, const FrameBlock& reach) {
  const FrameBlock whole = {0, frame.height() - 1, 0, frame.width() - 1};
  if (!block_holds(whole, cleared) || !block_holds(whole, reach)) {
    throw ui::Error("The flag does not fit its frame of " + std::to_string(frame.width()) + " x " +
                    std::to_string(frame.height()) + " pixels");
  }
}

int largest_step(const WaveTable& table) {
  // From the last entry back to the first, then along the table; no division in the loop, which
  // runs every frame.
  int step = std::abs(table.front() - table.back());
  for (std::size_t n = 1; n < table.size(); ++n) step = std::max(step, std::abs(table[n] - table[n - 1]));
  return step;
}

}  // namespace render
