#include "render/flag.h"

namespace render {

std::optional<Style> StyleForTick(std::string_view code) {
  if (code == "1") return Style::red_green;
  if (code == "2") return Style::white_red_white;
  return std::nullopt;
}

Style StyleForPreview(std::string_view code) {
  return code == "1" ? Style::red_green : Style::white_red_white;
}

namespace {

// Style and mode as constants, so that the cell rule and the dot position fold into the loop.
template <Style style, Mode mode>
void DrawCells(ui::Bitmap& frame, const WaveState& state) {
  WalkFrame(state, style, mode, [&frame](const WalkedCell& cell) {
    const DotOrigin origin = DotPosition(style, mode, cell.column, cell.row, cell.dx, cell.dy);
    PutDot(frame, origin.x, origin.y, cell.rule);
  });
}

void Clear(ui::Bitmap& frame, const FrameBlock& block) {
  ClearFrameBlock(frame, block.first_row, block.last_row, block.first_column, block.last_column);
}

}  // namespace

void RasteriseFrame(ui::Bitmap& frame, WaveState& state, Style style) {
  state.AdvancePhases();
  Clear(frame, kFullScreenBlock);
  if (style == Style::red_green) {
    DrawCells<Style::red_green, Mode::full_screen>(frame, state);
  } else {
    DrawCells<Style::white_red_white, Mode::full_screen>(frame, state);
  }
}

void RasterisePreviewFrame(ui::Bitmap& frame, WaveState& state, Style style) {
  state.AdvancePhases();
  Clear(frame, kPreviewBlock);
  if (style == Style::red_green) {
    DrawCells<Style::red_green, Mode::preview>(frame, state);
  } else {
    DrawCells<Style::white_red_white, Mode::preview>(frame, state);
  }
}

void SetUpPreview(ui::Bitmap& frame, WaveState& state) {
  state.BuildWaveTables(kPreviewAmplitudeY, kPreviewAmplitudeX);
  state.ColumnPhase = 10;
  state.RowPhase = 0;
  Clear(frame, kPreviewSetUpBlock);
}

}  // namespace render
