// The hack's pace: a request to end is answered within one frame, however long frames take.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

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

// A pipe whose far end the test writes into, as the server writes into the connection.
class Input {
 public:
  Input() { EXPECT_EQ(pipe(ends_), 0); }
  ~Input() {
    close(ends_[0]);
    close(ends_[1]);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  int descriptor() const { return ends_[0]; }
  void send() const { EXPECT_EQ(write(ends_[1], "x", 1), 1); }
  void take() const {
    char byte = 0;
    EXPECT_EQ(read(ends_[0], &byte, 1), 1);
  }

 private:
  int ends_[2] = {-1, -1};
};

TEST(HackLoop, input_between_frames_is_handled_as_it_comes_and_the_frames_keep_their_pace) {
  StopSignals stop_signals;
  Input input;
  int frames = 0;
  std::vector<int> handled_after;  // the frames drawn when each input was handled
  const auto start = std::chrono::steady_clock::now();
  run_frames(
      stop_signals, 20ms,
      [&] {
        ++frames;
        // Two inputs in the wait after the first frame, none after the others.
        if (frames == 1) {
          input.send();
          input.send();
        }
        return frames < 4;
      },
      input.descriptor(),
      [&] {
        input.take();
        handled_after.push_back(frames);
        return true;
      });
  EXPECT_EQ(handled_after, (std::vector<int>{1, 1}));
  // Four frames at their ticks: three waits of 20 ms, not cut short by the input.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
}

TEST(HackLoop, input_that_says_the_hack_is_done_ends_the_loop_before_the_next_frame) {
  StopSignals stop_signals;
  Input input;
  int frames = 0;
  run_frames(
      stop_signals, 1ms,
      [&] {
        if (++frames == 2) input.send();
        return frames < kFrameLimit;
      },
      input.descriptor(),
      [&] {
        input.take();
        return false;
      });
  EXPECT_EQ(frames, 2);
}

TEST(HackLoop, a_stop_signal_comes_before_input_that_waits_with_it) {
  StopSignals stop_signals;
  Input input;
  int frames = 0;
  int handled = 0;
  run_frames(
      stop_signals, 1ms,
      [&] {
        input.send();
        raise(SIGTERM);
        return ++frames < kFrameLimit;
      },
      input.descriptor(),
      [&] {
        input.take();
        ++handled;
        return true;
      });
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(handled, 0);
}

}  // namespace
}  // namespace x11
