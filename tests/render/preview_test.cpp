/*
 * Checks the small preview drawing: where its dots land, how overlapping dots mix their colours,
 * which pixels a frame may touch and that the animation repeats after 40 frames. The tests draw
 * with rasterise_preview_frame and then walk the same WaveState with walk_frame and dot_position
 * to learn where the dots should be. This works because a draw moves the phases on first and
 * leaves them at the values it drew with. The walk must therefore come after the draw and before
 * the next one.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "frame_pixels.h"
#include "render/flag.h"
#include "render/preview.h"
#include "ui/types.h"

namespace render {
namespace {

using render_test::Bgr;
using render_test::pixel_at;

// The state the preview's loop starts from: start-up's full-screen tables and black frame, then
// the preview's own set-up.
class PreviewFrame : public ::testing::Test {
 protected:
  PreviewFrame() {
    state.build_wave_tables(20, 10);
    initialise_frame_bitmap(frame);
    set_up_preview(frame, state);
  }

  // Top-left pixel of each cell's dot in the frame the state is at.
  std::map<std::pair<int, int>, DotOrigin> dot_origins(FlagStyle style) const {
    // Keyed by column and row, so a cell the walk skips has no entry; the tests use count() and
    // size() to see that.
    std::map<std::pair<int, int>, DotOrigin> origins;
    walk_frame(state, style, Mode::preview, [&](const WalkedCell& cell) {
      origins[{cell.column, cell.row}] = dot_position(style, Mode::preview, cell.column, cell.row, cell.dx, cell.dy);
    });
    return origins;
  }

  ui::Bitmap frame;
  WaveState state;
};

// The fixture built tables for 20 and 10 first, so this also shows that the set-up replaces them.
TEST_F(PreviewFrame, set_up_takes_the_preview_tables_and_phases_10_and_0) {
  EXPECT_EQ(state.wave_y, kWaveAmplitude4);
  EXPECT_EQ(state.wave_x, kWaveAmplitude3);
  EXPECT_EQ(state.column_phase, 10);
  EXPECT_EQ(state.row_phase, 0);
}

TEST_F(PreviewFrame, first_red_green_frame_places_the_named_cells) {
  rasterise_preview_frame(frame, state, FlagStyle::red_green);
  ASSERT_EQ(state.column_phase, 11);
  ASSERT_EQ(state.row_phase, 1);
  const auto origins = dot_origins(FlagStyle::red_green);
  // The expected origins fit x = 30 + column + dx and y = 30 + row + dy. Column 0 reads wave_y[12]
  // = 3 and row 4 reads wave_x[2] = 0, which gives (30, 37).
  EXPECT_EQ(origins.at({0, 4}), (DotOrigin{30, 37}));
  EXPECT_EQ(origins.at({11, 39}), (DotOrigin{39, 67}));
  EXPECT_EQ(origins.at({11, 41}), (DotOrigin{40, 69}));
  EXPECT_EQ(origins.at({86, 53}), (DotOrigin{119, 84}));
  // Row 40 is left out from column 11 on, while columns 0 to 10 keep it.
  EXPECT_EQ(origins.count({11, 40}), 0u);
  EXPECT_EQ(origins.count({10, 40}), 1u);
  // The hoist's first dot is light grey; the last dot of the fly is the last drawn, all green.
  EXPECT_EQ(pixel_at(frame, 30, 37), render_test::kLightGrey);
  // A dot is 2 x 2 pixels, so the one at (119, 84) ends at (120, 85). Nothing is drawn after it,
  // so all four pixels keep its colour.
  for (const auto& [x, y] : {std::pair{119, 84}, {120, 84}, {119, 85}, {120, 85}}) {
    EXPECT_EQ(pixel_at(frame, x, y), render_test::kGreen) << x << ", " << y;
  }
}

TEST_F(PreviewFrame, first_white_red_white_frame_places_the_named_cells) {
  rasterise_preview_frame(frame, state, FlagStyle::white_red_white);
  const auto origins = dot_origins(FlagStyle::white_red_white);
  // This style sits 5 pixels higher than the other: 25 + 4 + 3 = 32 instead of 37.
  EXPECT_EQ(origins.at({0, 4}), (DotOrigin{30, 32}));
  EXPECT_EQ(origins.at({11, 41}), (DotOrigin{40, 64}));
  EXPECT_EQ(origins.at({86, 53}), (DotOrigin{118, 79}));
  // Columns 0 to 86 and rows 4 to 53, with no row skipped in this style.
  EXPECT_EQ(origins.size(), 87u * 50u);
  EXPECT_EQ(pixel_at(frame, 30, 32), render_test::kWhite);
  // The lower right pixel of the last dot, whose origin is (118, 79).
  EXPECT_EQ(pixel_at(frame, 119, 80), render_test::kWhite);
}

TEST_F(PreviewFrame, red_over_grey_and_red_meeting_green_combine_their_channels) {
  rasterise_preview_frame(frame, state, FlagStyle::red_green);
  // (41, 32): grey from the dot of column 10, row 4, then red from column 11, row 4.
  EXPECT_EQ(pixel_at(frame, 41, 32), (Bgr{200, 200, 255}));
  // (51, 67): green from columns 21 and 22, row 41, then red from column 23, row 39, on top.
  EXPECT_EQ(pixel_at(frame, 51, 67), (Bgr{0, 200, 255}));
}

// Builds a mask of the pixels each colour covers from the walk, then predicts every pixel of the
// block from the two masks. Forty passes take in every pair of phases the loop reaches.
TEST_F(PreviewFrame, white_red_white_pixels_covered_by_white_and_red_are_white) {
  for (int pass = 1; pass <= 40; ++pass) {
    rasterise_preview_frame(frame, state, FlagStyle::white_red_white);
    std::vector<unsigned char> white(550 * 340), red(550 * 340);
    walk_frame(state, FlagStyle::white_red_white, Mode::preview, [&](const WalkedCell& cell) {
      const DotOrigin at =
          dot_position(FlagStyle::white_red_white, Mode::preview, cell.column, cell.row, cell.dx, cell.dy);
      auto& covered = cell.rule == ChannelRule::white ? white : red;
      for (int y = at.y; y <= at.y + 1; ++y) {
        for (int x = at.x; x <= at.x + 1; ++x) covered[static_cast<std::size_t>(y * 550 + x)] = 1;
      }
    });
    int both = 0;
    for (int y = 0; y <= 110; ++y) {
      for (int x = 0; x <= 150; ++x) {
        const auto index = static_cast<std::size_t>(y * 550 + x);
        // White wins whichever dot came first: red over white changes nothing, and white over red
        // fills the other channels.
        const Bgr expected = white[index] != 0 ? render_test::kWhite
                             : red[index] != 0 ? render_test::kRed
                                               : render_test::kBlack;
        both += white[index] != 0 && red[index] != 0 ? 1 : 0;
        ASSERT_EQ(pixel_at(frame, x, y), expected) << "(" << x << ", " << y << ") pass " << pass;
      }
    }
    // Without an overlap the pass would say nothing about how the two colours combine.
    EXPECT_GT(both, 0) << "no white dot met a red one in pass " << pass;
  }
}

// Every pair of phases, not only those the loop reaches.
TEST(PreviewGeometry, dots_cover_exactly_the_documented_extents_over_all_phases) {
  struct Extent {
    FlagStyle style;
    int left, right, top, bottom;
  };
  // Bounds are inclusive and follow from amplitudes 4 and 3. For red_green, left is 30 + 0 - 3 =
  // 27, right 30 + 86 + 3 + 1 = 120, top 30 + 4 - 4 = 30 and bottom 30 + 53 + 4 + 1 = 88.
  const Extent extents[] = {{FlagStyle::red_green, 27, 120, 30, 88}, {FlagStyle::white_red_white, 27, 120, 25, 83}};
  for (const Extent& expected : extents) {
    WaveState state;
    state.build_wave_tables(4, 3);
    // Each bound starts beyond the opposite edge of the frame, so the first dot replaces it.
    int left = 550, right = -1, top = 340, bottom = -1;
    for (int column_phase = 0; column_phase < 40; ++column_phase) {
      for (int row_phase = 0; row_phase < 40; ++row_phase) {
        state.column_phase = column_phase;
        state.row_phase = row_phase;
        walk_frame(state, expected.style, Mode::preview, [&](const WalkedCell& cell) {
          const DotOrigin at = dot_position(expected.style, Mode::preview, cell.column, cell.row, cell.dx, cell.dy);
          left = std::min(left, at.x);
          right = std::max(right, at.x + 1);
          top = std::min(top, at.y);
          bottom = std::max(bottom, at.y + 1);
        });
      }
    }
    EXPECT_EQ(left, expected.left);
    EXPECT_EQ(right, expected.right);
    EXPECT_EQ(top, expected.top);
    EXPECT_EQ(bottom, expected.bottom);
  }
}

TEST(PreviewFrames, write_nothing_outside_rows_0_to_111_and_columns_0_to_151_and_clear_row_111_and_column_151_once) {
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    WaveState state;
    state.build_wave_tables(20, 10);
    ui::Bitmap frame;
    initialise_frame_bitmap(frame);
    // A value the drawing does not produce, so any write outside the block shows up.
    render_test::fill(frame, 0x5A);
    set_up_preview(frame, state);
    for (int y = 0; y < 340; ++y) {
      for (int x = 0; x < 550; ++x) {
        const bool in_block = y <= 111 && x <= 151;
        const Bgr expected = in_block ? render_test::kBlack : Bgr{0x5A, 0x5A, 0x5A};
        ASSERT_EQ(pixel_at(frame, x, y), expected) << x << ", " << y;
      }
    }
    // Mark the outer row and column of the set-up block: a frame's own clear must not reach them.
    for (int x = 0; x <= 151; ++x) render_test::set_pixel(frame, x, 111, 0x33);
    for (int y = 0; y <= 111; ++y) render_test::set_pixel(frame, 151, y, 0x33);
    for (int pass = 1; pass <= 80; ++pass) {
      rasterise_preview_frame(frame, state, style);
      for (int y = 0; y < 340; ++y) {
        for (int x = 0; x < 550; ++x) {
          // The frame's own block is one row and one column smaller than the set-up's; its
          // contents are left to the other tests.
          if (y <= 110 && x <= 150) continue;
          const std::uint8_t mark = y <= 111 && x <= 151 ? 0x33 : 0x5A;
          ASSERT_EQ(pixel_at(frame, x, y), (Bgr{mark, mark, mark})) << "(" << x << ", " << y << ") pass " << pass;
        }
      }
    }
  }
}

TEST_F(PreviewFrame, tables_that_take_the_flag_outside_the_frame_are_refused_and_nothing_changes) {
  const std::vector<std::uint8_t> before = render_test::bytes(frame);
  // With 31, column 0 can reach x = 30 + 0 - 31 = -1, just past the left edge. The refusal has to
  // come before the phases advance and before the block is cleared, or the checks below would see
  // a change.
  for (const int amplitude_x : {31, 40}) {
    state.build_wave_tables(4, amplitude_x);
    EXPECT_THROW(rasterise_preview_frame(frame, state, FlagStyle::white_red_white), ui::Error) << amplitude_x;
    EXPECT_EQ(state.column_phase, 10);
    EXPECT_EQ(state.row_phase, 0);
    EXPECT_TRUE(render_test::bytes(frame) == before);
  }
}

TEST_F(PreviewFrame, the_frame_after_40_more_passes_is_the_same) {
  // Neither the state nor the bitmap is reset between styles. The 80 passes bring the phases back
  // to 10 and 0, and the second style draws over the first one's last frame.
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    std::vector<std::vector<std::uint8_t>> first_cycle;
    for (int pass = 1; pass <= 40; ++pass) {
      rasterise_preview_frame(frame, state, style);
      first_cycle.push_back(render_test::bytes(frame));
    }
    for (int pass = 41; pass <= 80; ++pass) {
      rasterise_preview_frame(frame, state, style);
      // Pass 41 is held against pass 1, at index 0, and pass 80 against pass 40.
      ASSERT_EQ(render_test::bytes(frame), first_cycle[static_cast<std::size_t>(pass - 41)]) << "pass " << pass;
    }
  }
}

}  // namespace
}  // namespace render
