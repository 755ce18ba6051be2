// The program's one form. As the full-screen saver it covers the screen in black and the flag
// waves on it; as the settings dialog it holds the dialog's controls; for a preview it is never
// shown. Its creation runs the start-up sequence and its destruction the shutdown sequence; the
// roles it plays are objects of their own.
#pragma once

#include "saver/command_line.h"
#include "saver/exit_on_input.h"
#include "saver/flag_animation.h"
#include "saver/preview.h"
#include "saver/screen_takeover.h"
#include "settings/settings_dialog.h"
#include "settings/store.h"
#include "ui/application.h"
#include "ui/form.h"

namespace saver {

class MainForm : public ui::Form {
 public:
  explicit MainForm(ui::Application& application);
  ~MainForm() override;

  // The run mode, fixed once by the start-up sequence; neither flag is set before that.
  const RunMode& run_mode() const { return run_mode_; }
  const Arguments& arguments() const { return arguments_; }

  const FlagAnimation& animation() const { return animation_; }
  FlagAnimation& animation() { return animation_; }
  const settings::SettingsDialog& dialog() const { return dialog_; }
  const ExitOnInput& exit_on_input() const { return exit_on_input_; }

 private:
  // An error that escapes one of its unguarded steps ends the program.
  void start_up();
  void load_window_position();
  void settle_run_mode();
  // A refused switch ends the program here.
  void set_up_saver();
  // Each step is guarded on its own, so that whatever fails before, the display and the taskbar
  // are given back to the user.
  void shut_down();

  // Input on the form, and on the covers of the other monitors, by the same rules.
  void on_key_pressed();
  void on_mouse_pressed();
  void on_mouse_moved(ui::Point at);
  void on_deactivated();

  // The program's state in the order the form's parts are made.
  settings::SettingsStore store_;
  FlagAnimation animation_;
  settings::SettingsDialog dialog_;
  ScreenTakeover takeover_;
  ExitOnInput exit_on_input_;
  Preview preview_;
  Arguments arguments_;
  RunMode run_mode_;
};

}  // namespace saver
