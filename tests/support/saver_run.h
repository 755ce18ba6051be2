// Runs the whole program on a fresh simulated desktop, the way the system starts Zavirok.scr.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/sim/desktop.h"

namespace testing_support {

class SaverRun {
 public:
  SaverRun();

  sim::Desktop desktop;

  // Starts the program with these arguments after its own name; returns its exit status.
  int run(std::string_view arguments);

  // The run-mode flags the start-up sequence set, as the form held them before it was destroyed.
  std::optional<bool> config_mode() const { return config_mode_; }
  std::optional<bool> preview_mode() const { return preview_mode_; }

  // The virtual time at which the program asked its message loop to end, if it did.
  std::optional<std::uint64_t> quit_time() const { return quit_time_; }
  // Whether the message loop ran at all.
  bool loop_ran() const { return desktop.journal().count("GetMessageA") > 0; }

  // Scripted input in form client coordinates of a maximized borderless form (= screen).
  void move_at(std::uint64_t time, int x, int y);
  void key_at(std::uint64_t time, int key = 'A');
  void click_at(std::uint64_t time, int x, int y);
  // The user closes the program's window at `time` (its close box).
  void close_at(std::uint64_t time);

  // The calls that touch the display (its mode and its monitors), the cursor and the taskbar, in
  // order.
  std::vector<std::string> desktop_calls() const;
  std::string taskbar_handle() const;

 private:
  std::optional<std::uint64_t> quit_time_;
  std::optional<bool> config_mode_;
  std::optional<bool> preview_mode_;
};

}  // namespace testing_support
