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

// Only a mode the system accepts in a test is applied, temporarily. Whether the mode is set.
bool set_display_mode(ui::SystemServices& system, int width, int height, int bits);
// The system's result code.
long restore_display_mode(ui::SystemServices& system);

class ScreenTakeover {
 public:
  explicit ScreenTakeover(ui::Application& application, CoverInput cover_input = {})
      : application_(application), covers_(application, std::move(cover_input)) {}
  ~ScreenTakeover();
  ScreenTakeover(const ScreenTakeover&) = delete;
  ScreenTakeover& operator=(const ScreenTakeover&) = delete;

  // The display mode, the covers, the cursor, the taskbar, in that order. A mode the system refuses
  // leaves the display as it is, silently; an error while switching is shown and ends the program.
  // The covers come after the switch, which can move and resize monitors. While the cursor is
  // hidden, it is shown for every message box, so that a mouse user can find the box's button.
  void take_over(SaverSwitch saver_switch);

  void display_changed() { covers_.display_changed(); }

  // The cursor shown again only if it was hidden, so that its display count ends where the
  // program found it; the display restored in saver mode alone; the taskbar shown in every mode.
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
