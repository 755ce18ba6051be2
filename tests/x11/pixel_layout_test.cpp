// The frame's blue-green-red bytes as X pixels: which visuals are drawn on and how, and the writer
// that keeps an image equal to the picture of the frame, frame after frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "x11/flag_frames.h"
#include "x11/pixel_layout.h"

namespace x11 {
namespace {

// Tests how a pixel layout is chosen from a visual's facts, and how the writer turns frame rows
// into image bytes. The layout tests go through tables of visuals and compare the whole answer of
// pixel_layout_for, either a layout or a refusal text. The writer tests pass a run of frames
// through one PictureWriter into one image, and after each frame compare that image with
// reference_picture, drawn from scratch from the same rows. The reference relies on
// PixelLayout::pixel, so the first test checks that method against plain numbers.
VisualFacts true_color(int depth, int bits_per_pixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                       bool most_significant_byte_first = false) {
  return VisualFacts{true, "TrueColor", depth, bits_per_pixel, red, green, blue, most_significant_byte_first};
}

// The three numbers after the byte order are the left shifts of red, green and blue; opaque holds
// the bits set in a pixel whatever its colour.
PixelLayout layout(int bytes, bool msb, int red, int green, int blue, std::uint32_t opaque) {
  return PixelLayout{bytes, msb, red, green, blue, opaque};
}

TEST(HackPixels, the_usual_24_and_32_bit_true_color_visuals_place_each_channel_by_its_mask) {
  const struct {
    VisualFacts visual;
    // Each shift is the place of the mask's lowest bit: 0xff00 gives 8, 0xff000000 gives 24. The
    // last visual keeps its colours in the upper three bytes, so the bits left over for alpha are
    // 0xff.
    PixelLayout expected;
  } cases[] = {
      {true_color(24, 32, 0xff0000, 0xff00, 0xff), layout(4, false, 16, 8, 0, 0)},
      {true_color(24, 32, 0xff, 0xff00, 0xff0000), layout(4, false, 0, 8, 16, 0)},
      {true_color(24, 32, 0xff0000, 0xff00, 0xff, true), layout(4, true, 16, 8, 0, 0)},
      {true_color(24, 24, 0xff0000, 0xff00, 0xff), layout(3, false, 16, 8, 0, 0)},
      // A 32-bit visual's alpha is set, so that the picture is opaque.
      {true_color(32, 32, 0xff0000, 0xff00, 0xff), layout(4, false, 16, 8, 0, 0xff000000)},
      {true_color(32, 32, 0xff000000, 0xff0000, 0xff00), layout(4, false, 24, 16, 8, 0xff)},
  };
  for (const auto& visual : cases) {
    const std::variant<PixelLayout, std::string> result = pixel_layout_for(visual.visual);
    // The text after << is evaluated only when the check fails, and then the variant does hold the
    // string.
    ASSERT_TRUE(std::holds_alternative<PixelLayout>(result)) << std::get<std::string>(result);
    EXPECT_EQ(std::get<PixelLayout>(result), visual.expected);
  }
  const PixelLayout argb = layout(4, false, 16, 8, 0, 0xff000000);
  // 255 shifted by 16 is 0xff0000, 200 is 0xc8 and shifted by 8 gives 0xc800, blue adds nothing,
  // and the alpha bits complete 0xffffc800.
  EXPECT_EQ(argb.pixel(255, 200, 0), 0xffffc800u);
  EXPECT_EQ(argb.black(), 0xff000000u);
}

// The masks are named in the refusal only for TrueColor. DirectColor is refused even with the
// masks of an accepted visual, and a visual with good masks is still refused when its pixels are
// kept in 16 bits, with a text of its own.
TEST(HackPixels, a_visual_that_cannot_show_the_frames_exact_colours_is_refused_with_what_it_is) {
  const struct {
    VisualFacts visual;
    std::string reason;
  } cases[] = {
      {true_color(16, 16, 0xf800, 0x7e0, 0x1f),
       "the window's visual is 16-bit TrueColor (red 0xf800, green 0x7e0, blue 0x1f); zavirok draws only on 24- "
       "and 32-bit TrueColor visuals with 8 bits for each colour"},
      {true_color(15, 16, 0x7c00, 0x3e0, 0x1f),
       "the window's visual is 15-bit TrueColor (red 0x7c00, green 0x3e0, blue 0x1f); zavirok draws only on 24- "
       "and 32-bit TrueColor visuals with 8 bits for each colour"},
      {true_color(30, 32, 0x3ff00000, 0xffc00, 0x3ff),
       "the window's visual is 30-bit TrueColor (red 0x3ff00000, green 0xffc00, blue 0x3ff); zavirok draws only on "
       "24- and 32-bit TrueColor visuals with 8 bits for each colour"},
      {VisualFacts{false, "PseudoColor", 8, 8, 0, 0, 0, false},
       "the window's visual is 8-bit PseudoColor; zavirok draws only on 24- and 32-bit TrueColor visuals with 8 "
       "bits for each colour"},
      {VisualFacts{false, "DirectColor", 24, 32, 0xff0000, 0xff00, 0xff, false},
       "the window's visual is 24-bit DirectColor; zavirok draws only on 24- and 32-bit TrueColor visuals with 8 "
       "bits for each colour"},
      {true_color(24, 32, 0xff0000, 0xff0000, 0xff),
       "the window's visual is 24-bit TrueColor (red 0xff0000, green 0xff0000, blue 0xff); zavirok draws only on "
       "24- and 32-bit TrueColor visuals with 8 bits for each colour"},
      {true_color(24, 16, 0xff0000, 0xff00, 0xff),
       "the server keeps 24-bit TrueColor pixels in 16 bits; zavirok writes images of 24 or 32 bits per pixel"},
  };
  for (const auto& visual : cases) {
    const std::variant<PixelLayout, std::string> result = pixel_layout_for(visual.visual);
    // On failure the variant holds a layout and no text, so the expected reason is printed to tell
    // which case it was.
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << visual.reason;
    EXPECT_EQ(std::get<std::string>(result), visual.reason);
  }
}

// A frame of any width: rows of three bytes a pixel, as the writer reads them.
struct TestFrame {
  // The vector starts with zeros, so a new frame is all black.
  TestFrame(int frame_width, int frame_height)
      : width(frame_width),
        height(frame_height),
        bytes(static_cast<std::size_t>(frame_width) * static_cast<std::size_t>(frame_height) * 3) {}
  // Points at the blue byte, with green and red after it. In a frame 13 wide, pixel(2, 1) is at
  // byte (1 * 13 + 2) * 3 = 45. Nothing checks the range of x and y.
  std::uint8_t* pixel(int x, int y) {
    return &bytes[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
  }
  // The pointers lead into bytes, so they hold only while the frame lives and its vector is not
  // resized.
  std::vector<const std::uint8_t*> rows() const {
    std::vector<const std::uint8_t*> result;
    for (int y = 0; y < height; ++y)
      result.push_back(&bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3]);
    return result;
  }
  int width;
  int height;
  std::vector<std::uint8_t> bytes;
};

// The picture the obvious way: every image pixel from its frame pixel, byte by byte in the
// image's order.
std::vector<std::uint8_t> reference_picture(const PixelLayout& layout, const std::vector<const std::uint8_t*>& rows,
                                            int width, int height, int scale, std::size_t stride) {
  std::vector<std::uint8_t> image(stride * static_cast<std::size_t>(height * scale), 0xEE);
  for (int y = 0; y < height * scale; ++y) {
    for (int x = 0; x < width * scale; ++x) {
      // Whole-number division repeats each frame pixel scale times both ways: at scale 3, image
      // columns 3 to 5 all read frame column 1.
      const std::uint8_t* source = rows[static_cast<std::size_t>(y / scale)] + 3 * (x / scale);
      const std::uint32_t value = layout.pixel(source[2], source[1], source[0]);
      std::uint8_t* target =
          &image[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x * layout.bytes_per_pixel)];
      for (int index = 0; index < layout.bytes_per_pixel; ++index) {
        // For three bytes the shifts run 16, 8, 0 with the most significant byte first, and 0, 8,
        // 16 otherwise. The cast then keeps the low eight bits.
        const int shift = layout.most_significant_byte_first ? 8 * (layout.bytes_per_pixel - 1 - index) : 8 * index;
        target[index] = static_cast<std::uint8_t>(value >> shift);
      }
    }
  }
  return image;
}

// Only the picture's pixels of each row count; the padding after them is the image's own.
void expect_same_picture(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected,
                         int row_bytes, int rows, std::size_t stride, const std::string& what) {
  for (int y = 0; y < rows; ++y) {
    for (int offset = 0; offset < row_bytes; ++offset) {
      const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(offset);
      if (actual[at] != expected[at]) {
        // FAIL returns from this helper alone, so the callers ask HasFailure themselves. The
        // braces around the bytes make them print as numbers, not characters.
        FAIL() << what << ": first difference in image row " << y << ", byte " << offset << ": " << int{actual[at]}
               << " instead of " << int{expected[at]};
      }
    }
  }
}

const PixelLayout kLayouts[] = {
    layout(4, false, 16, 8, 0, 0),           // the usual 24-bit visual
    layout(4, true, 16, 8, 0, 0),            // the same from a big-endian server
    layout(4, false, 0, 8, 16, 0),           // blue in the high byte
    layout(4, false, 16, 8, 0, 0xff000000),  // a 32-bit visual
    layout(3, false, 16, 8, 0, 0),           // packed 24-bit pixels
    layout(3, true, 0, 8, 16, 0),
};

// Sparse dots of every channel on black, placed so that groups of eight pixels turn black and
// coloured from one frame to the next, among them the first and last pixels of rows.
void scatter_dots(TestFrame& frame, std::mt19937& random) {
  // Clearing first lets pixels coloured in the last frame go back to black, which the writer must
  // also carry into the image.
  std::fill(frame.bytes.begin(), frame.bytes.end(), 0);
  std::uniform_int_distribution<int> column(0, frame.width - 1);
  std::uniform_int_distribution<int> row(0, frame.height - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  // One dot for every 40 pixels: 96 in a 550 x 7 frame, 2 in a 13 x 7 one, and none at width 5,
  // where only the row ends below are coloured.
  for (int dot = 0; dot < frame.width * frame.height / 40; ++dot) {
    std::uint8_t* pixel = frame.pixel(column(random), row(random));
    // The negated low bit is either 0 or all ones, so about half of the channels stay 0 and many
    // dots have only one or two channels lit.
    for (int channel = 0; channel < 3; ++channel)
      pixel[channel] = static_cast<std::uint8_t>(byte(random) & -(byte(random) & 1));
  }
  // With 7 rows these are rows 0, 3 and 6. The values 1 and 2 are barely off black, so a writer
  // that took them for black would be caught.
  for (int y = 0; y < frame.height; y += 3) {
    frame.pixel(0, y)[0] = 1;
    frame.pixel(frame.width - 1, y)[2] = 2;
  }
}

TEST(HackPixels, the_writer_keeps_the_image_equal_to_the_picture_of_each_frame_in_turn) {
  for (const PixelLayout& pixels : kLayouts) {
    // Counted in groups of eight pixels, 550 leaves 6 over, 152 leaves none, 13 leaves 5, and 5
    // does not fill a single group.
    for (const int width : {550, 152, 13, 5}) {
      for (const int scale : {1, 2, 3}) {
        const int height = 7;
        // The 12 spare bytes make a row's start differ from the end of the row before, so a writer
        // that ignored the stride would be caught.
        const std::size_t stride = static_cast<std::size_t>(width * scale * pixels.bytes_per_pixel + 12);
        // Whatever a new image holds is overwritten by the first picture.
        std::vector<std::uint8_t> image(stride * static_cast<std::size_t>(height * scale), 0x5A);
        // One writer and one image serve all six turns, because what is tested is the step from
        // one frame to the next.
        PictureWriter writer(pixels, width, height, scale, image.data(), stride);
        // The fixed seed gives every layout the same dots for a width and scale, and lets a
        // failure be repeated.
        std::mt19937 random(static_cast<unsigned>(width * 10 + scale));
        TestFrame frame(width, height);
        for (int turn = 0; turn < 6; ++turn) {
          if (turn == 3) {
            std::fill(frame.bytes.begin(), frame.bytes.end(), 0);  // all black after colour
          } else {
            scatter_dots(frame, random);
          }
          writer.write(frame.rows());
          const std::string what = "bytes " + std::to_string(pixels.bytes_per_pixel) + " shifts " +
                                   std::to_string(pixels.red_shift) + " width " + std::to_string(width) + " scale " +
                                   std::to_string(scale) + " turn " + std::to_string(turn);
          expect_same_picture(image, reference_picture(pixels, frame.rows(), width, height, scale, stride),
                              width * scale * pixels.bytes_per_pixel, height * scale, stride, what);
          // One wrong image is enough; going on would bury its message under those of later turns.
          if (HasFailure()) return;
        }
      }
    }
  }
}

TEST(HackPixels, the_writer_shows_forty_real_frames_of_both_pictures_exactly) {
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    for (const Picture picture : {Picture::stage, Picture::preview}) {
      const int width = picture == Picture::stage ? kFrameWidth : kPreviewWidth;
      const int height = picture == Picture::stage ? kFrameHeight : kPreviewHeight;
      const PixelLayout pixels = layout(4, false, 16, 8, 0, 0);
      const std::size_t stride = static_cast<std::size_t>(width) * 4;
      std::vector<std::uint8_t> image(stride * static_cast<std::size_t>(height), 0x5A);
      PictureWriter writer(pixels, width, height, 1, image.data(), stride);
      FlagFrames frames(style, picture);
      for (int frame = 1; frame <= 40; ++frame) {
        frames.advance();
        // The row pointers are fetched again after each advance, so the test does not depend on
        // their staying the same from frame to frame.
        std::vector<const std::uint8_t*> rows;
        for (int y = 0; y < height; ++y) rows.push_back(frames.row(y));
        writer.write(rows);
        expect_same_picture(image, reference_picture(pixels, rows, width, height, 1, stride), width * 4, height, stride,
                            "frame " + std::to_string(frame));
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace x11
