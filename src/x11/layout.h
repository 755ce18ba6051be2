// Where the picture goes in a window of a given size: centred, scaled by the largest whole factor
// that fits, black around it.
#pragma once

#include <vector>

#include "x11/flag_frames.h"

namespace x11 {

// Left and top inclusive; width and height in pixels.
struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

struct Layout {
  Picture picture = Picture::stage;
  int scale = 1;
  // The frame's top-left source_width x source_height pixels are shown, each as a square of
  // scale x scale window pixels: the whole 550 x 340 frame on the stage, its 152 x 112 corner in
  // the preview.
  int source_width = kFrameWidth;
  int source_height = kFrameHeight;
  // Where the shown pixels land in the window; may reach beyond a window smaller than them.
  Box shown;
  friend bool operator==(const Layout&, const Layout&) = default;
};

// The stage, centred and scaled by the largest whole factor that lets all 800 x 600 of it fit; in
// a window narrower or lower than the stage, the preview's 152 x 112 the same way (at least once).
Layout layout_for_window(int width, int height);

// The parts of a width x height window outside `shown`, all black: at most four boxes (above,
// below, left, right), none empty.
std::vector<Box> black_surroundings(int width, int height, const Box& shown);

}  // namespace x11
