// The full-screen rasteriser: the flag at a pitch of 6 pixels, each cell a 2 x 2 dot.
#pragma once

#include <cstdint>

#include "render/flag.h"
#include "render/flag_style.h"
#include "render/wave.h"
#include "ui/bitmap.h"

namespace render {

// The block each full-screen frame clears; it holds every pixel the dots can reach.
inline constexpr FrameBlock kFullScreenBlock = {4, 339, 5, 542};

// One full-screen frame: advance_phases, clear rows 4 to 339 x columns 5 to 542, draw every cell.
// `frame` must be a frame made by initialise_frame_bitmap.
void rasterise_frame(ui::Bitmap& frame, WaveState& state, FlagStyle style);

// How a frame one step on from the last writes each of its dots' pixel rows and the black after
// them: in one 32-byte store on processors with AVX, else in two of 16 bytes. The frames are the
// same byte for byte; `detect` asks the processor, the others are for the tests and benchmarks of
// each (`avx` only where the processor has it).
enum class WideStores : std::uint8_t { detect, sse2, avx };
void rasterise_frame(ui::Bitmap& frame, WaveState& state, FlagStyle style, WideStores stores);

}  // namespace render
