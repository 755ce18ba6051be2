// Taking the desktop over for the full-screen saver, and giving it back: the display mode, the
// mouse cursor, the taskbar, and the covers of the monitors other than the primary.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "saver/command_line.h"
#include "ui/application.h"
#include "ui/form.h"

namespace saver {

// The display mode the saver runs in where the system accepts it: the stage, at 24 bits.
inline constexpr int kSaverScreenBits = 24;

// Tests the mode first; only a mode the system accepts is applied (temporarily, full-screen).
// Whether the mode is set.
bool set_display_mode(ui::SystemServices& system, int width, int height, int bits);
// Returns to the mode stored in the system settings; the system's result code.
long restore_display_mode(ui::SystemServices& system);

// Where input on a cover goes: to the same rules as input on the form. Pointer positions are in
// screen coordinates, which are the full-screen form's client coordinates too.
struct CoverInput {
  std::function<void()> key_down;
  std::function<void()> mouse_down;
  std::function<void(ui::Point screen)> mouse_move;
};

class ScreenTakeover {
 public:
  explicit ScreenTakeover(ui::Application& application, CoverInput cover_input = {})
      : application_(application), cover_input_(std::move(cover_input)) {}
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

  // The display changed: while the monitors are covered, the covers follow the monitors as they
  // are now (one for each monitor added, none left on one removed). Before the covers are placed
  // and after they are gone nothing happens, so the saver's own mode switch and its restore,
  // which the system reports too, change nothing.
  void display_changed();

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
  void cover_other_monitors();
  void place_covers(const std::vector<ui::Monitor>& monitors);
  std::unique_ptr<ui::Form> make_cover();
  void remove_covers();

  ui::Application& application_;  // not owned
  CoverInput cover_input_;
  bool cursor_hidden_ = false;
  // Black, borderless, stay-on-top windows of the program, one on each monitor but the primary;
  // not adopted by the application, so none of them is ever its main form.
  std::vector<std::unique_ptr<ui::Form>> covers_;
  // From the covers' first placement until they go: the time in which display changes count.
  bool covering_ = false;
};

}  // namespace saver
