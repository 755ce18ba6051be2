#include "render/wave.h"

#include <cmath>
#include <numbers>

namespace render {

WaveTable compute_wave_table(std::int32_t amplitude) {
  // The argument is n times the extended value of pi/20, not n*pi/20 rounded once: that is what
  // puts entry 20 just above pi.
  constexpr long double kStep = std::numbers::pi_v<long double> / 20.0L;
  WaveTable table{};
  for (int n = 0; n < kWaveLength; ++n) {
    const long double angle = static_cast<long double>(n) * kStep;
    table[static_cast<std::size_t>(n)] =
        static_cast<std::int32_t>(std::floor(std::sin(angle) * static_cast<long double>(amplitude)));
  }
  return table;
}

WaveTable wave_table_for(std::int32_t amplitude) {
  switch (amplitude) {
    case 20:
      return kWaveAmplitude20;
    case 10:
      return kWaveAmplitude10;
    case 4:
      return kWaveAmplitude4;
    case 3:
      return kWaveAmplitude3;
    default:
      return compute_wave_table(amplitude);
  }
}

void WaveState::build_wave_tables(std::int32_t amplitude_y, std::int32_t amplitude_x) {
  wave_y = wave_table_for(amplitude_y);
  wave_x = wave_table_for(amplitude_x);
}

void WaveState::advance_phases() {
  column_phase = step_cursor(column_phase);
  row_phase = step_cursor(row_phase);
}

}  // namespace render
