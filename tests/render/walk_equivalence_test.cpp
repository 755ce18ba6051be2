// The rasterisers draw the bands of a style with the rule fixed per loop; here they must give, at
// every phase of both styles and modes, the frame that the cell-by-cell walk gives with the cell
// rule of every cell.
#include <gtest/gtest.h>

#include "frame_pixels.h"
#include "render/flag.h"

namespace render {
namespace {

void draw_cell_by_cell(ui::Bitmap& frame, const WaveState& state, FlagStyle style, Mode mode) {
  walk_frame(state, style, mode, [&](const WalkedCell& cell) {
    const DotOrigin origin = dot_position(style, mode, cell.column, cell.row, cell.dx, cell.dy);
    put_dot(frame, origin.x, origin.y, cell.rule);
  });
}

TEST(Rasterisers, draw_what_the_cell_by_cell_walk_draws_at_every_phase) {
  for (const Mode mode : {Mode::full_screen, Mode::preview}) {
    for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
      WaveState state;
      state.build_wave_tables(20, 10);
      ui::Bitmap frame;
      initialise_frame_bitmap(frame);
      if (mode == Mode::preview) set_up_preview(frame, state);
      const FrameBlock block = mode == Mode::preview ? kPreviewBlock : kFullScreenBlock;
      for (int pass = 1; pass <= 40; ++pass) {
        if (mode == Mode::preview) {
          rasterise_preview_frame(frame, state, style);
        } else {
          rasterise_frame(frame, state, style);
        }
        ui::Bitmap expected;
        initialise_frame_bitmap(expected);
        if (mode == Mode::preview) clear_frame_block(expected, 0, 111, 0, 151);
        clear_frame_block(expected, block.first_row, block.last_row, block.first_column, block.last_column);
        draw_cell_by_cell(expected, state, style, mode);
        ASSERT_EQ(render_test::bytes(frame), render_test::bytes(expected))
            << (style == FlagStyle::red_green ? "Red-Green" : "White-Red-White")
            << (mode == Mode::preview ? " preview" : " full screen") << " pass " << pass;
      }
    }
  }
}

}  // namespace
}  // namespace render
