/*
 * Takes over the desktop for the saver and undoes it at the end. cursor_hidden_ links the two
 * halves: it records that the cursor was hidden and the message box guard installed, so that
 * give_back and the destructor undo only what was done.
 */
#include "saver/screen_takeover.h"

#include <exception>

#include "render/stage.h"
#include "settings/defaults.h"
#include "ui/screen.h"

namespace saver {

namespace {

constexpr const char* kTaskbarClass = "Shell_TrayWnd";

}  // namespace

bool set_display_mode(ui::SystemServices& system, int width, int height, int bits) {
  ui::DisplayModeRecord mode;
  // Only the members flagged here are read from the record, so the refresh rate is not requested.
  mode.fields = ui::kDmBitsPerPel | ui::kDmPelsWidth | ui::kDmPelsHeight;
  mode.bits_per_pixel = static_cast<std::uint32_t>(bits);
  mode.pixels_width = static_cast<std::uint32_t>(width);
  mode.pixels_height = static_cast<std::uint32_t>(height);
  if (system.change_display_settings(&mode, ui::kCdsFullscreen | ui::kCdsTest) != ui::kDispChangeSuccessful) {
    return false;
  }
  return system.change_display_settings(&mode, ui::kCdsFullscreen) == ui::kDispChangeSuccessful;
}

long restore_display_mode(ui::SystemServices& system) { return system.change_display_settings(nullptr, 0); }

ScreenTakeover::~ScreenTakeover() {
  // The guard captures this object, so it must not stay with the application after the object is
  // gone.
  if (cursor_hidden_) application_.set_message_box_guard({});
}

void ScreenTakeover::take_over(SaverSwitch saver_switch) {
  enter_saver_display_mode();
  covers_.cover();
  hide_cursor();
  if (saver_switch == SaverSwitch::hides_taskbar) show_taskbar(ui::kSwHide);
}

// Each step is guarded on its own: whatever fails before, the taskbar is given back to the user.
void ScreenTakeover::give_back(bool saver_mode) {
  if (cursor_hidden_) show_cursor();
  covers_.remove();
  if (saver_mode) leave_saver_display_mode();
  application_.dispatch([this] { show_taskbar(ui::kSwShowNormal); });
}

void ScreenTakeover::hide_cursor() {
  application_.backend().system().show_cursor(false);
  cursor_hidden_ = true;
  application_.set_message_box_guard([this](const std::function<void()>& show_box) {
    ui::SystemServices& system = application_.backend().system();
    // The system keeps a display count, not a flag: a count of -1 rises to 0 for the box and drops
    // back to -1 after it.
    system.show_cursor(true);
    show_box();
    system.show_cursor(false);
  });
}

void ScreenTakeover::show_cursor() {
  // Cleared before cursor_hidden_ drops, since the destructor clears the guard only while that
  // flag is set.
  application_.set_message_box_guard({});
  application_.backend().system().show_cursor(true);
  cursor_hidden_ = false;
}

// A screen 800 pixels wide keeps its mode, whatever its height and depth.
void ScreenTakeover::enter_saver_display_mode() {
  try {
    if (ui::Screen(application_.backend()).width() != render::kStageWidth) {
      set_display_mode(application_.backend().system(), render::kStageWidth, render::kStageHeight, kSaverScreenBits);
    }
  } catch (const std::exception&) {
    application_.show_error(settings::kDisplayErrorMessage);
    // Leaves take_over before the cursor is hidden, so give_back will not raise its display count.
    throw ui::EndProcess{};
  }
}

void ScreenTakeover::leave_saver_display_mode() {
  try {
    restore_display_mode(application_.backend().system());
  } catch (const std::exception&) {
    // The error is shown but not passed on: give_back still has the taskbar to show after this.
    application_.show_error(settings::kDisplayErrorMessage);
  }
}

// The taskbar is looked up each time by its class alone; without one nothing happens.
void ScreenTakeover::show_taskbar(int command) {
  ui::SystemServices& system = application_.backend().system();
  if (const ui::WindowHandle taskbar = system.find_window(kTaskbarClass)) system.show_window(taskbar, command);
}

}  // namespace saver
