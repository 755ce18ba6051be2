/*
 * Checks the flag from its cells to its pixels: which cells carry ornament marks, which channel
 * rule a cell gets by style and mode, and where the wave puts each 2 x 2 dot. Pixel tests draw
 * with rasterise_frame and read the bitmap back, while the geometry tests walk the cells without a
 * frame and so can try phases that drawing from the start does not reach. Wave tables must be
 * built before a state is drawn. Each successful rasterise_frame moves both phases one step on, so
 * the tests that name a tick depend on the number of calls before it.
 */
#include "render/flag.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "frame_pixels.h"
#include "render/full_screen.h"
#include "ui/types.h"

namespace render {
namespace {

using render_test::Bgr;
using render_test::pixel_at;

// The saver's state after start-up: full-screen tables, phases 0 and 0, a black frame.
class FullScreenFrame : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the ticks of one test don't move the phases
  // of another. Inside a test they do carry over, from one style's loop to the next.
  FullScreenFrame() {
    state.build_wave_tables(20, 10);
    initialise_frame_bitmap(frame);
  }
  ui::Bitmap frame;
  WaveState state;
};

TEST(Ornament, columns_0_and_10_hold_no_mark_and_the_first_mark_is_5_4) {
  for (int row = 4; row <= 53; ++row) {
    EXPECT_FALSE(is_in_ornament_grid(0, row)) << row;
    EXPECT_FALSE(is_in_ornament_grid(10, row)) << row;
  }
  // Row 4 is the tip of the first diamond, so of its eleven columns only column 5 may be marked.
  for (int column = 0; column <= 10; ++column) EXPECT_EQ(is_in_ornament_grid(column, 4), column == 5);
}

TEST(Ornament, the_off_centre_pair_sits_in_the_fifth_and_sixth_rows_of_each_diamond) {
  for (int period = 0; period < 5; ++period) {
    // Rows are counted from 4, so the fifth row of a diamond is 8, 18, 28, 38 or 48. The pair
    // moves one column left in the row below, and the two EXPECT_FALSE lines would catch a pair
    // that is mirrored or does not move.
    const int row = 8 + 10 * period;
    EXPECT_TRUE(is_in_ornament_grid(5, row));
    EXPECT_TRUE(is_in_ornament_grid(6, row));
    EXPECT_TRUE(is_in_ornament_grid(4, row + 1));
    EXPECT_TRUE(is_in_ornament_grid(5, row + 1));
    EXPECT_FALSE(is_in_ornament_grid(4, row));
    EXPECT_FALSE(is_in_ornament_grid(6, row + 1));
  }
}

TEST(Ornament, holds_the_22_cells_of_a_period_five_times_over) {
  // Pairs are column first, then row.
  const std::set<std::pair<int, int>> first_period = {
      {5, 4}, {4, 5}, {6, 5}, {3, 6}, {7, 6},  {2, 7},  {8, 7},  {1, 8},  {5, 8},  {6, 8},  {9, 8},
      {1, 9}, {4, 9}, {5, 9}, {9, 9}, {2, 10}, {8, 10}, {3, 11}, {7, 11}, {4, 12}, {6, 12}, {5, 13}};
  // A set drops duplicates silently, so a cell typed twice above would show only in this count.
  ASSERT_EQ(first_period.size(), 22u);
  int marks = 0;
  for (int row = 4; row <= 53; ++row) {
    for (int column = 0; column <= 10; ++column) {
      // Folds each row back into the first period: row 27 becomes 4 + 23 % 10 = 7, so it must have
      // its marks at columns 2 and 8, like row 7.
      const bool expected = first_period.count({column, 4 + (row - 4) % 10}) == 1;
      EXPECT_EQ(is_in_ornament_grid(column, row), expected) << column << ", " << row;
      marks += is_in_ornament_grid(column, row) ? 1 : 0;
    }
  }
  // 22 marks in each of 5 periods. The sum is taken from the function's own answers, not from the
  // table.
  EXPECT_EQ(marks, 110);
}

TEST(CellRules, band_edges_of_both_styles_in_both_modes) {
  struct Case {
    FlagStyle style;
    Mode mode;
    int column;
    int row;
    std::optional<ChannelRule> rule;
  };
  // Outside the ornament, row 40 is the edge case: red on the full screen, but without a rule in
  // the preview, where no dot is drawn. The ornament columns keep their rule in that row, as cell
  // (10, 40) shows.
  const Case cases[] = {
      {FlagStyle::red_green, Mode::full_screen, 0, 4, ChannelRule::ornament_ground},
      {FlagStyle::red_green, Mode::full_screen, 5, 4, ChannelRule::ornament_mark},
      {FlagStyle::red_green, Mode::preview, 5, 53, ChannelRule::ornament_mark},
      {FlagStyle::red_green, Mode::preview, 10, 40, ChannelRule::ornament_ground},
      {FlagStyle::red_green, Mode::full_screen, 11, 4, ChannelRule::red},
      {FlagStyle::red_green, Mode::full_screen, 11, 40, ChannelRule::red},
      {FlagStyle::red_green, Mode::full_screen, 11, 41, ChannelRule::green},
      {FlagStyle::red_green, Mode::full_screen, 86, 53, ChannelRule::green},
      {FlagStyle::red_green, Mode::preview, 11, 39, ChannelRule::red},
      {FlagStyle::red_green, Mode::preview, 11, 40, std::nullopt},
      {FlagStyle::red_green, Mode::preview, 86, 40, std::nullopt},
      {FlagStyle::red_green, Mode::preview, 11, 41, ChannelRule::green},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_rule(c.style, c.mode, c.column, c.row), c.rule) << c.column << ", " << c.row;
  }
  for (const Mode mode : {Mode::full_screen, Mode::preview}) {
    for (int column = 0; column <= 86; ++column) {
      for (int row = 4; row <= 53; ++row) {
        // Red takes the 16 rows from 21 to 36, with 17 white rows above (4 to 20) and 17 below (37
        // to 53). Ornament columns get no treatment of their own in this style.
        const ChannelRule expected = row >= 21 && row <= 36 ? ChannelRule::red : ChannelRule::white;
        EXPECT_EQ(cell_rule(FlagStyle::white_red_white, mode, column, row), expected) << column << ", " << row;
      }
    }
  }
}

