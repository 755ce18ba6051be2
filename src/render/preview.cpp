// The preview's rasteriser and its set-up.
#include "render/cells.h"

namespace render {

void rasterise_preview_frame(ui::Bitmap& frame, WaveState& state, FlagStyle style) {
  check_frame_holds(frame, kPreviewBlock, dot_reach(state, style, Mode::preview));
  state.advance_phases();
  clear_frame_block(frame, kPreviewBlock.first_row, kPreviewBlock.last_row, kPreviewBlock.first_column,
                    kPreviewBlock.last_column);
  draw_cells(frame, state, style, Mode::preview);
}

void set_up_preview(ui::Bitmap& frame, WaveState& state) {
  state.build_wave_tables(kPreviewAmplitudeY, kPreviewAmplitudeX);
  state.column_phase = 10;
  state.row_phase = 0;
  clear_frame_block(frame, kPreviewSetUpBlock.first_row, kPreviewSetUpBlock.last_row, kPreviewSetUpBlock.first_column,
                    kPreviewSetUpBlock.last_column);
}

}  // namespace render
