// What the hack shows and how it writes it, without a server: where the picture goes in a window,
// how the window's pixels hold a colour, and the painter that draws the flag's dots straight into
// an image of those pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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

// An image of PixelLayout pixels: `rows` rows `stride` bytes apart, not owned.
struct ImageMemory {
  std::uint8_t* pixels = nullptr;
  std::size_t stride = 0;
  int rows = 0;
  std::size_t bytes() const { return stride * static_cast<std::size_t>(rows); }
};

// How far on each stage frame lies in its image from the one before: six frame pixels' rows and six
// frame pixels.
inline constexpr int kStageStep = 6;

// The size in pixels of the image a layout's picture is painted in: as wide as its frame; the
// stage's higher by a step and a row. Its frames step round the image's bytes as a ring
// (FlagPainter), and a step makes black what the last frame leaves behind while it draws the next,
// so both must fit.
int image_width(const Layout& layout);
int image_height(const Layout& layout);

// A rectangle of a frame as it lies in its image: `width` x `height` pixels at (x, y) of the frame,
// the first `offset` bytes into the image and its rows the image's stride apart.
struct ImagePiece {
  std::size_t offset = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The rows `top` to `top + height - 1` of a frame `width` pixels wide whose first pixel lies
// `frame_offset` bytes into `image`, where rows that run past the image's end go on at its start:
// one piece where they do not, else the whole rows before the row the end cuts, that row's part
// before the end and its part after, and the whole rows after it (none empty). `width` pixels of
// `bytes_per_pixel` fill a row where the rows can run past the end.
struct FramePieces {
  std::array<ImagePiece, 4> pieces;
  int count = 0;
  const ImagePiece* begin() const { return pieces.data(); }
  const ImagePiece* end() const { return pieces.data() + count; }
};
FramePieces frame_pieces(const ImageMemory& image, int bytes_per_pixel, std::size_t frame_offset, int width, int top,
                         int height);

// One colour (0xRRGGBB) filled into boxes of frame pixels.
struct ColourBoxes {
  std::uint32_t rgb = 0;
  std::vector<Box> boxes;
};

// The wave travels: each dot of a stage frame lies where a dot of the frame before lay, six frame
// pixels up and to the left (its cell is one column left and one row up of that one, both waves
// one step on). So a frame that begins six rows and six pixels further on in the same image (rows
// of the frame's width, one after another) already holds all that frame's dots but the few that
// differ. These are the boxes that make an image black but for the last frame into one black but
// for the next, for each of the 40 frames of the cycle, found once from the renderer's frames: the
// dots that enter, leave or change colour.
class StageSteps {
 public:
  explicit StageSteps(FlagStyle style);
  // The boxes to the frame whose phases are `phase` (0 to 39; both phases of a stage frame are the
  // same), in frame pixels from the new frame's top-left; none overlaps another.
  const std::vector<ColourBoxes>& fills(int phase) const { return fills_[static_cast<std::size_t>(phase)]; }
  // The boxes to make black that the frame at `phase` leaves behind, in frame pixels from the last
  // frame's top-left.
  const std::vector<Box>& left_behind(int phase) const { return left_behind_[static_cast<std::size_t>(phase)]; }

 private:
  std::array<std::vector<ColourBoxes>, render::kWaveLength> fills_;
  std::array<std::vector<Box>, render::kWaveLength> left_behind_;
};

// Draws the flag's frames straight into an image, the picture of each frame pixel a square of
// scale x scale image pixels: frame k is the frame after k ticks from a fresh start (the
// full-screen tables, both phases 0), or for the preview after k preview frames from the state the
// preview sets up before its loop; the same frames as zavirok-frames writes. The preview is drawn
// at the image's top-left, each frame by making the last frame's dots black and drawing its own.
// The stage's first frame in an image is drawn whole at its start, and each next one a step further
// on by the step's boxes (StageSteps), the image black around the frame: its bytes are a ring, and
// a frame's rows that run past its end go on at its start. Where the image's rows are padded, so
// that a step would not lie six pixels on, each stage frame is drawn at the start as the preview is.
class FlagPainter {
 public:
  FlagPainter(FlagStyle style, Picture picture, const PixelLayout& pixels);

  Picture picture() const { return picture_; }
  // From now on paints into `image`, which holds image_height rows of image_width pixels of the
  // picture's layout at `scale`. The frames go on from where they were.
  void use_image(ImageMemory image, int scale);
  // Paints the next frame. Nothing but this painter may write the image between two calls.
  void paint_next_frame();
  // Where the last frame painted lies in the image: the offset in bytes of its first pixel, its
  // rows the image's stride apart and going on at the image's start past its end (frame_pieces).
  std::size_t frame_offset() const { return frame_offset_; }

 private:
  void paint_frame();

  struct DotPlace {
    std::uint16_t x;
    std::uint16_t y;
    render::ChannelRule rule;
  };

  // A box of a step (StageSteps) as this image holds it: `lines` lines of `pixels` pixels of
  // `value`, the first `offset` bytes after the last frame's first byte.
  struct StepRun {
    std::uint32_t offset;
    std::uint32_t value;
    std::uint16_t pixels;
    std::uint16_t lines;
  };
  // How far on in the image each stage frame begins: six rows and six pixels at the scale.
  std::size_t step_bytes() const;
  void find_step_runs();

  FlagStyle style_;
  Picture picture_;
  PixelLayout pixels_;
  render::WaveState wave_;
  ImageMemory image_;
  int scale_ = 1;
  std::vector<DotPlace> last_dots_;  // the preview's dots in the image, in drawing order
  std::vector<DotPlace> next_dots_;
  std::unique_ptr<StageSteps> steps_;                                // the stage's
  std::array<std::vector<StepRun>, render::kWaveLength> step_runs_;  // in this image, for each phase
  std::size_t frame_offset_ = 0;
  bool steps_ring_ = false;  // the stage's frames step round the image
  bool drawn_ = false;       // a frame is in the image
};

}  // namespace x11