// x0 and y0 are the dot's top left pixel; the dot also covers the next column and the next row.
struct FirstTickDot {
  FlagStyle style;
  int column;
  int row;
  int x0;
  int y0;
  Bgr colour;
};

TEST_F(FullScreenFrame, first_tick_puts_the_named_cells_at_their_places_in_their_colours) {
  // Each cell is listed once per style with the same place, since the style changes only the
  // colour here. For cell (0, 4), y0 is 6 * 4 plus a wave offset of 6, which gives 30.
  const FirstTickDot dots[] = {
      {FlagStyle::red_green, 0, 4, 18, 30, render_test::kLightGrey},
      {FlagStyle::red_green, 5, 4, 48, 41, render_test::kDarkRed},
      {FlagStyle::red_green, 11, 40, 77, 257, render_test::kRed},
      {FlagStyle::red_green, 11, 41, 79, 263, render_test::kGreen},
      {FlagStyle::red_green, 86, 53, 540, 337, render_test::kGreen},
      {FlagStyle::white_red_white, 0, 4, 18, 30, render_test::kWhite},
      {FlagStyle::white_red_white, 5, 4, 48, 41, render_test::kWhite},
      {FlagStyle::white_red_white, 11, 40, 77, 257, render_test::kWhite},
      {FlagStyle::white_red_white, 11, 41, 79, 263, render_test::kWhite},
      {FlagStyle::white_red_white, 86, 53, 540, 337, render_test::kWhite},
  };
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    // Each style needs a state of its own: with a shared one the second style would be drawn at
    // its second tick, with the dots elsewhere.
    WaveState fresh;
    fresh.build_wave_tables(20, 10);
    ui::Bitmap fresh_frame;
    initialise_frame_bitmap(fresh_frame);
    rasterise_frame(fresh_frame, fresh, style);
    // The phases move on before the dots are placed, so the first frame shows phase 1 and not
    // phase 0.
    EXPECT_EQ(fresh.column_phase, 1);
    EXPECT_EQ(fresh.row_phase, 1);
    for (const FirstTickDot& dot : dots) {
      if (dot.style != style) continue;
      // Looks at 4 x 4 pixels, the dot and a ring one pixel wide around it. For the dot at (18,
      // 30) that is columns 17 to 20 and rows 29 to 32, and the ring must be black, so a dot too
      // large or touching a neighbour fails.
      for (int y = dot.y0 - 1; y <= dot.y0 + 2; ++y) {
        for (int x = dot.x0 - 1; x <= dot.x0 + 2; ++x) {
          const bool covered = x >= dot.x0 && x <= dot.x0 + 1 && y >= dot.y0 && y <= dot.y0 + 1;
          EXPECT_EQ(pixel_at(fresh_frame, x, y), covered ? dot.colour : render_test::kBlack)
              << "cell (" << dot.column << ", " << dot.row << ") pixel (" << x << ", " << y << ")";
        }
      }
    }
  }
}

