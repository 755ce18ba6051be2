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

using render::Mode;
using render::Style;

struct Frame {
  Frame() {
    state.BuildWaveTables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
    render::InitialiseFrameBitmap(bitmap);
  }
  ui::Bitmap bitmap;
  render::WaveState state;
};

inline void StoreWhite(std::uint8_t* pixel) {
  pixel[0] = 255;
  pixel[1] = 255;
  pixel[2] = 255;
}

void Clear(ui::Bitmap& bitmap, const render::FrameBlock& block) {
  render::ClearFrameBlock(bitmap, block.first_row, block.last_row, block.first_column, block.last_column);
}

// The full-screen grid floor: the frame's block cleared, then 4350 dots of 4 pixels on the grid.
void FullScreenGridFloor(benchmark::State& bench) {
  Frame frame;
  for (auto _ : bench) {
    Clear(frame.bitmap, render::kFullScreenBlock);
    for (int row = render::kFirstFlagRow; row <= render::kLastFlagRow; ++row) {
      std::uint8_t* top = frame.bitmap.scan_line(6 * row);
      std::uint8_t* bottom = frame.bitmap.scan_line(6 * row + 1);
      for (int column = 0; column < render::kFlagColumns; ++column) {
        const int x = 3 * (6 * column + 15);
        StoreWhite(top + x);
        StoreWhite(top + x + 3);
        StoreWhite(bottom + x);
        StoreWhite(bottom + x + 3);
      }
    }
    benchmark::ClobberMemory();
  }
}

// The preview grid floor: its block cleared, then the style's dots (4350, or 4274 for Red-Green, which
// leaves out row 40 in 76 columns) at pitch 1.
void PreviewGridFloor(benchmark::State& bench, Style style) {
  Frame frame;
  render::SetUpPreview(frame.bitmap, frame.state);
  const int top_offset = style == Style::red_green ? 30 : 25;
  for (auto _ : bench) {
    Clear(frame.bitmap, render::kPreviewBlock);
    for (int row = render::kFirstFlagRow; row <= render::kLastFlagRow; ++row) {
      std::uint8_t* top = frame.bitmap.scan_line(row + top_offset);
      std::uint8_t* bottom = frame.bitmap.scan_line(row + top_offset + 1);
      const int first_column = style == Style::red_green && row == 40 ? render::kOrnamentColumns : render::kFlagColumns;
      const int columns = style == Style::red_green && row == 40 ? first_column : render::kFlagColumns;
      for (int column = 0; column < columns; ++column) {
        const int x = 3 * (column + 30);
        StoreWhite(top + x);
        StoreWhite(top + x + 3);
        StoreWhite(bottom + x);
        StoreWhite(bottom + x + 3);
      }
    }
    benchmark::ClobberMemory();
  }
}

// The same stores: the dots of the rasteriser's first frame, listed beforehand in drawing order.
void SameStoresFloor(benchmark::State& bench, Style style, Mode mode) {
  Frame frame;
  if (mode == Mode::preview) render::SetUpPreview(frame.bitmap, frame.state);
  frame.state.AdvancePhases();
  std::vector<render::DotOrigin> dots;
  render::WalkFrame(frame.state, style, mode, [&](const render::WalkedCell& cell) {
    dots.push_back(render::DotPosition(style, mode, cell.column, cell.row, cell.dx, cell.dy));
  });
  const render::FrameBlock& block = mode == Mode::preview ? render::kPreviewBlock : render::kFullScreenBlock;
  for (auto _ : bench) {
    Clear(frame.bitmap, block);
    for (const render::DotOrigin& dot : dots) {
      std::uint8_t* top = frame.bitmap.scan_line(dot.y) + 3 * dot.x;
      std::uint8_t* bottom = frame.bitmap.scan_line(dot.y + 1) + 3 * dot.x;
      StoreWhite(top);
      StoreWhite(top + 3);
      StoreWhite(bottom);
      StoreWhite(bottom + 3);
    }
    benchmark::ClobberMemory();
  }
}

void Rasterise(benchmark::State& bench, Style style, Mode mode) {
  Frame frame;
  if (mode == Mode::preview) render::SetUpPreview(frame.bitmap, frame.state);
  for (auto _ : bench) {
    if (mode == Mode::full_screen) {
      render::RasteriseFrame(frame.bitmap, frame.state, style);
    } else {
      render::RasterisePreviewFrame(frame.bitmap, frame.state, style);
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

  void PrintRatio(const std::string& rasteriser, const std::string& same_stores, const std::string& grid) const {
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
    Style style;
    Mode mode;
  };
  const Case cases[] = {
      {"RasteriseFrame/red_green", Style::red_green, Mode::full_screen},
      {"RasteriseFrame/white_red_white", Style::white_red_white, Mode::full_screen},
      {"RasterisePreviewFrame/red_green", Style::red_green, Mode::preview},
      {"RasterisePreviewFrame/white_red_white", Style::white_red_white, Mode::preview},
  };
  benchmark::RegisterBenchmark("grid_floor/full_screen", FullScreenGridFloor);
  benchmark::RegisterBenchmark("grid_floor/preview_red_green", PreviewGridFloor, Style::red_green);
  benchmark::RegisterBenchmark("grid_floor/preview_white_red_white", PreviewGridFloor, Style::white_red_white);
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark((std::string("floor/") + c.name).c_str(), SameStoresFloor, c.style, c.mode);
    benchmark::RegisterBenchmark(c.name, Rasterise, c.style, c.mode);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char* grids[] = {"grid_floor/full_screen", "grid_floor/full_screen", "grid_floor/preview_red_green",
                         "grid_floor/preview_white_red_white"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    reporter.PrintRatio(cases[i].name, std::string("floor/") + cases[i].name, grids[i]);
  }
  benchmark::Shutdown();
  return 0;
}
