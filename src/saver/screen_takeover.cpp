#include "saver/screen_takeover.h"

#include <exception>
#include <optional>

#include "render/stage.h"
#include "settings/defaults.h"
#include "ui/screen.h"

namespace saver {

namespace {

constexpr const char* kTaskbarClass = "Shell_TrayWnd";

}  // namespace

bool set_display_mode(ui::SystemServices& system, int width, int height, int bits) {
  ui::DisplayModeRecord mode;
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
  if (cursor_hidden_) application_.set_message_box_guard({});
}

void ScreenTakeover::take_over(SaverSwitch saver_switch) {
  enter_saver_display_mode();
  cover_other_monitors();
  hide_cursor();
  if (saver_switch == SaverSwitch::hides_taskbar) show_taskbar(ui::kSwHide);
}

// A list the system cannot give says nothing of where the monitors are: at the start the saver
// then runs on the primary alone, as on one monitor, and later the covers stay where they are.
void ScreenTakeover::display_changed() {
  if (!covering_) return;
  if (const std::optional<std::vector<ui::Monitor>> monitors = ui::Screen(application_.backend()).monitors()) {
    place_covers(*monitors);
  }
}

// Each step is guarded on its own: whatever fails before, the taskbar is given back to the user.
void ScreenTakeover::give_back(bool saver_mode) {
  if (cursor_hidden_) show_cursor();
  remove_covers();
  if (saver_mode) leave_saver_display_mode();
  application_.dispatch([this] { show_taskbar(ui::kSwShowNormal); });
}

void ScreenTakeover::cover_other_monitors() {
  covering_ = true;
  display_changed();
}

// The covers that exist keep their order and move to the monitors as now listed, so that a change
// moves them rather than making them anew; a monitor whose cover cannot be made stays uncovered.
void ScreenTakeover::place_covers(const std::vector<ui::Monitor>& monitors) {
  std::size_t placed = 0;
  for (const ui::Monitor& monitor : monitors) {
    if (monitor.primary || monitor.bounds.empty()) continue;
    if (placed == covers_.size()) {
      std::unique_ptr<ui::Form> cover = make_cover();
      if (cover == nullptr) continue;
      covers_.push_back(std::move(cover));
    }
    ui::Form& cover = *covers_[placed++];
    const ui::Rect& area = monitor.bounds;
    cover.set_bounds(area.left, area.top, area.width(), area.height());
    if (!cover.visible()) cover.show();
  }
  covers_.resize(placed);
}

// Painted once in black by the form library whenever the system asks; nothing draws on it per tick.
std::unique_ptr<ui::Form> ScreenTakeover::make_cover() {
  try {
    auto cover = std::make_unique<ui::Form>(application_);
    cover->set_border_style(ui::BorderStyle::none);
    cover->set_form_style(ui::FormStyle::stay_on_top);
    cover->set_color(ui::kBlack);
    cover->on_key_down = [this](ui::Component*, int) {
      if (cover_input_.key_down) cover_input_.key_down();
    };
    cover->on_mouse_down = [this](ui::Component*, ui::MouseButton, int, int) {
      if (cover_input_.mouse_down) cover_input_.mouse_down();
    };
    // A borderless cover's client area starts at its frame's corner, where it was placed.
    cover->on_mouse_move = [this, &form = *cover](ui::Component*, int x, int y) {
      if (cover_input_.mouse_move) cover_input_.mouse_move({form.left() + x, form.top() + y});
    };
    return cover;
  } catch (const std::exception&) {
    return nullptr;
  }
}

void ScreenTakeover::remove_covers() {
  covering_ = false;
  covers_.clear();
}

void ScreenTakeover::hide_cursor() {
  application_.backend().system().show_cursor(false);
  cursor_hidden_ = true;
  application_.set_message_box_guard([this](const std::function<void()>& show_box) {
    ui::SystemServices& system = application_.backend().system();
    system.show_cursor(true);
    show_box();
    system.show_cursor(false);
  });
}

void ScreenTakeover::show_cursor() {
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
    throw ui::EndProcess{};
  }
}

void ScreenTakeover::leave_saver_display_mode() {
  try {
    restore_display_mode(application_.backend().system());
  } catch (const std::exception&) {
    application_.show_error(settings::kDisplayErrorMessage);
  }
}

// The taskbar is looked up each time by its class alone; without one nothing happens.
void ScreenTakeover::show_taskbar(int command) {
  ui::SystemServices& system = application_.backend().system();
  if (const ui::WindowHandle taskbar = system.find_window(kTaskbarClass)) system.show_window(taskbar, command);
}

}  // namespace saver
