#include "saver/main_form.h"

#include <exception>

#include "settings/defaults.h"

namespace saver {

MainForm::MainForm(ui::Application& application)
    : ui::Form(application),
      store_(application.backend().registry()),
      animation_(*this),
      dialog_(*this, store_, animation_.tick_timer()),
      takeover_(application, {[this] { on_key_pressed(); }, [this] { on_mouse_pressed(); },
                              [this](ui::Point screen) { on_mouse_moved(screen); }}),
      preview_(*this, animation_, store_),
      arguments_(arguments_of(application.backend().system().command_line())) {
  dialog_.design_form();
  animation_.design_timer();
  dialog_.design_controls();

  on_create = [this](ui::Component*) { start_up(); };
  on_destroy = [this](ui::Component*) { shut_down(); };
  on_deactivate = [this](ui::Component*) { on_deactivated(); };
  on_key_down = [this](ui::Component*, int) { on_key_pressed(); };
  on_mouse_down = [this](ui::Component*, ui::MouseButton, int, int) { on_mouse_pressed(); };
  // The full-screen form lies maximized and borderless on the primary monitor, whose top-left is
  // 0,0: its client coordinates are screen coordinates, those of the covers' moves.
  on_mouse_move = [this](ui::Component*, int x, int y) { on_mouse_moved({x, y}); };
  on_display_change = [this](ui::Component*) { takeover_.display_changed(); };
  // The dialog follows its monitor's DPI; the full-screen form's frame stays in screen pixels.
  on_dpi_change = [this](ui::Component*, int dpi) {
    if (run_mode_.config) dialog_.lay_out(ui::DesignScale(dpi));
  };
}

MainForm::~MainForm() = default;

// --- Start-up ---------------------------------------------------------------------------------

void MainForm::start_up() {
  settings::load_window_position(store_, *this);
  animation_.build_wave_tables();
  try {
    animation_.set_style(settings::load_speed_and_style(
        store_, animation_.tick_timer(), [this](std::string_view entries) { dialog_.set_style_entries(entries); }));
  } catch (const std::exception&) {
    application().show_error(settings::kRegistryErrorMessage);
    throw ui::EndProcess{};
  }
  dialog_.start_up();
  animation_.create_frame();
  exit_on_input_.reset_moves();
  settle_run_mode();
  if (run_mode_.saver()) set_up_saver();
  dialog_.set_speed_bar_hint();
  if (run_mode_.preview) preview_.run(arguments_.second);
}

void MainForm::settle_run_mode() {
  const RunMode mode = run_mode_for(arguments_);
  if (mode.config) {
    dialog_.show();
    exit_on_input_.stop_watching();
  }
  run_mode_ = mode;
}

void MainForm::set_up_saver() {
  set_window_state(ui::WindowState::maximized);
  set_border_style(ui::BorderStyle::none);
  set_color(ui::kBlack);
  const SaverSwitch saver_switch = saver_switch_for(arguments_.first);
  if (saver_switch == SaverSwitch::refused) throw ui::EndProcess{};
  takeover_.take_over(saver_switch);
}

// --- Input ------------------------------------------------------------------------------------

void MainForm::on_key_pressed() {
  if (exit_on_input_.ends_on_key()) close();
}

void MainForm::on_mouse_pressed() {
  if (exit_on_input_.ends_on_button()) close();
}

void MainForm::on_mouse_moved(ui::Point at) {
  if (exit_on_input_.ends_on_move(at)) close();
}

// The dialog closes when another form of the program takes the focus; the saver stays.
void MainForm::on_deactivated() {
  if (run_mode_.config) close();
}

// --- Shutdown ---------------------------------------------------------------------------------

// The dialog's position is written back only when the dialog ran: the full-screen form and a
// preview's hidden one have no place of the user's to keep.
void MainForm::shut_down() {
  if (run_mode_.config && !run_mode_.preview) {
    application().dispatch(
        [this] { settings::save_window_position(store_, *this, [this] { animation_.free_frame(); }); });
  }
  animation_.free_frame();
  takeover_.give_back(run_mode_.saver());
}

}  // namespace saver
