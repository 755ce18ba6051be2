// The test's own X client: windows for the hack to draw into, what they show, and the events a
// user or a window manager would send.
#pragma once

#include <gtest/gtest.h>

// After gtest: the X headers define None, Bool and Status as macros.
#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "render/stage.h"
#include "xvfb_support.h"

namespace xvfb {

// The time between the hack's frames when no -speed is given.
inline constexpr std::chrono::milliseconds kDefaultTick{render::kDefaultTickInterval};

class TestClient {
 public:
  // A connection to `server`; every wait for its answers here has a limit (ServerWait).
  explicit TestClient(const Server& server);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  Display* display() const { return display_; }
  Window root() const { return DefaultRootWindow(display_); }

  // A mapped window of the given size at (0, 0) filled with `background`; with `depth` 32 it has a
  // 32-bit TrueColor visual of its own.
  Window make_window(int width, int height, unsigned long background, int depth = 24);
  WindowPixels read(Window window);
  void resize(Window window, int width, int height);
  // Fills the window with its background and sends every client that asked an Expose for it.
  void clear_with_exposures(Window window);
  void press_key(Window window, unsigned long keysym);
  void ask_window_manager_close(Window window);
  // The top-level window whose WM_CLASS names `instance`, once it is mapped.
  std::optional<Window> find_mapped_window(const std::string& instance);
  std::string id_text(Window window) const;

 private:
  pid_t server_;
  Display* display_;
};

// Reads the window until it shows `count` different frames one after another, each exact and
// each after the one before (in the 40 frames' cycle), and nothing else once the first has shown.
// The hack paints a frame at most once a `tick` (a late one never catches up) and the window is at
// most two frames behind it, so from one read to the next the flag moves on by at most the ticks
// between the first's start and the second's end, and four: a frame further on than that means
// the flag went back or skipped frames.
::testing::AssertionResult shows_frames_in_order(TestClient& client, Window window, const ExpectedFrames& frames,
                                                 const Placement& placement, int count, std::chrono::milliseconds tick,
                                                 std::uint32_t extra_bits = 0);

// Polls `condition` until it holds or `limit` has passed.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace xvfb
