// The two rasterisers against their floors, measured in the same run. A rasteriser's floor is
// the work no rasteriser of that frame can avoid: clearing the same block, then the same pixel
// stores (the dots of a frame of that style, at the places and in the order the rasteriser puts
// them, read from a list made beforehand) in a plain loop, with no wave walk and no cell rules.
// A second, lower line shows the grid floor: the same clear and the same number of dots on the
// undisplaced grid in row order, the cheapest memory order there is; the rasterisers keep the
// column order of the flag, so this ratio shows what the order and the wave cost as well.
// After the table, one line per rasteriser gives its time over its floors' (goal: 1.5 or less
// over the same stores). The fastest repetition of each counts (--benchmark_repetitions=N).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "render/flag.h"

namespace {

using render::FlagStyle;
using render::Mode;

struct Frame {
  Frame() {
    state.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
    render::initialise_frame_bitmap(bitmap);
  }
  ui::Bitmap bitmap;
  render::WaveState state;
};

inline void store_white(std::uint8_t* pixel) {
  pixel[0] = 255;
  pixel[1] = 255;
  pixel[2] = 255;
}

void clear_block(ui::Bitmap& bitmap, const render::FrameBlock& block) {
  render::clear_frame_block(bitmap, block.first_row, block.last_row, block.first_column, block.last_column);
}

// The full-screen grid floor: the frame's block cleared, then 4350 dots of 4 pixels on the grid.
void full_screen_grid_floor(benchmark::State& bench) {
  Frame frame;
  for (auto _ : bench) {
    clear_block(frame.bitmap, render::kFullScreenBlock);
    for (int row = render::kFirstFlagRow; row <= render::kLastFlagRow; ++row) {
      std::uint8_t* top = frame.bitmap.scan_line(6 * row);
      std::uint8_t* bottom = frame.bitmap.scan_line(6 * row + 1);
      for (int column = 0; column < render::kFlagColumns; ++column) {
        const int x = 3 * (6 * column + 15);
        store_white(top + x);
        store_white(top + x + 3);
        store_white(bottom + x);
        store_white(bottom + x + 3);
      }
    }
    benchmark::ClobberMemory();
  }
}

// The preview grid floor: its block cleared, then the style's dots (4350, or 4274 for Red-Green, which
// leaves out row 40 in 76 columns) at pitch 1.
void preview_grid_floor(benchmark::State& bench, FlagStyle style) {
  Frame frame;
  render::set_up_preview(frame.bitmap, frame.state);
  const int top_offset = style == FlagStyle::red_green ? 30 : 25;
  for (auto _ : bench) {
    clear_block(frame.bitmap, render::kPreviewBlock);
    for (int row = render::kFirstFlagRow; row <= render::kLastFlagRow; ++row) {
      std::uint8_t* top = frame.bitmap.scan_line(row + top_offset);
      std::uint8_t* bottom = frame.bitmap.scan_line(row + top_offset + 1);
      const int first_column =
          style == FlagStyle::red_green && row == 40 ? render::kOrnamentColumns : render::kFlagColumns;
      const int columns = style == FlagStyle::red_green && row == 40 ? first_column : render::kFlagColumns;
      for (int column = 0; column < columns; ++column) {
        const int x = 3 * (column + 30);
        store_white(top + x);
        store_white(top + x + 3);
        store_white(bottom + x);
        store_white(bottom + x + 3);
      }
    }
    benchmark::ClobberMemory();
  }
}

// The same stores: the dots of the rasteriser's first frame, listed beforehand in drawing order.
void same_stores_floor(benchmark::State& bench, FlagStyle style, Mode mode) {
  Frame frame;
  if (mode == Mode::preview) render::set_up_preview(frame.bitmap, frame.state);
  frame.state.advance_phases();
  std::vector<render::DotOrigin> dots;
  render::walk_frame(frame.state, style, mode, [&](const render::WalkedCell& cell) {
    dots.push_back(render::dot_position(style, mode, cell.column, cell.row, cell.dx, cell.dy));
  });
  const render::FrameBlock& block = mode == Mode::preview ? render::kPreviewBlock : render::kFullScreenBlock;
  for (auto _ : bench) {
    clear_block(frame.bitmap, block);
    for (const render::DotOrigin& dot : dots) {
      std::uint8_t* top = frame.bitmap.scan_line(dot.y) + 3 * dot.x;
      std::uint8_t* bottom = frame.bitmap.scan_line(dot.y + 1) + 3 * dot.x;
      store_white(top);
      store_white(top + 3);
      store_white(bottom);
      store_white(bottom + 3);
    }
    benchmark::ClobberMemory();
  }
}

void rasterise(benchmark::State& bench, FlagStyle style, Mode mode) {
  Frame frame;
  if (mode == Mode::preview) render::set_up_preview(frame.bitmap, frame.state);
  for (auto _ : bench) {
    if (mode == Mode::full_screen) {
      render::rasterise_frame(frame.bitmap, frame.state, style);
    } else {
      render::rasterise_preview_frame(frame.bitmap, frame.state, style);
    }
    benchmark::ClobberMemory();
  }
}

// Prints the table as usual and keeps each benchmark's fastest time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const double time = run.GetAdjustedRealTime();
      const auto found = fastest_.find(name);
      if (found == fastest_.end() || time < found->second) fastest_[name] = time;
    }
  }

  void print_ratio(const std::string& rasteriser, const std::string& same_stores, const std::string& grid) const {
    const auto r = fastest_.find(rasteriser);
    const auto s = fastest_.find(same_stores);
    const auto g = fastest_.find(grid);
    if (r == fastest_.end() || s == fastest_.end() || g == fastest_.end()) return;
    const double ratio = r->second / s->second;
    std::printf("ratio %-38s %5.2f of its floor (same stores)%s; %5.2f of the grid floor\n", rasteriser.c_str(), ratio,
                ratio <= 1.5 ? "" : " ABOVE THE GOAL OF 1.5", r->second / g->second);
  }

 private:
  std::map<std::string, double> fastest_;
};

}  // namespace

int main(int argc, char** argv) {
  struct Case {
    const char* name;
    FlagStyle style;
    Mode mode;
  };
  const Case cases[] = {
      {"rasterise_frame/red_green", FlagStyle::red_green, Mode::full_screen},
      {"rasterise_frame/white_red_white", FlagStyle::white_red_white, Mode::full_screen},
      {"rasterise_preview_frame/red_green", FlagStyle::red_green, Mode::preview},
      {"rasterise_preview_frame/white_red_white", FlagStyle::white_red_white, Mode::preview},
  };
  benchmark::RegisterBenchmark("grid_floor/full_screen", full_screen_grid_floor);
  benchmark::RegisterBenchmark("grid_floor/preview_red_green", preview_grid_floor, FlagStyle::red_green);
  benchmark::RegisterBenchmark("grid_floor/preview_white_red_white", preview_grid_floor, FlagStyle::white_red_white);
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark((std::string("floor/") + c.name).c_str(), same_stores_floor, c.style, c.mode);
    benchmark::RegisterBenchmark(c.name, rasterise, c.style, c.mode);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char* grids[] = {"grid_floor/full_screen", "grid_floor/full_screen", "grid_floor/preview_red_green",
                         "grid_floor/preview_white_red_white"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    reporter.print_ratio(cases[i].name, std::string("floor/") + cases[i].name, grids[i]);
  }
  benchmark::Shutdown();
  return 0;
}
