#include "render/wave.h"

#include <cmath>
#include <numbers>

namespace render {

WaveTable ComputeWaveTable(std::int32_t amplitude) {
  // The argument is n times the extended value of pi/20, not n*pi/20 rounded once: that is what
  // puts entry 20 just above pi.
  constexpr long double step = std::numbers::pi_v<long double> / 20.0L;
  WaveTable table{};
  for (int n = 0; n < kWaveLength; ++n) {
    const long double angle = static_cast<long double>(n) * step;
    table[static_cast<std::size_t>(n)] =
        static_cast<std::int32_t>(std::floor(std::sin(angle) * static_cast<long double>(amplitude)));
  }
  return table;
}

WaveTable WaveTableFor(std::int32_t amplitude) {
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
      return ComputeWaveTable(amplitude);
  }
}

void WaveState::BuildWaveTables(std::int32_t amplitude_y, std::int32_t amplitude_x) {
  WaveY = WaveTableFor(amplitude_y);
  WaveX = WaveTableFor(amplitude_x);
}

void WaveState::AdvancePhases() {
  ColumnPhase = StepCursor(ColumnPhase);
  RowPhase = StepCursor(RowPhase);
}

}  // namespace render
