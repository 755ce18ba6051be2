/*
 * Checks the steps that drawing a frame is built from: making the black bitmap, clearing a
 * rectangle of it and writing one 2 x 2 dot by its channel rule. Each case starts from a bitmap of
 * its own, set up by initialise_frame_bitmap before any pixel is touched. Where it matters, the
 * bitmap is then filled with something other than black, so that both a missed pixel and a stray
 * write show.
 */
#include "render/frame.h"

#include <gtest/gtest.h>

#include "frame_pixels.h"
#include "render/full_screen.h"
#include "render/preview.h"
#include "ui/types.h"

namespace render {
namespace {

using render_test::Bgr;
using render_test::pixel_at;

TEST(FrameBitmap, a_fresh_frame_is_550_by_340_at_24_bits_and_all_black) {
  ui::Bitmap frame;
  initialise_frame_bitmap(frame);
  ASSERT_EQ(frame.width(), 550);
  ASSERT_EQ(frame.height(), 340);
  EXPECT_EQ(frame.pixel_format(), ui::PixelFormat::bgr24);
  for (std::uint8_t byte : render_test::bytes(frame)) ASSERT_EQ(byte, 0);
}

TEST(BlockClear, zeroes_exactly_its_block_and_leaves_the_rest_untouched) {
  // The last block is the single pixel in row 7 at the right edge, where first and last are equal.
  // It would come out empty if either end were left out.
  const FrameBlock blocks[] = {kFullScreenBlock, kPreviewSetUpBlock, kPreviewBlock, {7, 7, 549, 549}};
  for (const FrameBlock& block : blocks) {
    ui::Bitmap frame;
    initialise_frame_bitmap(frame);
    render_test::fill(frame, 0x5A);
    clear_frame_block(frame, block.first_row, block.last_row, block.first_column, block.last_column);
    for (int y = 0; y < 340; ++y) {
      for (int x = 0; x < 550; ++x) {
        const bool inside =
            y >= block.first_row && y <= block.last_row && x >= block.first_column && x <= block.last_column;
        const Bgr expected = inside ? render_test::kBlack : Bgr{0x5A, 0x5A, 0x5A};
        ASSERT_EQ(pixel_at(frame, x, y), expected)
            << "(" << x << ", " << y << ") after clearing rows " << block.first_row << "-" << block.last_row
            << ", columns " << block.first_column << "-" << block.last_column;
      }
    }
  }
}

TEST(BlockClear, a_block_reaching_outside_the_frame_is_refused_and_nothing_is_cleared) {
  // Each block is one step too far on a single side: row 340, row -1, column 550, column -1. The
  // limits must be checked before the first row is cleared, or the first block would lose 340 rows
  // and only then fail.
  const FrameBlock blocks[] = {{0, 340, 0, 549}, {-1, 339, 0, 549}, {0, 339, 0, 550}, {0, 339, -1, 549}};
  for (const FrameBlock& block : blocks) {
    ui::Bitmap frame;
    initialise_frame_bitmap(frame);
    render_test::fill(frame, 0x5A);
    EXPECT_THROW(clear_frame_block(frame, block.first_row, block.last_row, block.first_column, block.last_column),
                 ui::Error);
    for (const std::uint8_t byte : render_test::bytes(frame)) ASSERT_EQ(byte, 0x5A);
  }
}

// Black alone can't tell a channel written as 0 from one left alone. Over the pattern, red keeps
// blue 0x11 and green 0x22, while ornament_mark sets both to 0.
struct RuleCase {
  ChannelRule rule;
  Bgr on_black;
  Bgr on_pattern;  // over blue 0x11, green 0x22, red 0x33
};

TEST(Dot, writes_the_channels_of_its_rule_to_all_four_pixels_and_nothing_else) {
  const RuleCase cases[] = {
      {ChannelRule::white, {255, 255, 255}, {255, 255, 255}},
      {ChannelRule::red, {0, 0, 255}, {0x11, 0x22, 255}},
      {ChannelRule::green, {0, 200, 0}, {0x11, 200, 0x33}},
      {ChannelRule::ornament_ground, {200, 200, 200}, {200, 200, 200}},
      {ChannelRule::ornament_mark, {0, 0, 200}, {0, 0, 200}},
  };
  for (const RuleCase& c : cases) {
    for (const bool on_pattern : {false, true}) {
      ui::Bitmap frame;
      initialise_frame_bitmap(frame);
      if (on_pattern) {
        for (int y = 0; y < 340; ++y) {
          for (int x = 0; x < 550; ++x) {
            std::uint8_t* pixel = frame.scan_line(y) + 3 * x;
            pixel[0] = 0x11;
            pixel[1] = 0x22;
            pixel[2] = 0x33;
          }
        }
      }
      const Bgr background = on_pattern ? Bgr{0x11, 0x22, 0x33} : render_test::kBlack;
      // The last place where a dot fits: it covers columns 548 and 549 of rows 338 and 339. The
      // loops below also read the 16 pixels to its left and above, which must keep the background.
      put_dot(frame, 548, 338, c.rule);
      for (int y = 336; y < 340; ++y) {
        for (int x = 545; x < 550; ++x) {
          const bool covered = x >= 548 && y >= 338;
          const Bgr expected = covered ? (on_pattern ? c.on_pattern : c.on_black) : background;
          EXPECT_EQ(pixel_at(frame, x, y), expected)
              << "rule " << static_cast<int>(c.rule) << " at (" << x << ", " << y << ")";
        }
      }
    }
  }
}

}  // namespace
}  // namespace render