TEST_F(FullScreenFrame, white_red_white_bands_edge_at_rows_20_21_and_36_37_in_the_first_frame) {
  rasterise_frame(frame, state, FlagStyle::white_red_white);
  // Column 0 uses wave_y entry 2 (6); row j uses wave_x entry j - 2.
  const struct {
    int row;
    Bgr colour;
  } rows[] = {{20, render_test::kWhite}, {21, render_test::kRed}, {36, render_test::kRed}, {37, render_test::kWhite}};
  for (const auto& r : rows) {
    const int x0 = state.wave_x[static_cast<std::size_t>(r.row - 2)] + 15;
    // Row 21, for example, starts at pixel row 6 * 21 + 6 = 132. The two checks below read the
    // dot's opposite corners.
    const int y0 = 6 * r.row + 6;
    EXPECT_EQ(pixel_at(frame, x0, y0), r.colour) << "row " << r.row;
    EXPECT_EQ(pixel_at(frame, x0 + 1, y0 + 1), r.colour) << "row " << r.row;
  }
}

TEST_F(FullScreenFrame, every_tick_covers_17400_pixels_each_in_its_rule_colour_on_black) {
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    for (int tick = 1; tick <= 40; ++tick) {
      rasterise_frame(frame, state, style);
      int covered = 0;
      for (int y = 0; y < 340; ++y) {
        for (int x = 0; x < 550; ++x) {
          const Bgr pixel = pixel_at(frame, x, y);
          if (pixel == render_test::kBlack) continue;
          ++covered;
          const bool known = pixel == render_test::kWhite || pixel == render_test::kRed ||
                             pixel == render_test::kGreen || pixel == render_test::kLightGrey ||
                             pixel == render_test::kDarkRed;
          // Dots that ran into each other could leave channels of both, a colour outside these
          // five. ASSERT stops at the first such pixel instead of reporting thousands.
          ASSERT_TRUE(known) << "mixed colour at (" << x << ", " << y << ") in tick " << tick;
        }
      }
      // 87 columns by 50 rows are 4350 cells, at 4 pixels each 17400. A smaller count means that
      // dots overlap or are missing.
      EXPECT_EQ(covered, 17400) << "tick " << tick;
    }
  }
}

