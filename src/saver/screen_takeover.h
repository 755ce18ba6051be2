// Taking the desktop over for the full-screen saver, and giving it back: the display mode, the
// mouse cursor, the taskbar, and the covers of the monitors other than the primary.
#pragma once

#include <utility>

#include "saver/command_line.h"
#include "saver/monitor_covers.h"
#include "ui/application.h"

namespace saver {

// The display mode the saver runs in where the system accepts it: the stage, at 24 bits.
inline constexpr int kSaverScreenBits = 24;

// Tests the mode first; only a mode the system accepts is applied (temporarily, full-screen).
// Whether the mode is set.
bool set_display_mode(ui::SystemServices& system, int width, int height, int bits);
// Returns to the mode stored in the system settings; the system's result code.
long restore_display_mode(ui::SystemServices& system);

class ScreenTakeover {
 public:
  explicit ScreenTakeover(ui::Application& application, CoverInput cover_input = {})
      : application_(application), covers_(application, std::move(cover_input)) {}
  ~ScreenTakeover();
  ScreenTakeover(const ScreenTakeover&) = delete;
  ScreenTakeover& operator=(const ScreenTakeover&) = delete;

  // The saver's display mode (unless the screen is 800 pixels wide already), then every monitor
  // but the primary covered, then the cursor hidden, then for `hides_taskbar` the taskbar hidden.
  // A display mode the system refuses leaves the display as it is, silently; an error while
  // switching is shown and ends the program. The covers are placed after the switch, which can
  // move and resize monitors. While the cursor is hidden, every message box has it shown while the
  // box is up, so that a mouse user can find the box's button.
  void take_over(SaverSwitch saver_switch);

  // The display changed: the covers follow the monitors.
  void display_changed() { covers_.display_changed(); }

  // At shutdown: the cursor shown again if it was hidden, so that its display count ends where
  // the program found it; the covers gone; in saver mode the display returns to its stored mode
  // (an error there is shown); in every mode the taskbar is shown.
  void give_back(bool saver_mode);

 private:
  void enter_saver_display_mode();
  void leave_saver_display_mode();
  void hide_cursor();
  void show_cursor();
  void show_taskbar(int command);

  ui::Application& application_;  // not owned
  MonitorCovers covers_;
  bool cursor_hidden_ = false;
};

}  // namespace saver
