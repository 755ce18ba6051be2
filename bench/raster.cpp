// bench/raster: each rasteriser against its floor, measured in the same run by the same build.
//
// A rasteriser's floor is the same work done in the plainest loop: the same block cleared, then
// every pixel of the finished frame that is not black written once, with its final colour, from a
// list made beforehand (the pixel's place in the frame and its three bytes), with no wave walk, no
// cell rules and no overlap. Both run frame after frame through the 40 frames of the animation, in
// alternating rounds; the fastest round of each counts. One line per figure:
//
//   ratio <rasteriser>/<style> <time over its floor's> (<time> us a frame, floor <time> us)
//
// and the program checks that the rasteriser's frames are the floor's, byte for byte (exit status 1
// when they are not). The timing loop is its own, not Google Benchmark's, so that the same program
// builds with the MinGW cross compiler, which has no Google Benchmark, and runs under Wine.
//
//   raster [--rounds N]     N rounds (default 25) of 400 frames each
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include "render/flag.h"
#include "render/full_screen.h"
#include "render/preview.h"

namespace {

using render::FlagStyle;
using render::Mode;
using Clock = std::chrono::steady_clock;

constexpr int kFramesPerBatch = 400;
constexpr double kLimit = 1.2;

// The state each mode's frames start from: the program's start-up, and for the preview its set-up.
struct Scene {
  explicit Scene(Mode mode) {
    state.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
    render::initialise_frame_bitmap(frame);
    if (mode == Mode::preview) render::set_up_preview(frame, state);
  }
  ui::Bitmap frame;
  render::WaveState state;
};

const render::FrameBlock& block_of(Mode mode) {
  return mode == Mode::preview ? render::kPreviewBlock : render::kFullScreenBlock;
}

void rasterise(Scene& scene, FlagStyle style, Mode mode) {
  if (mode == Mode::preview) {
    render::rasterise_preview_frame(scene.frame, scene.state, style);
  } else {
    render::rasterise_frame(scene.frame, scene.state, style);
  }
}

// A pixel of a finished frame: where its bytes start, counted from the frame's first byte.
struct FinalPixel {
  std::uint32_t offset;
  std::uint8_t blue;
  std::uint8_t green;
  std::uint8_t red;
};
using FinalPixels = std::vector<FinalPixel>;

// The non-black pixels of the 40 frames, each frame's in row order, drawn cell by cell with each
// cell's rule on a black frame.
std::vector<FinalPixels> final_pixels(FlagStyle style, Mode mode) {
  Scene scene(mode);
  std::vector<FinalPixels> frames;
  for (int k = 0; k < render::kWaveLength; ++k) {
    scene.state.advance_phases();
    ui::Bitmap drawn;
    render::initialise_frame_bitmap(drawn);
    render::walk_frame(scene.state, style, mode, [&](const render::WalkedCell& cell) {
      const render::DotOrigin origin = render::dot_position(style, mode, cell.column, cell.row, cell.dx, cell.dy);
      render::put_dot(drawn, origin.x, origin.y, cell.rule);
    });
    FinalPixels pixels;
    const std::uint8_t* first = drawn.scan_line(0);
    for (int y = 0; y < drawn.height(); ++y) {
      const std::uint8_t* row = drawn.scan_line(y);
      for (int x = 0; x < drawn.width(); ++x) {
        const std::uint8_t* pixel = row + 3 * x;
        if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0) continue;
        pixels.push_back({static_cast<std::uint32_t>(pixel - first), pixel[0], pixel[1], pixel[2]});
      }
    }
    frames.push_back(std::move(pixels));
  }
  return frames;
}

void write_floor_frame(ui::Bitmap& frame, const render::FrameBlock& block, const FinalPixels& pixels) {
  render::clear_frame_block(frame, block.first_row, block.last_row, block.first_column, block.last_column);
  std::uint8_t* const first = frame.scan_line(0);
  for (const FinalPixel& final_pixel : pixels) {
    std::uint8_t* const pixel = first + final_pixel.offset;
    pixel[0] = final_pixel.blue;
    pixel[1] = final_pixel.green;
    pixel[2] = final_pixel.red;
  }
}

std::vector<std::uint8_t> bytes_of(const ui::Bitmap& frame) {
  std::vector<std::uint8_t> bytes;
  const auto row_bytes = static_cast<std::size_t>(frame.width()) * 3;
  for (int y = 0; y < frame.height(); ++y) {
    const std::uint8_t* row = frame.scan_line(y);
    bytes.insert(bytes.end(), row, row + row_bytes);
  }
  return bytes;
}

template <class Work>
double microseconds_per_frame(Work&& work) {
  const Clock::time_point start = Clock::now();
  for (int k = 0; k < kFramesPerBatch; ++k) work();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kFramesPerBatch;
}

struct Figure {
  const char* name;
  FlagStyle style;
  Mode mode;
};

// Measures one figure and prints its line; false when the rasteriser's frames are not the floor's.
bool measure(const Figure& figure, int rounds) {
  const std::vector<FinalPixels> frames = final_pixels(figure.style, figure.mode);
  const render::FrameBlock& block = block_of(figure.mode);
  Scene rasterised(figure.mode);
  Scene floor(figure.mode);
  std::size_t floor_frame = 0;
  const auto next_floor_frame = [&] {
    write_floor_frame(floor.frame, block, frames[floor_frame]);
    floor_frame = (floor_frame + 1) % frames.size();
  };

  double fastest = std::numeric_limits<double>::infinity();
  double fastest_floor = std::numeric_limits<double>::infinity();
  for (int round = 0; round < rounds; ++round) {
    fastest = std::min(fastest, microseconds_per_frame([&] { rasterise(rasterised, figure.style, figure.mode); }));
    fastest_floor = std::min(fastest_floor, microseconds_per_frame(next_floor_frame));
  }

  // Both have drawn the same number of frames, so they stand at the same frame of the animation.
  const bool same = bytes_of(rasterised.frame) == bytes_of(floor.frame);
  const double ratio = fastest / fastest_floor;
  std::printf("ratio %-40s %5.2f (%6.2f us a frame, floor %6.2f us)%s%s\n", figure.name, ratio, fastest, fastest_floor,
              ratio > kLimit ? " ABOVE THE LIMIT OF 1.2" : "", same ? "" : " FRAMES DIFFER FROM THE FLOOR'S");
  std::fflush(stdout);
  return same;
}

int usage() {
  std::fputs("usage: raster [--rounds N]   (N from 1 to 1000, default 25)\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 25;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--rounds" && index + 1 < argc) {
      const std::string_view value = argv[++index];
      rounds = 0;
      for (const char c : value) {
        if (c < '0' || c > '9' || rounds > 1000) return usage();
        rounds = rounds * 10 + (c - '0');
      }
      if (rounds < 1 || rounds > 1000) return usage();
    } else {
      return usage();
    }
  }

  const Figure figures[] = {
      {"rasterise_frame/red_green", FlagStyle::red_green, Mode::full_screen},
      {"rasterise_frame/white_red_white", FlagStyle::white_red_white, Mode::full_screen},
      {"rasterise_preview_frame/red_green", FlagStyle::red_green, Mode::preview},
      {"rasterise_preview_frame/white_red_white", FlagStyle::white_red_white, Mode::preview},
  };
  bool all_same = true;
  for (const Figure& figure : figures) all_same = measure(figure, rounds) && all_same;
  return all_same ? 0 : 1;
}