// Calls `check` with the full-screen tables at every pair of phases, not only the equal pairs that
// the saver reaches, until a check fails.
template <class Check>
void at_every_pair_of_phases(Check&& check) {
  WaveState state;
  state.build_wave_tables(20, 10);
  for (int column_phase = 0; column_phase < 40; ++column_phase) {
    for (int row_phase = 0; row_phase < 40; ++row_phase) {
      state.column_phase = column_phase;
      state.row_phase = row_phase;
      SCOPED_TRACE(testing::Message() << "phases " << column_phase << ", " << row_phase);
      check(state);
      // A failed ASSERT inside `check` returns only from `check`, so the loop has to ask for the
      // failure itself. Without this, one fault could be reported for up to 1600 pairs of phases.
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(FullScreenGeometry, no_two_dots_overlap_and_all_lie_in_the_cleared_block_at_any_phases) {
  // The limits start beyond the opposite edges, so that the first dot replaces all four.
  int left = 550, right = -1, top = 340, bottom = -1;
  std::vector<unsigned char> covered(550 * 340);
  at_every_pair_of_phases([&](const WaveState& state) {
    // The map is shared by all pairs of phases and must be emptied for each, or dots of the
    // previous pair would count as overlaps.
    std::fill(covered.begin(), covered.end(), 0);
    bool overlap = false;
    walk_frame(state, FlagStyle::red_green, Mode::full_screen, [&](const WalkedCell& cell) {
      const DotOrigin at =
          dot_position(FlagStyle::red_green, Mode::full_screen, cell.column, cell.row, cell.dx, cell.dy);
      left = std::min(left, at.x);
      right = std::max(right, at.x + 1);
      top = std::min(top, at.y);
      bottom = std::max(bottom, at.y + 1);
      for (int y = at.y; y <= at.y + 1; ++y) {
        for (int x = at.x; x <= at.x + 1; ++x) {
          unsigned char& hit = covered[static_cast<std::size_t>(y * 550 + x)];
          overlap = overlap || hit != 0;
          hit = 1;
        }
      }
    });
    // The walk only notes an overlap, and the check waits until here, because an ASSERT in the
    // inner callback would leave that one cell and let the walk go on.
    ASSERT_FALSE(overlap);
  });
  // Equality, not mere containment: over all phases the dots must reach every edge of the block,
  // so a block larger than needed fails as well.
  EXPECT_EQ(left, kFullScreenBlock.first_column);
  EXPECT_EQ(right, kFullScreenBlock.last_column);
  EXPECT_EQ(top, kFullScreenBlock.first_row);
  EXPECT_EQ(bottom, kFullScreenBlock.last_row);
}

// The places by parts hold the walk's own, cell for cell: every cell is walked on the full screen,
// and in the same order of rows in every column.
TEST(FullScreenGeometry, dot_places_by_rows_and_columns_are_the_walks_at_any_phases) {
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    at_every_pair_of_phases([&](const WaveState& state) {
      const FullScreenDotPlaces places = full_screen_dot_places(state, style);
      int cells = 0;
      std::vector<WalkedCell> misplaced;
      walk_frame(state, style, Mode::full_screen, [&](const WalkedCell& cell) {
        ++cells;
        const DotOrigin walked = dot_position(style, Mode::full_screen, cell.column, cell.row, cell.dx, cell.dy);
        // Flag rows don't start at 0, so the row's index is its distance from kFirstFlagRow;
        // columns are indexed directly.
        const DotOrigin row_part = places.rows[static_cast<std::size_t>(cell.row - kFirstFlagRow)];
        const DotOrigin column_part = places.columns[static_cast<std::size_t>(cell.column)];
        if (walked != DotOrigin{row_part.x + column_part.x, row_part.y + column_part.y}) misplaced.push_back(cell);
      });
      // Without this count, a walk that visited no cells would pass the next check with nothing
      // misplaced.
      ASSERT_EQ(cells, kFlagColumns * kFlagRows);
      // The message reads misplaced[0] only when the assertion fails, and then the vector has at
      // least one element.
      ASSERT_TRUE(misplaced.empty()) << misplaced.size() << " cells misplaced, the first (" << misplaced[0].column
                                     << ", " << misplaced[0].row << ")";
    });
  }
}

// The rasteriser writes each pixel row of a dot as 8 bytes, the last two the black blue and green
// of the pixel after the dot: no dot may cover that pixel.
TEST(FullScreenGeometry, the_pixel_after_each_dot_is_covered_by_no_dot_at_any_phases) {
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    at_every_pair_of_phases([&](const WaveState& state) {
      std::vector<unsigned char> covered(550 * 340);
      std::vector<DotOrigin> dots;
      walk_frame(state, style, Mode::full_screen, [&](const WalkedCell& cell) {
        const DotOrigin at = dot_position(style, Mode::full_screen, cell.column, cell.row, cell.dx, cell.dy);
        dots.push_back(at);
        for (int y = at.y; y <= at.y + 1; ++y) {
          for (int x = at.x; x <= at.x + 1; ++x) covered[static_cast<std::size_t>(y * 550 + x)] = 1;
        }
      });
      // A second pass is needed because a dot walked later may cover the pixel after an earlier
      // one; the map must be complete before it is read.
      for (const DotOrigin& at : dots) {
        for (int y = at.y; y <= at.y + 1; ++y) {
          ASSERT_EQ(covered[static_cast<std::size_t>(y * 550 + at.x + 2)], 0)
              << "(" << at.x + 2 << ", " << y << ") after the dot at (" << at.x << ", " << at.y << ")";
        }
      }
    });
  }
}

TEST_F(FullScreenFrame, rows_0_to_3_and_columns_0_to_4_and_543_to_549_stay_untouched) {
  // Mark the border, so that a stray clear shows as well as a stray dot.
  for (int y = 0; y < 340; ++y) {
    for (int x = 0; x < 550; ++x) {
      if (y <= 3 || x <= 4 || x >= 543) render_test::set_pixel(frame, x, y, 0x5A);
    }
  }
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    // 100 ticks are two and a half cycles of 40, so the phases wrap round and the second style
    // starts in mid-cycle.
    for (int tick = 1; tick <= 100; ++tick) {
      rasterise_frame(frame, state, style);
      for (int y = 0; y < 340; ++y) {
        for (int x = 0; x < 550; ++x) {
          if (y <= 3 || x <= 4 || x >= 543) {
            ASSERT_EQ(pixel_at(frame, x, y), (Bgr{0x5A, 0x5A, 0x5A})) << "(" << x << ", " << y << ") tick " << tick;
          }
        }
      }
    }
  }
}

