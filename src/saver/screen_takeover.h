// Taking the desktop over for the full-screen saver, and giving it back: the display mode, the
// mouse cursor and the taskbar.
#pragma once

#include "saver/command_line.h"
#include "ui/application.h"

namespace saver {

// The display mode the saver runs in where the system accepts it.
inline constexpr int kSaverScreenWidth = 800;
inline constexpr int kSaverScreenHeight = 600;
inline constexpr int kSaverScreenBits = 24;

// Tests the mode first; only a mode the system accepts is applied (temporarily, full-screen).
// Whether the mode is set.
bool set_display_mode(ui::SystemServices& system, int width, int height, int bits);
// Returns to the mode stored in the system settings; the system's result code.
long restore_display_mode(ui::SystemServices& system);

class ScreenTakeover {
 public:
  explicit ScreenTakeover(ui::Application& application) : application_(application) {}
  ~ScreenTakeover();
  ScreenTakeover(const ScreenTakeover&) = delete;
  ScreenTakeover& operator=(const ScreenTakeover&) = delete;

  // The saver's display mode (unless the screen is 800 pixels wide already), then the cursor
  // hidden, then for `hides_taskbar` the taskbar hidden. A display mode the system refuses leaves
  // the display as it is, silently; an error while switching is shown and ends the program.
  // While the cursor is hidden, every message box has it shown while the box is up, so that a
  // mouse user can find the box's button.
  void take_over(SaverSwitch saver_switch);

  // At shutdown: the cursor shown again if it was hidden, so that its display count ends where
  // the program found it; in saver mode the display returns to its stored mode (an error there is
  // shown); in every mode the taskbar is shown.
  void give_back(bool saver_mode);

 private:
  void enter_saver_display_mode();
  void leave_saver_display_mode();
  void hide_cursor();
  void show_cursor();
  void show_taskbar(int command);

  ui::Application& application_;  // not owned
  bool cursor_hidden_ = false;
};

}  // namespace saver
