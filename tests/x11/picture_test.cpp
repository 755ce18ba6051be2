// The picture without a server: where it goes (the stage centred at the largest whole scale, the
// preview in small windows, the black around it), which visuals are drawn on and how, and the
// painter that keeps an image the picture of each frame in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "render/flag.h"
#include "render/full_screen.h"
#include "render/preview.h"
#include "ui/bitmap.h"
#include "x11/picture.h"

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

VisualFacts true_color(int depth, int bits_per_pixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                       bool most_significant_byte_first = false) {
  return VisualFacts{true, "TrueColor", depth, bits_per_pixel, red, green, blue, most_significant_byte_first};
}

PixelLayout layout(int bytes, bool msb, int red, int green, int blue, std::uint32_t opaque) {
  return PixelLayout{bytes, msb, red, green, blue, opaque};
}

TEST(HackPixels, the_usual_24_and_32_bit_true_color_visuals_place_each_channel_by_its_mask) {
  const struct {
    VisualFacts visual;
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
    ASSERT_TRUE(std::holds_alternative<PixelLayout>(result)) << std::get<std::string>(result);
    EXPECT_EQ(std::get<PixelLayout>(result), visual.expected);
  }
  const PixelLayout argb = layout(4, false, 16, 8, 0, 0xff000000);
  EXPECT_EQ(argb.pixel(255, 200, 0), 0xffffc800u);
  EXPECT_EQ(argb.black(), 0xff000000u);
}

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
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << visual.reason;
    EXPECT_EQ(std::get<std::string>(result), visual.reason);
  }
}

TEST(HackLayout, the_changing_part_is_the_block_the_dots_reach_at_the_picture_scale) {
  const Layout doubled_stage = layout_for_window(2048, 1536);
  EXPECT_EQ(changing_part(doubled_stage), (Box{10, 8, 1076, 672}));
  EXPECT_EQ(changing_part(layout_for_window(1024, 768)), (Box{5, 4, 538, 336}));
  EXPECT_EQ(changing_part(layout_for_window(320, 240)), (Box{0, 0, 302, 222}));
}

// The renderer's own frames, as the Windows saver draws them: the reference the painter is held to.
class RendererFrames {
 public:
  RendererFrames(FlagStyle style, Picture picture) : style_(style), picture_(picture) {
    state_.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
    render::initialise_frame_bitmap(frame_);
    if (picture == Picture::preview) render::set_up_preview(frame_, state_);
  }
  void advance() {
    if (picture_ == Picture::preview) {
      render::rasterise_preview_frame(frame_, state_, style_);
    } else {
      render::rasterise_frame(frame_, state_, style_);
    }
  }
  const std::uint8_t* row(int y) { return frame_.scan_line(y); }

 private:
  FlagStyle style_;
  Picture picture_;
  ui::Bitmap frame_;
  render::WaveState state_;
};

// Every image pixel of the frame that begins `offset` bytes into the image against its frame pixel,
// byte by byte in the image's order, and the padding after each of the image's rows untouched.
::testing::AssertionResult image_shows_frame(const std::vector<std::uint8_t>& image, std::size_t stride,
                                             const PixelLayout& pixels, RendererFrames& frames, int width, int height,
                                             int scale, std::uint8_t padding, std::size_t offset = 0,
                                             int image_width = 0) {
  for (int y = 0; y < height * scale; ++y) {
    const std::uint8_t* source_row = frames.row(y / scale);
    const std::uint8_t* image_row = &image[offset + static_cast<std::size_t>(y) * stride];
    for (int x = 0; x < width * scale; ++x) {
      const std::uint8_t* source = source_row + 3 * (x / scale);
      const std::uint32_t value = pixels.pixel(source[2], source[1], source[0]);
      for (int index = 0; index < pixels.bytes_per_pixel; ++index) {
        const int shift = pixels.most_significant_byte_first ? 8 * (pixels.bytes_per_pixel - 1 - index) : 8 * index;
        const auto expected = static_cast<std::uint8_t>(value >> shift);
        const std::uint8_t actual = image_row[x * pixels.bytes_per_pixel + index];
        if (actual != expected) {
          return ::testing::AssertionFailure()
                 << "image pixel (" << x << ", " << y << ") of the frame at byte " << offset << " byte " << index
                 << " is " << int{actual} << ", not " << int{expected};
        }
      }
    }
  }
  const std::size_t row_bytes =
      static_cast<std::size_t>((image_width > 0 ? image_width : width * scale) * pixels.bytes_per_pixel);
  for (std::size_t y = 0; y < image.size() / stride; ++y) {
    for (std::size_t at = row_bytes; at < stride; ++at) {
      if (image[y * stride + at] != padding) return ::testing::AssertionFailure() << "padding written in row " << y;
    }
  }
  return ::testing::AssertionSuccess();
}