// A dot outside the frame would be written outside its rows.
TEST_F(FullScreenFrame, tables_that_take_the_flag_outside_the_frame_are_refused_and_nothing_changes) {
  render_test::fill(frame, 0x5A);
  const std::vector<std::uint8_t> before = render_test::bytes(frame);
  const struct {
    int amplitude_y;
    // With 20 for y, 16 for x is already refused while 15 is accepted below; with 10 for x, 21 for
    // y is refused while 20 is the usual table.
    int amplitude_x;
  } tables[] = {{20, 18}, {20, 16}, {25, 10}, {21, 10}};
  for (const auto& table : tables) {
    state.build_wave_tables(table.amplitude_y, table.amplitude_x);
    EXPECT_THROW(rasterise_frame(frame, state, FlagStyle::red_green), ui::Error) << table.amplitude_x;
    // The refusal has to come before the phases move and before any pixel is written; otherwise a
    // caller that catches the error would go on from a half-made tick.
    EXPECT_EQ(state.column_phase, 0);
    EXPECT_EQ(state.row_phase, 0);
    EXPECT_TRUE(render_test::bytes(frame) == before);
  }
  state.build_wave_tables(20, 15);  // the dots reach columns 0 and 547, inside the frame
  EXPECT_NO_THROW(rasterise_frame(frame, state, FlagStyle::red_green));
}

TEST(FullScreenFrames, a_frame_smaller_than_the_flag_is_refused_untouched) {
  ui::Bitmap frame;
  frame.set_pixel_format(ui::PixelFormat::bgr24);
  // 542 columns end at column 541, one short of column 542, the last before the border that the
  // flag leaves untouched.
  frame.set_width(542);
  frame.set_height(340);
  render_test::fill(frame, 0x5A);
  WaveState state;
  state.build_wave_tables(20, 10);
  EXPECT_THROW(rasterise_frame(frame, state, FlagStyle::white_red_white), ui::Error);
  for (const std::uint8_t byte : render_test::bytes(frame)) ASSERT_EQ(byte, 0x5A);
}

TEST_F(FullScreenFrame, the_frame_after_40_more_ticks_is_the_same) {
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    std::vector<std::vector<std::uint8_t>> first_cycle;
    for (int tick = 1; tick <= 40; ++tick) {
      rasterise_frame(frame, state, style);
      first_cycle.push_back(render_test::bytes(frame));
    }
    for (int tick = 41; tick <= 80; ++tick) {
      rasterise_frame(frame, state, style);
      ASSERT_EQ(render_test::bytes(frame), first_cycle[static_cast<std::size_t>(tick - 41)]) << "tick " << tick;
      // Tick 41 is compared with frame 1 and has no earlier frame in the list. From tick 42 on,
      // neighbouring frames must differ, since a flag that never moved would also pass the
      // comparison above.
      if (tick > 41) {
        EXPECT_NE(first_cycle[static_cast<std::size_t>(tick - 41)], first_cycle[static_cast<std::size_t>(tick - 42)])
            << "the flag stood still at tick " << tick;
      }
    }
  }
}

}  // namespace
}  // namespace render
