/*
 * Draws frames of the waving flag, full screen or preview, into the caller's bitmap. A frame steps
 * the wave phases, blackens its block, then walks the cells column by column, displacing each dot
 * by one wave_x and one wave_y entry. Tables and phases live in the caller's WaveState and must be
 * set before the first frame, as set_up_preview does for the preview.
 */
#include "render/flag.h"

namespace render {

namespace {

template <ChannelRule rule>
inline void put_dot_of(ui::Bitmap& frame, int x0, int y0) {
  put_dot(frame, x0, y0, rule);
}

// The frame walk of walk_frame, with the style's layout unrolled into bands of rows so that the
// rule of every band but the ornament is a constant of the loop that draws it. The cursors step
// exactly as in walk_frame; a test holds the two to the same frames.
template <FlagStyle style, Mode mode>
void draw_cells(ui::Bitmap& frame, const WaveState& state) {
  int column_cursor = state.column_phase;
  for (int column = 0; column < kFlagColumns; ++column) {
    column_cursor = step_cursor(column_cursor);
    const int dy = state.wave_y[static_cast<std::size_t>(column_cursor)];
    int row_cursor = state.row_phase;
    // Each call steps the row cursor, so it must run exactly once per drawn row, top to bottom;
    // the bands below all share that one cursor.
    const auto next_origin = [&](int row) {
      row_cursor = step_cursor(row_cursor);
      return dot_position(style, mode, column, row, state.wave_x[static_cast<std::size_t>(row_cursor)], dy);
    };
    const auto band = [&]<ChannelRule rule>(int first_row, int last_row) {
      for (int row = first_row; row <= last_row; ++row) {
        const DotOrigin origin = next_origin(row);
        put_dot_of<rule>(frame, origin.x, origin.y);
      }
    };
    if constexpr (style == FlagStyle::red_green) {
      if (column < kOrnamentColumns) {
        for (int row = kFirstFlagRow; row <= kLastFlagRow; ++row) {
          const DotOrigin origin = next_origin(row);
          if (is_in_ornament_grid(column, row)) {
            put_dot_of<ChannelRule::ornament_mark>(frame, origin.x, origin.y);
          } else {
            put_dot_of<ChannelRule::ornament_ground>(frame, origin.x, origin.y);
          }
        }
      } else {
        band.template operator()<ChannelRule::red>(kFirstFlagRow, 39);
        // The preview skips row 40 without calling next_origin, so the cursor does not step and
        // row 41 reads the wave_x entry that row 40 reads in full screen.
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

void clear_block(ui::Bitmap& frame, const FrameBlock& block) {
  clear_frame_block(frame, block.first_row, block.last_row, block.first_column, block.last_column);
}

}  // namespace

void rasterise_frame(ui::Bitmap& frame, WaveState& state, FlagStyle style) {
  state.advance_phases();
  // Red and green dots write a single channel, so the last frame has to go first: red over a
  // leftover white pixel (255, 255, 255) would stay white.
  clear_block(frame, kFullScreenBlock);
  if (style == FlagStyle::red_green) {
    draw_cells<FlagStyle::red_green, Mode::full_screen>(frame, state);
  } else {
    draw_cells<FlagStyle::white_red_white, Mode::full_screen>(frame, state);
  }
}

void rasterise_preview_frame(ui::Bitmap& frame, WaveState& state, FlagStyle style) {
  state.advance_phases();
  clear_block(frame, kPreviewBlock);
  if (style == FlagStyle::red_green) {
    draw_cells<FlagStyle::red_green, Mode::preview>(frame, state);
  } else {
    draw_cells<FlagStyle::white_red_white, Mode::preview>(frame, state);
  }
}

void set_up_preview(ui::Bitmap& frame, WaveState& state) {
  state.build_wave_tables(kPreviewAmplitudeY, kPreviewAmplitudeX);
  // The phases advance before a preview frame is drawn, so 10 and 0 are the state before the first
  // frame, not the one it shows.
  state.column_phase = 10;
  state.row_phase = 0;
  clear_block(frame, kPreviewSetUpBlock);
}

}  // namespace render