const PixelLayout kLayouts[] = {
    layout(4, false, 16, 8, 0, 0),           // the usual 24-bit visual
    layout(4, true, 16, 8, 0, 0),            // the same from a big-endian server
    layout(4, false, 0, 8, 16, 0),           // blue in the high byte
    layout(4, false, 16, 8, 0, 0xff000000),  // a 32-bit visual
    layout(3, false, 16, 8, 0, 0),           // packed 24-bit pixels
    layout(3, true, 0, 8, 16, 0),
};

struct PainterCase {
  PixelLayout pixels;
  int scale;
  int frames;
  int frames_per_lap = kMostFramesPerLap;
};

Layout layout_of(Picture picture, int scale) {
  Layout layout;
  layout.picture = picture;
  layout.scale = scale;
  layout.source_width = picture == Picture::stage ? kFrameWidth : kPreviewWidth;
  layout.source_height = picture == Picture::stage ? kFrameHeight : kPreviewHeight;
  return layout;
}

TEST(HackPixels, the_painter_shows_the_renderers_frames_exactly_in_every_layout_style_picture_and_scale) {
  std::vector<PainterCase> cases;
  // On the stage two laps of the image and the first frame of a third: every step of the cycle
  // twice and each lap's whole first frame; in the preview the cycle and its return to the first.
  // Short laps begin at other places of the cycle, and more often.
  for (const PixelLayout& pixels : kLayouts) cases.push_back({pixels, 1, 2 * kMostFramesPerLap + 1});
  for (const int scale : {2, 3}) {
    cases.push_back({kLayouts[0], scale, kMostFramesPerLap + 1});
    cases.push_back({kLayouts[4], scale, kMostFramesPerLap + 1});
  }
  for (const int frames_per_lap : {1, kFewestFramesPerLap, 13}) {
    cases.push_back({kLayouts[0], 1, kMostFramesPerLap + 1, frames_per_lap});
    cases.push_back({kLayouts[4], 2, kMostFramesPerLap + 1, frames_per_lap});
  }
  for (const PainterCase& painted : cases) {
    for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
      for (const Picture picture : {Picture::stage, Picture::preview}) {
        const int scale = painted.scale;
        const Layout layout = layout_of(picture, scale);
        // Rows one after another, where the stage goes through its image in laps; padded rows, where
        // it does not.
        const bool laps = picture == Picture::stage && painted.pixels.bytes_per_pixel == 4;
        const int bytes = painted.pixels.bytes_per_pixel;
        const std::size_t stride = static_cast<std::size_t>(image_width(layout) * bytes + (laps ? 0 : 12));
        const int frames_per_lap = painted.frames_per_lap;
        std::vector<std::uint8_t> image(stride * static_cast<std::size_t>(image_height(layout, frames_per_lap)), 0x5A);
        FlagPainter painter(style, picture, painted.pixels);
        painter.use_image({image.data(), stride}, scale, frames_per_lap);
        RendererFrames frames(style, picture);
        const int frame_count = picture == Picture::stage ? painted.frames : std::min(painted.frames, 41);
        for (int frame = 1; frame <= frame_count; ++frame) {
          painter.paint_next_frame();
          frames.advance();
          const std::size_t offset = painter.frame_offset();
          const std::size_t step =
              static_cast<std::size_t>(kStageStep * scale) * (stride + static_cast<std::size_t>(bytes));
          ASSERT_EQ(offset, laps ? static_cast<std::size_t>((frame - 1) % frames_per_lap) * step : 0)
              << "frame " << frame << " in laps of " << frames_per_lap;
          ASSERT_TRUE(image_shows_frame(image, stride, painted.pixels, frames, layout.source_width,
                                        layout.source_height, scale, 0x5A, offset, image_width(layout)))
              << "frame " << frame << " in laps of " << frames_per_lap << " of "
              << (style == FlagStyle::red_green ? "red-green" : "white-red-white")
              << (picture == Picture::stage ? " on the stage" : " in the preview") << " at scale " << scale << ", "
              << painted.pixels.bytes_per_pixel << " bytes a pixel, red shift " << painted.pixels.red_shift
              << (painted.pixels.most_significant_byte_first ? ", most significant byte first" : "");
        }
      }
    }
  }
}

