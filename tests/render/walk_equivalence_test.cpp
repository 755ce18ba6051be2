// The rasterisers take the layout of a style and the geometry of the program's tables as given;
// here they must give, at every phase of both styles and modes, the frame that the cell-by-cell
// walk gives with the rule of every cell.
#include <gtest/gtest.h>

#include "frame_pixels.h"
#include "render/full_screen.h"
#include "render/preview.h"

namespace render {
namespace {

void draw_cell_by_cell(ui::Bitmap& frame, const WaveState& state, FlagStyle style, Mode mode) {
  walk_frame(state, style, mode, [&](const WalkedCell& cell) {
    const DotOrigin origin = dot_position(style, mode, cell.column, cell.row, cell.dx, cell.dy);
    put_dot(frame, origin.x, origin.y, cell.rule);
  });
}

// Forty frames of `mode` from `state` (for the preview, after its set-up), each held against the
// cell-by-cell drawing of the same phases.
void expect_cell_by_cell_frames(WaveState state, FlagStyle style, Mode mode) {
  ui::Bitmap frame;
  initialise_frame_bitmap(frame);
  const FrameBlock block = mode == Mode::preview ? kPreviewBlock : kFullScreenBlock;
  for (int pass = 1; pass <= 40; ++pass) {
    if (mode == Mode::preview) {
      rasterise_preview_frame(frame, state, style);
    } else {
      rasterise_frame(frame, state, style);
    }
    ui::Bitmap expected;
    initialise_frame_bitmap(expected);
    clear_frame_block(expected, block.first_row, block.last_row, block.first_column, block.last_column);
    draw_cell_by_cell(expected, state, style, mode);
    ASSERT_EQ(render_test::bytes(frame), render_test::bytes(expected))
        << (style == FlagStyle::red_green ? "Red-Green" : "White-Red-White")
        << (mode == Mode::preview ? " preview" : " full screen") << " pass " << pass;
  }
}

TEST(Rasterisers, draw_what_the_cell_by_cell_walk_draws_at_every_phase) {
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    WaveState state;
    state.build_wave_tables(20, 10);
    expect_cell_by_cell_frames(state, style, Mode::full_screen);
    state.build_wave_tables(4, 3);
    state.column_phase = 10;
    expect_cell_by_cell_frames(state, style, Mode::preview);
  }
}

// The program's tables keep full-screen dots apart and let the preview's meet only where their
// rows and columns are neighbours; with tables that step further, dots meet and overlap in other
// ways, and every cell must still be drawn with its own rule in drawing order.
TEST(Rasterisers, draw_what_the_cell_by_cell_walk_draws_with_tables_whose_dots_meet_anywhere) {
  // Full screen: every other column 6 pixels lower, so that its dot of a flag row shares its pixel
  // rows with the next column's dot of the flag row below, which every other row puts 2 pixels to
  // the left of it.
  WaveState state;
  for (std::size_t n = 0; n < state.wave_y.size(); ++n) {
    state.wave_y[n] = n % 2 == 0 ? 6 : 0;
    state.wave_x[n] = n % 2 == 0 ? 8 : 0;
  }
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    expect_cell_by_cell_frames(state, style, Mode::full_screen);
  }
  // Preview: neighbouring columns 8 lines apart, neighbouring rows 2 pixels, then 3.
  for (const int step : {2, 3}) {
    for (std::size_t n = 0; n < state.wave_y.size(); ++n) {
      state.wave_y[n] = n % 2 == 0 ? 4 : -4;
      state.wave_x[n] = n % 3 == 0 ? 0 : step;
    }
    for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
      expect_cell_by_cell_frames(state, style, Mode::preview);
    }
  }
}

}  // namespace
}  // namespace render
