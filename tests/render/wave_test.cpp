/*
 * Checks the arithmetic behind the waving flag, without drawing any pixels. WaveState holds two
 * 40-entry sine tables and two phases; walk_frame turns the phases into a table cursor for each
 * column and row and hands every cell its offsets. The tests go through these steps in order:
 * table values, phase stepping, then the cells and cursors of the walk. Tables have to be built
 * and phases set before a walk, since it reads both.
 */
#include "render/wave.h"

#include <gtest/gtest.h>

#include <limits>

#include "render/flag.h"

namespace render {
namespace {

struct TableEntry {
  int amplitude_y;
  int amplitude_x;
  bool vertical;  // wave_y, else wave_x
  int index;
  int value;
};

// An entry is the amplitude times the sine of index / 40 of a turn, rounded down. For amplitude 4,
// entry 1 is 0.63 and becomes 0, while entry 26 is -3.24 and becomes -4. Entry 20 is the half
// turn, where the computed product falls just below zero and so becomes -1.
TEST(WaveTables, hold_the_edge_entries_for_both_amplitude_pairs) {
  const TableEntry entries[] = {
      {20, 10, true, 10, 20},  {20, 10, true, 20, -1},   {20, 10, true, 30, -20}, {20, 10, false, 10, 10},
      {20, 10, false, 20, -1}, {20, 10, false, 28, -10}, {4, 3, true, 0, 0},      {4, 3, true, 1, 0},
      {4, 3, true, 26, -4},    {4, 3, false, 20, -1},    {4, 3, false, 39, -1},
  };
  for (const TableEntry& entry : entries) {
    WaveState state;
    state.build_wave_tables(entry.amplitude_y, entry.amplitude_x);
    const WaveTable& table = entry.vertical ? state.wave_y : state.wave_x;
    EXPECT_EQ(table[static_cast<std::size_t>(entry.index)], entry.value)
        << (entry.vertical ? "wave_y" : "wave_x") << "[" << entry.index << "] built with " << entry.amplitude_y << ", "
        << entry.amplitude_x;
  }
}

// Goes to the small pair and back, so entries left over from an earlier build would show.
TEST(WaveTables, build_replaces_both_tables) {
  WaveState state;
  state.build_wave_tables(20, 10);
  state.build_wave_tables(4, 3);
  EXPECT_EQ(state.wave_y, kWaveAmplitude4);
  EXPECT_EQ(state.wave_x, kWaveAmplitude3);
  state.build_wave_tables(20, 10);
  EXPECT_EQ(state.wave_y, kWaveAmplitude20);
  EXPECT_EQ(state.wave_x, kWaveAmplitude10);
}

TEST(WaveTables, formula_in_extended_precision_gives_the_constant_tables) {
  // Entry 20 hangs on the last bits of the sine, so the formula is held to the constants only
  // where long double has the 64-bit mantissa.
  if (std::numeric_limits<long double>::digits != 64) {
    GTEST_SKIP() << "long double has a " << std::numeric_limits<long double>::digits
                 << "-bit mantissa here, not the 64 bits of x87 extended precision";
  }
  EXPECT_EQ(compute_wave_table(20), kWaveAmplitude20);
  EXPECT_EQ(compute_wave_table(10), kWaveAmplitude10);
  EXPECT_EQ(compute_wave_table(4), kWaveAmplitude4);
  EXPECT_EQ(compute_wave_table(3), kWaveAmplitude3);
}

TEST(WaveTables, another_amplitude_comes_from_the_formula) {
  WaveState state;
  // Amplitudes without a constant table, each given to a different axis so that a swap of the two
  // would show.
  state.build_wave_tables(7, 50);
  EXPECT_EQ(state.wave_y[0], 0);
  EXPECT_EQ(state.wave_y[10], 7);
  EXPECT_EQ(state.wave_y[30], -7);
  EXPECT_EQ(state.wave_x[10], 50);
  EXPECT_EQ(state.wave_x[5], 35);    // sin(pi/4) * 50 = 35.36
  EXPECT_EQ(state.wave_x[35], -36);  // negative non-integers go down
  // The half-turn entry depends on the precision, as in the test above, so it is left unchecked
  // elsewhere.
  if (std::numeric_limits<long double>::digits == 64) {
    EXPECT_EQ(state.wave_y[20], -1);
    EXPECT_EQ(state.wave_x[20], -1);
  }
}

TEST(PhaseAdvance, wraps_the_column_phase_and_steps_the_row_phase) {
  WaveState state;
  state.column_phase = 39;
  state.row_phase = 5;
  state.advance_phases();
  EXPECT_EQ(state.column_phase, 0);
  EXPECT_EQ(state.row_phase, 6);
}

TEST(PhaseAdvance, forty_calls_bring_both_phases_back) {
  // The starts include both wraps on the very first call: column phase 39 in the second pair and
  // row phase 39 in the last.
  const int starts[][2] = {{0, 0}, {39, 5}, {10, 0}, {17, 39}};
  for (const auto& start : starts) {
    WaveState state;
    state.column_phase = start[0];
    state.row_phase = start[1];
    for (int call = 1; call <= 40; ++call) {
      state.advance_phases();
      ASSERT_GE(state.column_phase, 0);
      ASSERT_LT(state.column_phase, 40);
      ASSERT_GE(state.row_phase, 0);
      ASSERT_LT(state.row_phase, 40);
      // The column phase must not return early, which makes 40 the exact length of its cycle and
      // not a multiple of it.
      if (call < 40) {
        ASSERT_NE(state.column_phase, start[0]) << "after " << call << " calls";
      }
    }
    EXPECT_EQ(state.column_phase, start[0]);
    EXPECT_EQ(state.row_phase, start[1]);
  }
}

TEST(FrameWalk, first_full_screen_frame_reads_column_entry_i_plus_2_and_row_entry_j_minus_2) {
  WaveState state;
  state.build_wave_tables(20, 10);
  state.advance_phases();
  ASSERT_EQ(state.column_phase, 1);
  ASSERT_EQ(state.row_phase, 1);
  int cells = 0;
  walk_frame(state, FlagStyle::white_red_white, Mode::full_screen, [&](const WalkedCell& cell) {
    ++cells;
    // The cursor is the column phase plus one plus the column: 1 + 1 + 0 = 2 for column 0, and 40,
    // wrapped to 0, for column 38.
    EXPECT_EQ(cell.column_cursor, (cell.column + 2) % 40) << "column " << cell.column;
    // The row cursor is the row phase plus the row less 3, so the first row, 4, reads entry 1 + 4
    // - 3 = 2.
    EXPECT_EQ(cell.row_cursor, (cell.row - 2 + 40) % 40) << "row " << cell.row;
    // The axes cross: a column's cursor gives the vertical offset and a row's cursor the
    // horizontal one.
    EXPECT_EQ(cell.dy, state.wave_y[static_cast<std::size_t>(cell.column_cursor)]);
    EXPECT_EQ(cell.dx, state.wave_x[static_cast<std::size_t>(cell.row_cursor)]);
    if (cell.column == 0) {
      EXPECT_EQ(cell.column_cursor, 2);
    }
    if (cell.column == 38) {
      EXPECT_EQ(cell.column_cursor, 0);
    }
    if (cell.row == 4) {
      EXPECT_EQ(cell.row_cursor, 2);
    }
  });
  // Shows that the checks in the callback ran, once for each cell.
  EXPECT_EQ(cells, 87 * 50);
}

TEST(FrameWalk, full_screen_red_green_draws_every_cell_in_column_then_row_order) {
  WaveState state;
  state.build_wave_tables(20, 10);
  int expected_column = 0;
  int expected_row = 4;
  walk_frame(state, FlagStyle::red_green, Mode::full_screen, [&](const WalkedCell& cell) {
    // A failed ASSERT leaves only this callback, so the walk itself carries on.
    ASSERT_EQ(cell.column, expected_column);
    ASSERT_EQ(cell.row, expected_row);
    if (++expected_row > 53) {
      expected_row = 4;
      ++expected_column;
    }
  });
  // The column steps on only after row 53, so reaching 87 means that the last column was finished
  // too.
  EXPECT_EQ(expected_column, 87);
}

TEST(FrameWalk, red_green_preview_skips_row_40_without_stepping_the_row_cursor) {
  WaveState state;
  state.build_wave_tables(4, 3);
  // The phases of the first preview frame, one step on from the set-up's 10 and 0.
  state.column_phase = 11;
  state.row_phase = 1;
  int cells = 0;
  walk_frame(state, FlagStyle::red_green, Mode::preview, [&](const WalkedCell& cell) {
    ++cells;
    if (cell.column <= 10) {
      EXPECT_EQ(cell.row_cursor, (1 + cell.row - 3) % 40) << "ornament cell " << cell.column << ", " << cell.row;
    } else {
      EXPECT_NE(cell.row, 40) << "column " << cell.column;
      // Past the skipped row the cursor is one step behind the row number: row 41 has taken 37
      // steps and reads entry 1 + 37 = 38, where an ornament cell of that row reads 39.
      const int steps = cell.row <= 39 ? cell.row - 3 : cell.row - 4;
      EXPECT_EQ(cell.row_cursor, (1 + steps) % 40) << "striped cell " << cell.column << ", " << cell.row;
    }
    if (cell.column == 11 && cell.row == 41) {
      EXPECT_EQ(cell.row_cursor, 38);
    }
  });
  // Eleven columns of 50 rows and 76 columns of 49: 550 + 3724.
  EXPECT_EQ(cells, 4274);
}

}  // namespace
}  // namespace render
