#include "render/flag.h"

namespace render {

std::optional<Style> StyleForTick(std::string_view code) {
  if (code == "1") return Style::red_green;
  if (code == "2") return Style::white_red_white;
  return std::nullopt;
}

Style StyleForPreview(std::string_view code) { return code == "1" ? Style::red_green : Style::white_red_white; }

namespace {

template <ChannelRule rule>
inline void PutDotOf(ui::Bitmap& frame, int x0, int y0) {
  PutDot(frame, x0, y0, rule);
}

// The frame walk of WalkFrame, with the style's layout unrolled into bands of rows so that the
// rule of every band but the ornament is a constant of the loop that draws it. The cursors step
// exactly as in WalkFrame; a test holds the two to the same frames.
template <Style style, Mode mode>
void DrawCells(ui::Bitmap& frame, const WaveState& state) {
  int column_cursor = state.ColumnPhase;
  for (int column = 0; column < kFlagColumns; ++column) {
    column_cursor = StepCursor(column_cursor);
    const int dy = state.WaveY[static_cast<std::size_t>(column_cursor)];
    int row_cursor = state.RowPhase;
    const auto next_origin = [&](int row) {
      row_cursor = StepCursor(row_cursor);
      return DotPosition(style, mode, column, row, state.WaveX[static_cast<std::size_t>(row_cursor)], dy);
    };
    const auto band = [&]<ChannelRule rule>(int first_row, int last_row) {
      for (int row = first_row; row <= last_row; ++row) {
        const DotOrigin origin = next_origin(row);
        PutDotOf<rule>(frame, origin.x, origin.y);
      }
    };
    if constexpr (style == Style::red_green) {
      if (column < kOrnamentColumns) {
        for (int row = kFirstFlagRow; row <= kLastFlagRow; ++row) {
          const DotOrigin origin = next_origin(row);
          if (IsInOrnamentGrid(column, row)) {
            PutDotOf<ChannelRule::ornament_mark>(frame, origin.x, origin.y);
          } else {
            PutDotOf<ChannelRule::ornament_ground>(frame, origin.x, origin.y);
          }
        }
      } else {
        band.template operator()<ChannelRule::red>(kFirstFlagRow, 39);
        if constexpr (mode == Mode::full_screen) band.template operator()<ChannelRule::red>(40, 40);
        band.template operator()<ChannelRule::green>(41, kLastFlagRow);
      }
    } else {
      band.template operator()<ChannelRule::white>(kFirstFlagRow, 20);
      band.template operator()<ChannelRule::red>(21, 36);
      band.template operator()<ChannelRule::white>(37, kLastFlagRow);
    }
  }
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