TEST(HackPixels, a_lap_lasts_about_four_tenths_of_a_second_from_seven_frames_to_the_whole_cycle) {
  const struct {
    int tick_ms;
    int frames;
  } cases[] = {{1, 40}, {10, 40}, {11, 36}, {20, 20}, {40, 10}, {55, 7}, {57, 7}, {100, 7}};
  for (const auto& lap : cases) EXPECT_EQ(frames_per_lap(lap.tick_ms), lap.frames) << lap.tick_ms << " ms";
}

TEST(HackPixels, a_new_image_gets_the_next_frame_and_the_frames_go_on_in_it) {
  const PixelLayout pixels = kLayouts[0];
  for (const Picture picture : {Picture::stage, Picture::preview}) {
    const Layout single = layout_of(picture, 1);
    FlagPainter painter(FlagStyle::red_green, picture, pixels);
    RendererFrames frames(FlagStyle::red_green, picture);
    const std::size_t first_stride = static_cast<std::size_t>(image_width(single)) * 4;
    std::vector<std::uint8_t> first(first_stride * static_cast<std::size_t>(image_height(single, kMostFramesPerLap)),
                                    0x11);
    painter.use_image({first.data(), first_stride}, 1, kMostFramesPerLap);
    for (int frame = 1; frame <= 5; ++frame) {
      painter.paint_next_frame();
      frames.advance();
    }
    // Twice the size: the dots of the first image are not erased in the second.
    const Layout doubled = layout_of(picture, 2);
    const std::size_t stride = static_cast<std::size_t>(image_width(doubled)) * 4;
    std::vector<std::uint8_t> second(stride * static_cast<std::size_t>(image_height(doubled, kFewestFramesPerLap)),
                                     0x77);
    painter.use_image({second.data(), stride}, 2, kFewestFramesPerLap);
    for (int frame = 6; frame <= 8; ++frame) {
      painter.paint_next_frame();
      frames.advance();
      ASSERT_TRUE(image_shows_frame(second, stride, pixels, frames, single.source_width, single.source_height, 2, 0x77,
                                    painter.frame_offset(), image_width(doubled)))
          << "frame " << frame;
    }
  }
}

TEST(HackSteps, the_boxes_of_a_step_lie_in_the_frame_and_none_overlaps_another) {
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    const StageSteps steps(style);
    for (int phase = 0; phase < render::kWaveLength; ++phase) {
      std::vector<int> covered(static_cast<std::size_t>(kFrameWidth) * kFrameHeight, 0);
      for (const ColourBoxes& fill : steps.fills(phase)) {
        for (const Box& box : fill.boxes) {
          ASSERT_TRUE(box.width > 0 && box.height > 0 && box.left >= 0 && box.top >= 0 &&
                      box.left + box.width <= kFrameWidth && box.top + box.height <= kFrameHeight)
              << "phase " << phase;
          for (int y = box.top; y < box.top + box.height; ++y) {
            for (int x = box.left; x < box.left + box.width; ++x) {
              ASSERT_EQ(++covered[static_cast<std::size_t>(y * kFrameWidth + x)], 1)
                  << "phase " << phase << " pixel (" << x << ", " << y << ")";
            }
          }
        }
      }
      // What the next frame leaves behind lies in the last one's first rows.
      for (const Box& box : steps.left_behind(phase)) {
        EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.top + box.height <= kStageStep + 1 &&
                    box.left + box.width <= kFrameWidth)
            << "phase " << phase;
      }
    }
  }
}

}  // namespace
}  // namespace x11
