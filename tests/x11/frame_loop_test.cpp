// The hack's pace: a request to end is answered within one frame, however long frames take.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "x11/frame_loop.h"

namespace x11 {
namespace {

using namespace std::chrono_literals;

// Frames that take far longer than the 1 ms tick; a loop that skipped its look for the signal when
// late would draw on until the limit.
constexpr int kFrameLimit = 40;

TEST(HackLoop, a_stop_signal_during_a_frame_longer_than_the_tick_ends_the_loop_after_that_frame) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    StopSignals stop_signals;
    int frames = 0;
    run_frames(stop_signals, 1ms, [&] {
      ++frames;
      std::this_thread::sleep_for(5ms);
      if (frames == 3) raise(signal_number);
      return frames < kFrameLimit;
    });
    EXPECT_EQ(frames, 3) << "signal " << signal_number;
  }
}

TEST(HackLoop, a_stop_signal_that_came_before_the_loop_ends_it_after_the_first_frame) {
  StopSignals stop_signals;
  raise(SIGTERM);
  int frames = 0;
  run_frames(stop_signals, 1ms, [&] {
    ++frames;
    return frames < kFrameLimit;
  });
  EXPECT_EQ(frames, 1);
}

TEST(HackLoop, a_frame_that_says_the_hack_is_done_ends_the_loop_at_once) {
  StopSignals stop_signals;
  int frames = 0;
  run_frames(stop_signals, 1ms, [&] { return ++frames < 4; });
  EXPECT_EQ(frames, 4);
}

}  // namespace
}  // namespace x11
