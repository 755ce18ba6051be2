// The rasterisers draw the bands of a style with the rule fixed per loop; here they must give, at
// every phase of both styles and modes, the frame that the cell-by-cell walk gives with the cell
// rule of every cell.
#include <gtest/gtest.h>

#include "frame_pixels.h"
#include "render/flag.h"

namespace render {
namespace {

void DrawCellByCell(ui::Bitmap& frame, const WaveState& state, Style style, Mode mode) {
  WalkFrame(state, style, mode, [&](const WalkedCell& cell) {
    const DotOrigin origin = DotPosition(style, mode, cell.column, cell.row, cell.dx, cell.dy);
    PutDot(frame, origin.x, origin.y, cell.rule);
  });
}

TEST(Rasterisers, draw_what_the_cell_by_cell_walk_draws_at_every_phase) {
  for (const Mode mode : {Mode::full_screen, Mode::preview}) {
    for (const Style style : {Style::red_green, Style::white_red_white}) {
      WaveState state;
      state.BuildWaveTables(20, 10);
      ui::Bitmap frame;
      InitialiseFrameBitmap(frame);
      if (mode == Mode::preview) SetUpPreview(frame, state);
      const FrameBlock block = mode == Mode::preview ? kPreviewBlock : kFullScreenBlock;
      for (int pass = 1; pass <= 40; ++pass) {
        if (mode == Mode::preview) {
          RasterisePreviewFrame(frame, state, style);
        } else {
          RasteriseFrame(frame, state, style);
        }
        ui::Bitmap expected;
        InitialiseFrameBitmap(expected);
        if (mode == Mode::preview) ClearFrameBlock(expected, 0, 111, 0, 151);
        ClearFrameBlock(expected, block.first_row, block.last_row, block.first_column, block.last_column);
        DrawCellByCell(expected, state, style, mode);
        ASSERT_EQ(render_test::Bytes(frame), render_test::Bytes(expected))
            << (style == Style::red_green ? "Red-Green" : "White-Red-White")
            << (mode == Mode::preview ? " preview" : " full screen") << " pass " << pass;
      }
    }
  }
}

}  // namespace
}  // namespace render
