/*
 * Places the flag's picture in a window by integer arithmetic alone. One function picks the
 * picture, its scale and its rectangle; the other takes a window size and such a rectangle and
 * returns what is left to blacken. Neither keeps state or calls the X library.
 */
#include "x11/layout.h"

#include <algorithm>

namespace x11 {

Layout layout_for_window(int width, int height) {
  Layout layout;
  if (width >= kStageWidth && height >= kStageHeight) {
    layout.picture = Picture::stage;
    // Both quotients are at least 1 here. A 1920 x 1200 window gives min(2, 2) = 2, so the stage
    // starts at left 160, top 0.
    layout.scale = std::min(width / kStageWidth, height / kStageHeight);
    layout.source_width = kFrameWidth;
    layout.source_height = kFrameHeight;
    const int stage_left = (width - kStageWidth * layout.scale) / 2;
    const int stage_top = (height - kStageHeight * layout.scale) / 2;
    layout.shown = {stage_left + kFrameLeftOnStage * layout.scale, stage_top + kFrameTopOnStage * layout.scale,
                    kFrameWidth * layout.scale, kFrameHeight * layout.scale};
    return layout;
  }
  layout.picture = Picture::preview;
  // Below 152 x 112 a quotient is 0, and the floor of 1 lets the picture overhang: width 100 gives
  // left -26.
  layout.scale = std::max(1, std::min(width / kPreviewWidth, height / kPreviewHeight));
  layout.source_width = kPreviewWidth;
  layout.source_height = kPreviewHeight;
  const int shown_width = kPreviewWidth * layout.scale;
  const int shown_height = kPreviewHeight * layout.scale;
  layout.shown = {(width - shown_width) / 2, (height - shown_height) / 2, shown_width, shown_height};
  return layout;
}

std::vector<Box> black_surroundings(int width, int height, const Box& shown) {
  const int left = std::clamp(shown.left, 0, width);
  const int top = std::clamp(shown.top, 0, height);
  // With left as the lower bound, a box wholly outside the window shrinks to nothing, not to a
  // negative width.
  const int right = std::clamp(shown.left + shown.width, left, width);
  const int bottom = std::clamp(shown.top + shown.height, top, height);
  std::vector<Box> boxes;
  const auto add = [&](int box_left, int box_top, int box_right, int box_bottom) {
    if (box_right > box_left && box_bottom > box_top) {
      boxes.push_back({box_left, box_top, box_right - box_left, box_bottom - box_top});
    }
  };
  // The strips above and below take the full width, the side ones only the rows between, so none
  // overlap.
  add(0, 0, width, top);
  add(0, bottom, width, height);
  add(0, top, left, bottom);
  add(right, top, width, bottom);
  return boxes;
}

}  // namespace x11
