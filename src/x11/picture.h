// What the hack shows and how it writes it, without a server: where the picture goes in a window,
// how the window's pixels hold a colour, and the painter that draws the flag's dots straight into
// an image of those pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "render/flag_style.h"
#include "render/frame.h"
#include "render/stage.h"
#include "render/wave.h"

namespace x11 {

using render::FlagStyle;

// What a window shows: the Windows saver's 800 x 600 stage (the full-screen frame at (140, 120) on
// black), or, in a window too small for that, the preview's 152 x 112 frame.
enum class Picture : std::uint8_t { stage, preview };

// The rasterised frame: 550 x 340 pixels.
inline constexpr int kFrameWidth = render::kFrameWidth;
inline constexpr int kFrameHeight = render::kFrameHeight;

// The stage of the Windows saver: an 800 x 600 screen, black, the frame's top-left at (140, 120).
inline constexpr int kStageWidth = render::kStageWidth;
inline constexpr int kStageHeight = render::kStageHeight;
inline constexpr int kFrameLeftOnStage = render::kFrameLeftOnStage;
inline constexpr int kFrameTopOnStage = render::kFrameTopOnStage;

// The part of the frame that the preview draws in: its top-left 152 x 112 pixels.
inline constexpr int kPreviewWidth = 152;
inline constexpr int kPreviewHeight = 112;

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

// The part of the shown picture that changes from one frame to the next, in image pixels: every
// pixel the dots can reach; the rest stays black.
Box changing_part(const Layout& layout);

// What the X server says about a window's visual and the images it takes for it.
struct VisualFacts {
  bool true_color = false;
  std::string_view class_name;  // "TrueColor", "PseudoColor", ...
  int depth = 0;
  int bits_per_pixel = 0;  // of the server's images of that depth
  std::uint32_t red_mask = 0;
  std::uint32_t green_mask = 0;
  std::uint32_t blue_mask = 0;
  bool most_significant_byte_first = false;  // the server's image byte order
};

struct PixelLayout {
  int bytes_per_pixel = 4;  // 3 or 4
  bool most_significant_byte_first = false;
  int red_shift = 16;
  int green_shift = 8;
  int blue_shift = 0;
  // Bits set in every pixel: the alpha of a 32-bit visual, so that the picture is opaque.
  std::uint32_t opaque_bits = 0;

  std::uint32_t pixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    return opaque_bits | static_cast<std::uint32_t>(red) << red_shift |
           static_cast<std::uint32_t>(green) << green_shift | static_cast<std::uint32_t>(blue) << blue_shift;
  }
  std::uint32_t black() const { return opaque_bits; }
  friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

// The layout for a visual the hack can draw on exactly: TrueColor of depth 24 or 32 with one byte
// for each channel, in images of 24 or 32 bits per pixel. For any other visual, a sentence that
// says what it is and why it is refused.
std::variant<PixelLayout, std::string> pixel_layout_for(const VisualFacts& visual);

// An image of PixelLayout pixels: rows `stride` bytes apart, not owned.
struct ImageMemory {
  std::uint8_t* pixels = nullptr;
  std::size_t stride = 0;
};

// Draws the flag's frames straight into an image, the picture of each frame pixel a square of
// scale x scale image pixels: frame k is the frame after k ticks from a fresh start (the
// full-screen tables, both phases 0), or for the preview after k preview frames from the state the
// preview sets up before its loop; the same frames as zavirok-frames writes. Each frame touches
// only the pixels that change: the last frame's dots are made black, then this frame's are drawn.
class FlagPainter {
 public:
  FlagPainter(FlagStyle style, Picture picture, const PixelLayout& pixels);

  Picture picture() const { return picture_; }
  // From now on paints into `image`, which holds the picture's source_height * scale rows of
  // source_width * scale pixels; makes them all black. The frames go on from where they were.
  void use_image(ImageMemory image, int scale);
  // Paints the next frame. Nothing but this painter may write the image between two calls.
  void paint_next_frame();

 private:
  struct DotPlace {
    std::uint16_t x;
    std::uint16_t y;
    render::ChannelRule rule;
  };

  FlagStyle style_;
  Picture picture_;
  PixelLayout pixels_;
  render::WaveState wave_;
  ImageMemory image_;
  int scale_ = 1;
  // Where the image holds dots, in frame pixels: on the stage in the order of their rows, with the
  // index of each row's first dot in last_rows_; in the preview in drawing order.
  std::vector<DotPlace> last_dots_;
  std::vector<std::uint32_t> last_rows_;
  std::vector<DotPlace> next_dots_;
  std::vector<std::uint32_t> next_rows_;
};

}  // namespace x11
