// A full-screen frame erases the last frame's dots instead of clearing its whole block. Whatever
// happened to the frame or the state since the last tick, its bytes must be those that clearing the
// block and drawing every cell gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame_pixels.h"
#include "render/full_screen.h"
#include "render/preview.h"

namespace render {
namespace {

// The frame that the next tick must give from `frame` and `state` as they stand: the block
// cleared, then every cell's dot drawn with its rule on the phases one step on.
std::vector<std::uint8_t> cleared_and_drawn(const ui::Bitmap& frame, const WaveState& state, FlagStyle style) {
  ui::Bitmap expected;
  initialise_frame_bitmap(expected);
  for (int y = 0; y < frame.height(); ++y) {
    std::memcpy(expected.scan_line(y), frame.scan_line(y), static_cast<std::size_t>(frame.width()) * 3);
  }
  clear_frame_block(expected, kFullScreenBlock.first_row, kFullScreenBlock.last_row, kFullScreenBlock.first_column,
                    kFullScreenBlock.last_column);
  WaveState next;
  next.wave_y = state.wave_y;
  next.wave_x = state.wave_x;
  next.column_phase = state.column_phase;
  next.row_phase = state.row_phase;
  next.advance_phases();
  walk_frame(next, style, Mode::full_screen, [&](const WalkedCell& cell) {
    const DotOrigin origin = dot_position(style, Mode::full_screen, cell.column, cell.row, cell.dx, cell.dy);
    put_dot(expected, origin.x, origin.y, cell.rule);
  });
  return render_test::bytes(expected);
}

struct Saver {
  Saver() {
    state.build_wave_tables(kFullScreenAmplitudeY, kFullScreenAmplitudeX);
    initialise_frame_bitmap(frame);
  }
  ui::Bitmap frame;
  WaveState state;
  FlagStyle style = FlagStyle::white_red_white;
};

// Ticks `count` times, each frame held against the cleared and drawn one.
void expect_ticks_as_if_cleared(Saver& saver, int count, const std::string& when,
                                WideStores stores = WideStores::detect) {
  for (int tick = 1; tick <= count; ++tick) {
    const std::vector<std::uint8_t> expected = cleared_and_drawn(saver.frame, saver.state, saver.style);
    rasterise_frame(saver.frame, saver.state, saver.style, stores);
    ASSERT_TRUE(render_test::bytes(saver.frame) == expected)
        << when << ", tick " << tick << (saver.style == FlagStyle::red_green ? ", Red-Green" : ", White-Red-White");
  }
}

TEST(FullScreenFrames, every_tick_gives_the_cleared_block_redrawn_through_both_styles_and_their_changes) {
  Saver saver;
  // 3 x 40 ticks and more, the style changing at ticks that fall on ever other phases.
  for (int run = 0; run < 12; ++run) {
    saver.style = run % 2 == 0 ? FlagStyle::red_green : FlagStyle::white_red_white;
    expect_ticks_as_if_cleared(saver, 7 + run % 5, "run " + std::to_string(run));
  }
}

struct Interruption {
  const char* what;
  std::function<void(Saver&)> happen;
};

TEST(FullScreenFrames, a_tick_after_anything_else_drew_or_changed_the_state_gives_the_cleared_block_redrawn) {
  const Interruption interruptions[] = {
      {"the phases set", [](Saver& saver) { saver.state.column_phase = 17, saver.state.row_phase = 3; }},
      {"other tables, then the program's again",
       [](Saver& saver) {
         saver.state.build_wave_tables(19, 9);
         rasterise_frame(saver.frame, saver.state, saver.style);
         saver.state.build_wave_tables(kFullScreenAmplitudeY, kFullScreenAmplitudeX);
       }},
      // A tick one step on whose dots of a flag row, or of a column, do not lie where the wave
      // carried the last frame's.
      {"the rows' wave turned over",
       [](Saver& saver) {
         for (std::int32_t& dx : saver.state.wave_x) dx = -dx;
       }},
      {"the columns' wave turned over",
       [](Saver& saver) {
         for (std::int32_t& dy : saver.state.wave_y) dy = -dy;
       }},
      {"tables drawn cell by cell, then the program's again",
       [](Saver& saver) {
         saver.state.build_wave_tables(20, 15);  // neighbouring wave_x entries 3 apart: dots may touch
         rasterise_frame(saver.frame, saver.state, saver.style);
         saver.state.build_wave_tables(kFullScreenAmplitudeY, kFullScreenAmplitudeX);
       }},
      {"the preview's set-up and frames",
       [](Saver& saver) {
         set_up_preview(saver.frame, saver.state);
         for (int pass = 0; pass < 3; ++pass) rasterise_preview_frame(saver.frame, saver.state, saver.style);
         saver.state.build_wave_tables(kFullScreenAmplitudeY, kFullScreenAmplitudeX);
       }},
      {"another state's frame assigned to it",
       [](Saver& saver) {
         WaveState other = saver.state;
         rasterise_frame(saver.frame, other, saver.style);
         rasterise_frame(saver.frame, other, saver.style);
         saver.state = other;
       }},
      {"an earlier copy of the state put back",
       [](Saver& saver) {
         const WaveState earlier = saver.state;
         rasterise_frame(saver.frame, saver.state, saver.style);
         rasterise_frame(saver.frame, saver.state, saver.style);
         saver.state = earlier;
       }},
      {"a copy of the state drew two frames",
       [](Saver& saver) {
         WaveState copy = saver.state;
         rasterise_frame(saver.frame, copy, saver.style);
         rasterise_frame(saver.frame, copy, saver.style);
       }},
      {"another state drew",
       [](Saver& saver) {
         WaveState other;
         other.build_wave_tables(kFullScreenAmplitudeY, kFullScreenAmplitudeX);
         other.column_phase = 23;
         rasterise_frame(saver.frame, other, saver.style);
       }},
      {"a black pixel of the block written through its row",
       [](Saver& saver) {
         int x = 300;
         while (render_test::pixel_at(saver.frame, x, 200) != render_test::kBlack) ++x;
         render_test::set_pixel(saver.frame, x, 200, 0x5A);
       }},
      {"a dot put cell by cell", [](Saver& saver) { put_dot(saver.frame, 40, 40, ChannelRule::white); }},
      {"the frame made again", [](Saver& saver) { initialise_frame_bitmap(saver.frame); }},
  };
  for (const Interruption& interruption : interruptions) {
    for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
      Saver saver;
      saver.style = style;
      expect_ticks_as_if_cleared(saver, 5, std::string("before ") + interruption.what);
      interruption.happen(saver);
      expect_ticks_as_if_cleared(saver, 45, std::string("after ") + interruption.what);
    }
  }
}

// The store widths the processor running the test has: a frame one step on from the last is
// written with 16-byte stores everywhere and with 32-byte ones where AVX is found.
std::vector<WideStores> store_widths_here() {
  std::vector<WideStores> widths = {WideStores::sse2};
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx")) widths.push_back(WideStores::avx);
#endif
  return widths;
}

// Outside the block the frame is not the rasteriser's: a frame whose every other pixel is not
// black keeps them through the ticks (each store next to the block's edges ends inside it), for
// both styles and each width of store.
TEST(FullScreenFrames, every_tick_leaves_the_pixels_outside_the_block_as_they_were_with_each_store_width) {
  for (const WideStores stores : store_widths_here()) {
    for (const FlagStyle style : {FlagStyle::red_green, FlagStyle::white_red_white}) {
      Saver saver;
      saver.style = style;
      render_test::fill(saver.frame, 0x5A);
      expect_ticks_as_if_cleared(saver, 2 * kWaveLength + 3,
                                 stores == WideStores::avx ? "32-byte stores" : "16-byte stores", stores);
    }
  }
}

// The state remembers where the last dots lie in one frame; drawn into another frame, it clears.
TEST(FullScreenFrames, a_state_that_draws_into_two_frames_gives_each_its_cleared_block_redrawn) {
  Saver saver;
  ui::Bitmap other;
  initialise_frame_bitmap(other);
  render_test::fill(other, 0x5A);
  for (int tick = 1; tick <= 50; ++tick) {
    ui::Bitmap& frame = tick % 3 == 0 ? other : saver.frame;
    const std::vector<std::uint8_t> expected = cleared_and_drawn(frame, saver.state, saver.style);
    rasterise_frame(frame, saver.state, saver.style);
    ASSERT_TRUE(render_test::bytes(frame) == expected) << "tick " << tick;
  }
}

}  // namespace
}  // namespace render
