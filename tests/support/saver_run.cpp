/*
 * Drives one complete program run on a simulated desktop. Input is scripted first, as callbacks
 * that fall due at virtual times; run then plays them while the program executes, and the recorded
 * flags, quit time and journal are read afterwards.
 */
#include "support/saver_run.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "saver/main.h"
#include "saver/main_form.h"

namespace testing_support {

SaverRun::SaverRun() {
  desktop.on_call = [this](const std::string& entry) {
    // Only the first quit request counts; a later one leaves the recorded time alone.
    if (entry == "PostQuitMessage(0)" && !quit_time_) quit_time_ = desktop.now();
  };
}

int SaverRun::run(std::string_view arguments) {
  std::string line = "C:\\WINDOWS\\system32\\Zavirok.scr";
  if (!arguments.empty()) line += " " + std::string(arguments);
  desktop.set_command_line(line);
  try {
    return saver::run_program(desktop, [this](const saver::MainForm& form) {
      config_mode_ = form.run_mode().config;
      preview_mode_ = form.run_mode().preview;
    });
  } catch (const sim::Stalled& stalled) {
    // A stalled run becomes a test failure, and -1 differs from the statuses 0 and 1 that the
    // tests expect.
    ADD_FAILURE() << "the run could not go on: " << stalled.message;
    return -1;
  }
}

void SaverRun::move_at(std::uint64_t time, int x, int y) {
  desktop.at(time, [this, x, y] { desktop.move_mouse({x, y}); });
}

void SaverRun::key_at(std::uint64_t time, int key) {
  desktop.at(time, [this, key] { desktop.key_down(key); });
}

void SaverRun::click_at(std::uint64_t time, int x, int y) {
  desktop.at(time, [this, x, y] { desktop.click({x, y}); });
}

void SaverRun::close_at(std::uint64_t time) {
  desktop.at(time, [this] {
    // The windows are looked up when the time comes, since none exists yet while the input is
    // being scripted.
    for (ui::WindowHandle window : desktop.own_windows()) desktop.close_window(window);
  });
}

std::string SaverRun::taskbar_handle() const {
  char text[32];
  // Upper-case hexadecimal without padding: a handle of 256 gives "0x100".
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(desktop.taskbar()));
  return text;
}

std::vector<std::string> SaverRun::desktop_calls() const {
  const std::string taskbar = "ShowWindowAsync(" + taskbar_handle() + ",";
  std::vector<std::string> calls;
  for (const std::string& entry : desktop.journal().entries()) {
    if (entry.rfind("ChangeDisplaySettingsA(", 0) == 0 || entry.rfind("EnumDisplayMonitors(", 0) == 0 ||
        entry.rfind("ShowCursor(", 0) == 0 || entry.rfind("FindWindowA(", 0) == 0 || entry.rfind(taskbar, 0) == 0) {
      calls.push_back(entry);
    }
  }
  return calls;
}

}  // namespace testing_support
