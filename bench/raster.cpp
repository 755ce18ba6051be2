// bench/raster: each rasteriser against its floor, measured in the same run by the same build.
//
// Two floors, each the plainest loop of a frame's work:
//   - the block's clear: the block the frame's dots can reach made black, nothing drawn: the
//     least that a frame which clears its block does. A full-screen frame erases only the last
//     frame's dots, and must take no longer than this;
//   - the pixel list: the same block cleared, then every pixel of the finished frame that is not
//     black written once, with its final colour, from a list made beforehand (the pixel's place in
//     the frame and its three bytes), with no wave walk, no cell rules and no overlap. The preview,
//     which writes every pixel of its block, is held against this one. Reading the list costs
//     more than a full-screen frame's work, so for the full screen it is no floor; its frames are
//     the check that the rasteriser's frames are right, byte for byte (exit status 1 when not).
// All three run frame after frame through the 40 frames of the animation, taking turns in each
// round and starting each round with another of them. One line per figure: the median of the
// rounds' ratios with the smallest and the largest, and the median times of a frame:
//
//   ratio <rasteriser>/<style> <median> (<min>-<max>) against <floor>; <time> us a frame, ...
//
// The full-screen frame writes its dots with 32-byte stores where the processor has AVX; the
// figures named .../16-byte are the same frames with the 16-byte stores of those without.
//
// The saver draws a frame every 55 ms and between two frames the blit, the window system and an
// idle processor leave its caches cold. So each full-screen figure has a cold line too: the same
// frames and the same clear, each alone after a buffer larger than the last-level cache has been
// read and written through (not timed), the 40 frames of the animation a round:
//
//   cold  <rasteriser>/<style> <median> (<min>-<max>) against the block's clear; <time> us ...
//
// The timing loop is its own, not Google Benchmark's, so that the same program builds with the
// MinGW cross compiler, which has no Google Benchmark, and runs under Wine.
//
//   raster [--rounds N]     N rounds (default 25) of 400 frames each, and as many cold rounds
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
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
// The full-screen frame takes no longer than clearing its block; the preview at most a tenth
// longer than writing its final pixels from the list.
constexpr double kFullScreenLimit = 1.0;
constexpr double kPreviewLimit = 1.1;

// Twice the last-level cache of the machines it runs on (32 MB), so that nothing of the frame is
// left in any cache once it has been touched through.
constexpr std::size_t kEvictionBytes = std::size_t{64} << 20;
constexpr std::size_t kCacheLine = 64;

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

