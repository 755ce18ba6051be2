// The wave: two sine tables and the two phase counters that walk them, one step per drawn frame.
#pragma once

#include <array>
#include <cstdint>

#include "render/full_screen_dots.h"

namespace render {

inline constexpr int kWaveLength = 40;
using WaveTable = std::array<std::int32_t, kWaveLength>;

// Entry n is Floor(sin(n * pi/20) * amplitude) as extended precision computes it; entry 20 is -1,
// not 0, because 20 * (pi/20) lands just above pi. The four amplitudes the program uses are kept
// as constants so that the tables do not depend on the precision of the machine's long double.
inline constexpr WaveTable kWaveAmplitude20 = {0,   3,   6,   9,   11,  14,  16,  17,  19,  19,  20,  19,  19,  17,
                                               16,  14,  11,  9,   6,   3,   -1,  -4,  -7,  -10, -12, -15, -17, -18,
                                               -20, -20, -20, -20, -20, -18, -17, -15, -12, -10, -7,  -4};
inline constexpr WaveTable kWaveAmplitude10 = {0,   1,   3,   4,   5,   7,  8,  8,  9,  9,  10, 9,  9,  8,
                                               8,   7,   5,   4,   3,   1,  -1, -2, -4, -5, -6, -8, -9, -9,
                                               -10, -10, -10, -10, -10, -9, -9, -8, -6, -5, -4, -2};
inline constexpr WaveTable kWaveAmplitude4 = {0,  0,  1,  1,  2,  2,  3,  3,  3,  3,  4,  3,  3,  3,
                                              3,  2,  2,  1,  1,  0,  -1, -1, -2, -2, -3, -3, -4, -4,
                                              -4, -4, -4, -4, -4, -4, -4, -3, -3, -2, -2, -1};
inline constexpr WaveTable kWaveAmplitude3 = {0,  0,  0,  1,  1,  2,  2,  2,  2,  2,  3,  2,  2,  2,
                                              2,  2,  1,  1,  0,  0,  -1, -1, -1, -2, -2, -3, -3, -3,
                                              -3, -3, -3, -3, -3, -3, -3, -3, -2, -2, -1, -1};

// Amplitudes of the full-screen flag and of the preview.
inline constexpr int kFullScreenAmplitudeY = 20;
inline constexpr int kFullScreenAmplitudeX = 10;
inline constexpr int kPreviewAmplitudeY = 4;
inline constexpr int kPreviewAmplitudeX = 3;

// The table by the formula, in long double. It matches the constants where long double has a
// 64-bit mantissa (x87 extended precision).
WaveTable compute_wave_table(std::int32_t amplitude);

// The table for an amplitude: one of the constants where there is one, else the formula.
WaveTable wave_table_for(std::int32_t amplitude);

// A walk cursor's step: 0..39, wrapping from 39 to 0.
constexpr int step_cursor(int cursor) { return cursor == kWaveLength - 1 ? 0 : cursor + 1; }

// All the renderer's state besides the frame itself. A fresh one is the state at load: zero tables,
// both phases 0, no frame drawn.
struct WaveState {
  WaveTable wave_y{};             // vertical displacement of a flag column
  WaveTable wave_x{};             // horizontal displacement of a flag row
  std::int32_t column_phase = 0;  // 0..39
  std::int32_t row_phase = 0;     // 0..39
  // Where the last full-screen frame's dots lie; every other drawing into a frame forgets them.
  FullScreenDots full_screen_dots;

  // Fills wave_y for the first amplitude, then wave_x for the second.
  void build_wave_tables(std::int32_t amplitude_y, std::int32_t amplitude_x);
  // column_phase one step on, then row_phase, each wrapping from 39 to 0. Once per drawn frame.
  void advance_phases();
};

}  // namespace render
