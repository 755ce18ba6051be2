// The preview's rasteriser: the flag at a pitch of 1, its 2 x 2 dots overlapping, and the set-up
// the preview makes before its first frame.
#pragma once

#include "render/flag.h"
#include "render/flag_style.h"
#include "render/wave.h"
#include "ui/bitmap.h"

namespace render {

// The block each preview frame clears; it holds every pixel the dots can reach.
inline constexpr FrameBlock kPreviewBlock = {0, 110, 0, 150};
// Cleared once before the preview's first frame: one row and one column more.
inline constexpr FrameBlock kPreviewSetUpBlock = {0, 111, 0, 151};

// One preview frame: advance_phases, clear rows 0 to 110 x columns 0 to 150, draw the cells.
void rasterise_preview_frame(ui::Bitmap& frame, WaveState& state, FlagStyle style);

// What the preview sets up before its loop: the preview tables (4, 3), column_phase 10 and
// row_phase 0, and rows 0 to 111 x columns 0 to 151 of the frame cleared.
void set_up_preview(ui::Bitmap& frame, WaveState& state);

}  // namespace render