void rasterise(Scene& scene, FlagStyle style, Mode mode, render::WideStores stores) {
  if (mode == Mode::preview) {
    render::rasterise_preview_frame(scene.frame, scene.state, style);
  } else {
    render::rasterise_frame(scene.frame, scene.state, style, stores);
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

// The median of a round's figures, with the smallest and the largest.
struct Spread {
  double median;
  double low;
  double high;
};

Spread spread_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  const double median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return {median, values.front(), values.back()};
}

struct Figure {
  const char* name;
  FlagStyle style;
  Mode mode;
  double limit;
  // The full-screen frame as the processor running it draws it, or with the 16-byte stores of
  // processors without AVX.
  render::WideStores stores = render::WideStores::detect;
};

// Measures one figure and prints its line; false when the rasteriser's frames are not the list
// floor's.
bool measure(const Figure& figure, int rounds) {
  const std::vector<FinalPixels> frames = final_pixels(figure.style, figure.mode);
  const render::FrameBlock& block = block_of(figure.mode);
  Scene rasterised(figure.mode);
  Scene listed(figure.mode);
  Scene cleared(figure.mode);
  std::size_t listed_frame = 0;
  const auto next_listed_frame = [&] {
    write_floor_frame(listed.frame, block, frames[listed_frame]);
    listed_frame = (listed_frame + 1) % frames.size();
  };
  const auto clear_block = [&] {
    render::clear_frame_block(cleared.frame, block.first_row, block.last_row, block.first_column, block.last_column);
  };

  // The three take turns, each round starting with another of them.
  std::vector<double> times, list_times, clear_times, ratios;
  for (int round = 0; round < rounds; ++round) {
    double time = 0, list_time = 0, clear_time = 0;
    for (int turn = 0; turn < 3; ++turn) {
      switch ((round + turn) % 3) {
        case 0:
          time = microseconds_per_frame([&] { rasterise(rasterised, figure.style, figure.mode, figure.stores); });
          break;
        case 1:
          list_time = microseconds_per_frame(next_listed_frame);
          break;
        default:
          clear_time = microseconds_per_frame(clear_block);
          break;
      }
    }
    times.push_back(time);
    list_times.push_back(list_time);
    clear_times.push_back(clear_time);
    ratios.push_back(time / (figure.mode == Mode::full_screen ? clear_time : list_time));
  }

  // Both have drawn the same number of frames, so they stand at the same frame of the animation.
  const bool same = bytes_of(rasterised.frame) == bytes_of(listed.frame);
  const Spread ratio = spread_of(ratios);
  const Spread time = spread_of(times);
  const Spread list_time = spread_of(list_times);
  const Spread clear_time = spread_of(clear_times);
  const char* const floor_name = figure.mode == Mode::full_screen ? "the block's clear" : "the pixel list";
  const Spread& floor_time = figure.mode == Mode::full_screen ? clear_time : list_time;
  std::printf("ratio %-40s %5.2f (%4.2f-%4.2f) against %s; %6.2f us a frame, floor %6.2f us", figure.name, ratio.median,
              ratio.low, ratio.high, floor_name, time.median, floor_time.median);
  if (figure.mode == Mode::full_screen) std::printf(", the pixel list %6.2f us", list_time.median);
  std::printf("%s%s\n", ratio.median > figure.limit ? " ABOVE THE LIMIT" : "",
              same ? "" : " FRAMES DIFFER FROM THE PIXEL LIST'S");
  std::fflush(stdout);
  return same;
}

// Pushes every line of the frame out of the caches, as the blit and the window system do between
// two ticks, by reading and writing a line of every 64 bytes of a buffer larger than the cache.
class CacheEvictor {
 public:
  CacheEvictor() : buffer_(kEvictionBytes, 1) {}
  // Out of line, so that the writes stay: the next call reads them.
  [[gnu::noinline]] void evict() {
    for (std::size_t at = 0; at < buffer_.size(); at += kCacheLine)
      buffer_[at] = static_cast<std::uint8_t>(buffer_[at] + 1);
  }

 private:
  std::vector<std::uint8_t> buffer_;
};

template <class Work>
double microseconds_cold(CacheEvictor& evictor, Work&& work) {
  evictor.evict();
  const Clock::time_point start = Clock::now();
  work();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The cold line of a full-screen figure: a round is the 40 frames of the animation, each frame and
// each clear after the caches were emptied, frame and clear taking turns; its ratio is the sum of
// the frames' times over the sum of the clears'.
void measure_cold(const Figure& figure, int rounds, CacheEvictor& evictor) {
  const render::FrameBlock& block = block_of(figure.mode);
  Scene rasterised(figure.mode);
  Scene cleared(figure.mode);
  std::vector<double> times, clear_times, ratios;
  for (int round = 0; round < rounds; ++round) {
    double time = 0, clear_time = 0;
    for (int k = 0; k < render::kWaveLength; ++k) {
      const auto frame = [&] {
        time += microseconds_cold(evictor, [&] { rasterise(rasterised, figure.style, figure.mode, figure.stores); });
      };
      const auto clear = [&] {
        clear_time += microseconds_cold(evictor, [&] {
          render::clear_frame_block(cleared.frame, block.first_row, block.last_row, block.first_column,
                                    block.last_column);
        });
      };
      if ((round + k) % 2 == 0) {
        frame();
        clear();
      } else {
        clear();
        frame();
      }
    }
    times.push_back(time / render::kWaveLength);
    clear_times.push_back(clear_time / render::kWaveLength);
    ratios.push_back(time / clear_time);
  }
  const Spread ratio = spread_of(ratios);
  const Spread time = spread_of(times);
  const Spread clear_time = spread_of(clear_times);
  std::printf("cold  %-40s %5.2f (%4.2f-%4.2f) against the block's clear; %6.2f us a frame, floor %6.2f us%s\n",
              figure.name, ratio.median, ratio.low, ratio.high, time.median, clear_time.median,
              ratio.median > figure.limit ? " ABOVE THE LIMIT" : "");
  std::fflush(stdout);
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
      {"rasterise_frame/red_green", FlagStyle::red_green, Mode::full_screen, kFullScreenLimit},
      {"rasterise_frame/white_red_white", FlagStyle::white_red_white, Mode::full_screen, kFullScreenLimit},
      {"rasterise_frame/red_green/16-byte", FlagStyle::red_green, Mode::full_screen, kFullScreenLimit,
       render::WideStores::sse2},
      {"rasterise_frame/white_red_white/16-byte", FlagStyle::white_red_white, Mode::full_screen, kFullScreenLimit,
       render::WideStores::sse2},
      {"rasterise_preview_frame/red_green", FlagStyle::red_green, Mode::preview, kPreviewLimit},
      {"rasterise_preview_frame/white_red_white", FlagStyle::white_red_white, Mode::preview, kPreviewLimit},
  };
  bool all_same = true;
  for (const Figure& figure : figures) all_same = measure(figure, rounds) && all_same;
  CacheEvictor evictor;
  for (const Figure& figure : figures) {
    if (figure.mode == Mode::full_screen) measure_cold(figure, rounds, evictor);
  }
  return all_same ? 0 : 1;
}
