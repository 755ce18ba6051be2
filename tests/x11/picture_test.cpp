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
  // The phases of the last frame (on the stage both are the same).
  int phase() const { return state_.column_phase; }

 private:
  FlagStyle style_;
  Picture picture_;
  ui::Bitmap frame_;
  render::WaveState state_;
};

// Every image pixel of the frame that begins `offset` bytes into the image against its frame pixel,
// byte by byte in the image's order, the frame's rows going on at the image's start past its end;
// and the padding after each of the image's rows untouched.
::testing::AssertionResult image_shows_frame(const std::vector<std::uint8_t>& image, std::size_t stride,
                                             const PixelLayout& pixels, RendererFrames& frames, int width, int height,
                                             int scale, std::uint8_t padding, std::size_t offset = 0,
                                             int image_width = 0) {
  for (int y = 0; y < height * scale; ++y) {
    const std::uint8_t* source_row = frames.row(y / scale);
    const std::size_t row_offset = (offset + static_cast<std::size_t>(y) * stride) % image.size();
    for (int x = 0; x < width * scale; ++x) {
      const std::uint8_t* source = source_row + 3 * (x / scale);
      const std::uint32_t value = pixels.pixel(source[2], source[1], source[0]);
      for (int index = 0; index < pixels.bytes_per_pixel; ++index) {
        const int shift = pixels.most_significant_byte_first ? 8 * (pixels.bytes_per_pixel - 1 - index) : 8 * index;
        const auto expected = static_cast<std::uint8_t>(value >> shift);
        std::size_t at = row_offset + static_cast<std::size_t>(x * pixels.bytes_per_pixel + index);
        if (at >= image.size()) at -= image.size();
        const std::uint8_t actual = image[at];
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
  bool padded;  // the stage's image rows (the preview's are always padded)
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
  // On the stage every step of the cycle twice at the scale of one, and more than a turn of the
  // image (58 steps go round it) at two: frames that run round its end from the third on, and
  // frames that begin anywhere in it. In the preview the cycle and its return to the first. Where
  // the rows are padded each stage frame is drawn whole at the start.
  for (const PixelLayout& pixels : kLayouts) cases.push_back({pixels, 1, 2 * render::kWaveLength + 1, false});
  cases.push_back({kLayouts[0], 2, 61, false});
  cases.push_back({kLayouts[4], 2, 61, false});
  cases.push_back({kLayouts[0], 3, render::kWaveLength + 1, false});
  for (const int scale : {1, 2}) {
    cases.push_back({kLayouts[0], scale, render::kWaveLength + 1, true});
    cases.push_back({kLayouts[4], scale, render::kWaveLength + 1, true});
  }
  for (const PainterCase& painted : cases) {
    for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
      for (const Picture picture : {Picture::stage, Picture::preview}) {
        const int scale = painted.scale;
        const Layout layout = layout_of(picture, scale);
        const bool ring = picture == Picture::stage && !painted.padded;
        const int bytes = painted.pixels.bytes_per_pixel;
        const std::size_t stride = static_cast<std::size_t>(image_width(layout) * bytes + (ring ? 0 : 12));
        const int rows = image_height(layout);
        std::vector<std::uint8_t> image(stride * static_cast<std::size_t>(rows), 0x5A);
        FlagPainter painter(style, picture, painted.pixels);
        painter.use_image({image.data(), stride, rows}, scale);
        RendererFrames frames(style, picture);
        const int frame_count = picture == Picture::stage ? painted.frames : std::min(painted.frames, 41);
        for (int frame = 1; frame <= frame_count; ++frame) {
          painter.paint_next_frame();
          frames.advance();
          const std::size_t offset = painter.frame_offset();
          const std::size_t step =
              static_cast<std::size_t>(kStageStep * scale) * (stride + static_cast<std::size_t>(bytes));
          ASSERT_EQ(offset, ring ? static_cast<std::size_t>(frame - 1) * step % image.size() : 0) << "frame " << frame;
          ASSERT_TRUE(image_shows_frame(image, stride, painted.pixels, frames, layout.source_width,
                                        layout.source_height, scale, 0x5A, offset, image_width(layout)))
              << "frame " << frame << (painted.padded ? " in padded rows" : "") << " of "
              << (style == FlagStyle::red_green ? "red-green" : "white-red-white")
              << (picture == Picture::stage ? " on the stage" : " in the preview") << " at scale " << scale << ", "
              << painted.pixels.bytes_per_pixel << " bytes a pixel, red shift " << painted.pixels.red_shift
              << (painted.pixels.most_significant_byte_first ? ", most significant byte first" : "");
        }
      }
    }
  }
}

// Whether the image's end cuts a run of image pixels of one of the boxes that step to the frame at
// `phase`, from the last frame at `last` to the next at `next` (bytes into the image).
bool end_cuts_a_box(const StageSteps& steps, int phase, std::size_t last, std::size_t next, std::size_t stride,
                    std::size_t image_bytes, int scale) {
  const auto cut = [&](std::size_t origin, const Box& box) {
    for (int line = box.top * scale; line < (box.top + box.height) * scale; ++line) {
      const std::size_t at =
          (origin + static_cast<std::size_t>(line) * stride + static_cast<std::size_t>(box.left * scale * 4)) %
          image_bytes;
      if (at + static_cast<std::size_t>(box.width * scale * 4) > image_bytes) return true;
    }
    return false;
  };
  for (const Box& box : steps.left_behind(phase)) {
    if (cut(last, box)) return true;
  }
  for (const ColourBoxes& fill : steps.fills(phase)) {
    for (const Box& box : fill.boxes) {
      if (cut(next, box)) return true;
    }
  }
  return false;
}

TEST(HackPixels, the_stage_stays_exact_where_the_images_end_cuts_a_run_of_a_steps_boxes) {
  // That happens only where a box's row meets the end, far into the frames: the frames go on until
  // a step writes across it, and that frame and the next few are held to the renderer's.
  for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
    for (const int scale : {1, 2}) {
      const Layout layout = layout_of(Picture::stage, scale);
      const std::size_t stride = static_cast<std::size_t>(image_width(layout) * 4);
      const int rows = image_height(layout);
      std::vector<std::uint8_t> image(stride * static_cast<std::size_t>(rows));
      const StageSteps steps(style);
      FlagPainter painter(style, Picture::stage, kLayouts[0]);
      painter.use_image({image.data(), stride, rows}, scale);
      RendererFrames frames(style, Picture::stage);
      int cut_at = 0;
      for (int frame = 1; frame <= 5000 && (cut_at == 0 || frame <= cut_at + 3); ++frame) {
        const std::size_t last = painter.frame_offset();
        painter.paint_next_frame();
        frames.advance();
        if (frame > 1 && cut_at == 0 &&
            end_cuts_a_box(steps, frames.phase(), last, painter.frame_offset(), stride, image.size(), scale)) {
          cut_at = frame;
        }
        if (cut_at != 0) {
          ASSERT_TRUE(image_shows_frame(image, stride, kLayouts[0], frames, kFrameWidth, kFrameHeight, scale, 0,
                                        painter.frame_offset()))
              << "frame " << frame << " at scale " << scale << ", the end cut a box at frame " << cut_at;
        }
      }
      ASSERT_NE(cut_at, 0) << "the image's end cut no box's run in 5000 frames at scale " << scale;
    }
  }
}

TEST(HackPixels, a_frame_that_runs_round_the_images_end_is_put_in_pieces_that_lie_in_the_image) {
  // An image of 10 rows of 8 pixels, 4 bytes each.
  const int bytes = 4;
  const int width = 8;
  const ImageMemory image{nullptr, width * bytes, 10};
  const struct {
    std::size_t frame_offset;
    int top;
    int height;
    int pieces;
  } cases[] = {
      {0, 0, 10, 1},           // the whole image
      {3 * 32 + 8, 1, 5, 1},   // ends before the image's end
      {3 * 32 + 8, 0, 7, 3},   // the end cuts the last row
      {5 * 32, 0, 7, 2},       // the end falls between two rows
      {5 * 32 + 12, 0, 7, 4},  // whole rows, the row cut, whole rows
      {5 * 32 + 12, 4, 3, 3},  // the end cuts the first row
      {9 * 32 + 20, 2, 3, 1},  // begins past the end
      {9 * 32 + 20, 0, 1, 2},  // one row, cut
      {9 * 32 + 20, 0, 2, 3},  // no whole rows before the cut
  };
  for (const auto& frame : cases) {
    const FramePieces pieces = frame_pieces(image, bytes, frame.frame_offset, width, frame.top, frame.height);
    EXPECT_EQ(pieces.count, frame.pieces) << "frame at " << frame.frame_offset << ", rows from " << frame.top;
    // Every pixel of the rows in exactly one piece, at its byte of the image.
    std::vector<int> covered(static_cast<std::size_t>(width * frame.height), 0);
    for (const ImagePiece& piece : pieces) {
      ASSERT_TRUE(piece.width > 0 && piece.height > 0 && piece.x >= 0 && piece.x + piece.width <= width &&
                  piece.y >= frame.top && piece.y + piece.height <= frame.top + frame.height);
      ASSERT_LE(piece.offset + static_cast<std::size_t>(piece.height - 1) * image.stride +
                    static_cast<std::size_t>(piece.width * bytes),
                image.bytes())
          << "a piece beyond the image's end, frame at " << frame.frame_offset;
      for (int y = piece.y; y < piece.y + piece.height; ++y) {
        for (int x = piece.x; x < piece.x + piece.width; ++x) {
          ++covered[static_cast<std::size_t>((y - frame.top) * width + x)];
          const std::size_t at = piece.offset + static_cast<std::size_t>(y - piece.y) * image.stride +
                                 static_cast<std::size_t>((x - piece.x) * bytes);
          const std::size_t expected =
              (frame.frame_offset + static_cast<std::size_t>(y) * image.stride + static_cast<std::size_t>(x * bytes)) %
              image.bytes();
          ASSERT_EQ(at, expected) << "pixel (" << x << ", " << y << ") of the frame at " << frame.frame_offset;
        }
      }
    }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), width * frame.height)
        << "frame at " << frame.frame_offset << ", rows from " << frame.top;
  }
}

TEST(HackPixels, a_new_image_gets_the_next_frame_and_the_frames_go_on_in_it) {
  const PixelLayout pixels = kLayouts[0];
  for (const Picture picture : {Picture::stage, Picture::preview}) {
    const Layout single = layout_of(picture, 1);
    FlagPainter painter(FlagStyle::red_green, picture, pixels);
    RendererFrames frames(FlagStyle::red_green, picture);
    const std::size_t first_stride = static_cast<std::size_t>(image_width(single)) * 4;
    std::vector<std::uint8_t> first(first_stride * static_cast<std::size_t>(image_height(single)), 0x11);
    painter.use_image({first.data(), first_stride, image_height(single)}, 1);
    for (int frame = 1; frame <= 5; ++frame) {
      painter.paint_next_frame();
      frames.advance();
    }
    // Twice the size: the dots of the first image are not erased in the second.
    const Layout doubled = layout_of(picture, 2);
    const std::size_t stride = static_cast<std::size_t>(image_width(doubled)) * 4;
    std::vector<std::uint8_t> second(stride * static_cast<std::size_t>(image_height(doubled)), 0x77);
    painter.use_image({second.data(), stride, image_height(doubled)}, 2);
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
