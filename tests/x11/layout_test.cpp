// Where the picture goes: the stage centred at the largest whole scale, the preview in small
// windows, and the black around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "x11/layout.h"

namespace x11 {
namespace {

struct LayoutCase {
  int width;
  int height;
  Layout expected;
};

TEST(HackLayout, the_picture_is_centred_at_the_largest_whole_scale_that_fits) {
  const LayoutCase cases[] = {
      // The stage: the frame at (140, 120) of 800 x 600, times the scale, inside the centred stage.
      {800, 600, {Picture::stage, 1, 550, 340, {140, 120, 550, 340}}},
      {1024, 768, {Picture::stage, 1, 550, 340, {252, 204, 550, 340}}},
      {1920, 1080, {Picture::stage, 1, 550, 340, {700, 360, 550, 340}}},
      {1599, 1200, {Picture::stage, 1, 550, 340, {539, 420, 550, 340}}},
      {1600, 1199, {Picture::stage, 1, 550, 340, {540, 419, 550, 340}}},
      {1600, 1200, {Picture::stage, 2, 550, 340, {280, 240, 1100, 680}}},
      {2048, 1536, {Picture::stage, 2, 550, 340, {504, 408, 1100, 680}}},
      {2560, 1440, {Picture::stage, 2, 550, 340, {760, 360, 1100, 680}}},
      {3840, 2160, {Picture::stage, 3, 550, 340, {1140, 540, 1650, 1020}}},
      {7680, 4320, {Picture::stage, 7, 550, 340, {2020, 900, 3850, 2380}}},
      // Narrower or lower than the stage: the preview's 152 x 112.
      {799, 600, {Picture::preview, 5, 152, 112, {19, 20, 760, 560}}},
      {800, 599, {Picture::preview, 5, 152, 112, {20, 19, 760, 560}}},
      {320, 240, {Picture::preview, 2, 152, 112, {8, 8, 304, 224}}},
      {152, 112, {Picture::preview, 1, 152, 112, {0, 0, 152, 112}}},
      {200, 150, {Picture::preview, 1, 152, 112, {24, 19, 152, 112}}},
      // Smaller than the preview: once, centred, cut by the window's edges.
      {100, 80, {Picture::preview, 1, 152, 112, {-26, -16, 152, 112}}},
      {1, 1, {Picture::preview, 1, 152, 112, {-75, -55, 152, 112}}},
  };
  for (const LayoutCase& window : cases) {
    EXPECT_EQ(layout_for_window(window.width, window.height), window.expected)
        << window.width << " x " << window.height;
  }
}

// The window as characters: '#' for the picture, '.' for a pixel of one black box, and a digit
// where boxes overlap or a pixel is left uncovered would show as '2' or ' '.
std::vector<std::string> paint(int width, int height, const Box& shown) {
  std::vector<std::string> grid(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), ' '));
  const auto cover = [&](const Box& box, char mark) {
    for (int y = box.top; y < box.top + box.height; ++y) {
      for (int x = box.left; x < box.left + box.width; ++x) {
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        char& pixel = grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        pixel = pixel == ' ' ? mark : '2';
      }
    }
  };
  cover(shown, '#');
  for (const Box& box : black_surroundings(width, height, shown)) {
    EXPECT_GT(box.width, 0);
    EXPECT_GT(box.height, 0);
    cover(box, '.');
  }
  return grid;
}

TEST(HackLayout, the_black_boxes_cover_everything_but_the_picture_once) {
  EXPECT_EQ(paint(8, 5, {2, 1, 4, 2}), (std::vector<std::string>{
                                           "........",
                                           "..####..",
                                           "..####..",
                                           "........",
                                           "........",
                                       }));
  // A picture beyond the window's edges leaves boxes only where the window is.
  EXPECT_EQ(paint(6, 4, {-2, 1, 5, 5}), (std::vector<std::string>{
                                            "......",
                                            "###...",
                                            "###...",
                                            "###...",
                                        }));
  EXPECT_EQ(paint(4, 3, {-3, -2, 10, 10}), (std::vector<std::string>{
                                               "####",
                                               "####",
                                               "####",
                                           }));
  EXPECT_EQ(paint(5, 3, {0, 0, 5, 2}), (std::vector<std::string>{
                                           "#####",
                                           "#####",
                                           ".....",
                                       }));
}

}  // namespace
}  // namespace x11
