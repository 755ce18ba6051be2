// What the rasterisers share: every cell drawn with its own rule, the definition of a frame that
// their fast paths keep to and that they fall back on for tables those paths do not take; and the
// reach of a frame's dots, checked before anything is drawn.
#pragma once

#include <array>
#include <cstdint>

#include "render/flag.h"

namespace render {

// The marks of each ornament column as bits, bit r for flag row r.
inline constexpr std::array<std::uint64_t, kOrnamentColumns> kOrnamentMarks = [] {
  std::array<std::uint64_t, kOrnamentColumns> marks{};
  for (int column = 0; column < kOrnamentColumns; ++column) {
    for (int row = kFirstFlagRow; row <= kLastFlagRow; ++row) {
      if (is_in_ornament_grid(column, row)) marks[static_cast<std::size_t>(column)] |= std::uint64_t{1} << row;
    }
  }
  return marks;
}();

// Every cell's dot in the order of walk_frame, each through put_dot with the cell's rule.
void draw_cells(ui::Bitmap& frame, const WaveState& state, FlagStyle style, Mode mode);

// The pixels the dots of a frame can cover, over all phases (every table entry is read in every
// frame: 87 columns and 50 rows outnumber the 40 entries).
FrameBlock dot_reach(const WaveState& state, FlagStyle style, Mode mode);

bool block_holds(const FrameBlock& outer, const FrameBlock& inner);

// Raises ui::Error, before anything is drawn or advanced, when the block a frame clears or the
// reach of its dots leaves the frame: the rasterisers would write outside its rows.
void check_frame_holds(const ui::Bitmap& frame, const FrameBlock& cleared, const FrameBlock& reach);

// The largest difference between neighbouring entries, 39 and 0 included: the walk's cursors step
// through a table one entry at a time.
int largest_step(const WaveTable& table);

}  // namespace render
