#include "saver/main_form.h"

#include <exception>

#include "settings/defaults.h"

namespace saver {

MainForm::MainForm(ui::Application& application)
    : ui::Form(application),
      store_(application.backend().registry()),
      animation_(*this),
      dialog_(*this, store_, animation_.tick_timer()),
      takeover_(application, {[this] { on_key_down(); }, [this] { on_mouse_down(); },
                              [this](ui::Point screen) { on_mouse_move(screen); }}),
      preview_(*this, animation_, store_),
      arguments_(arguments_of(application.backend().system().command_line())) {
  dialog_.design_form();
  animation_.design_timer();
  dialog_.design_controls();

  OnCreate = [this](ui::Component*) { start_up(); };
  OnDestroy = [this](ui::Component*) { shut_down(); };
  OnDeactivate = [this](ui::Component*) { on_deactivate(); };
  OnKeyDown = [this](ui::Component*, int) { on_key_down(); };
  OnMouseDown = [this](ui::Component*, ui::MouseButton, int, int) { on_mouse_down(); };
  // The full-screen form lies maximized and borderless on the primary monitor, whose top-left is
  // 0,0: its client coordinates are screen coordinates, those of the covers' moves.
  OnMouseMove = [this](ui::Component*, int x, int y) { on_mouse_move({x, y}); };
  OnDisplayChange = [this](ui::Component*) { takeover_.display_changed(); };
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
  set_color(ui::clBlack);
  const SaverSwitch saver_switch = saver_switch_for(arguments_.first);
  if (saver_switch == SaverSwitch::refused) throw ui::EndProcess{};
  takeover_.take_over(saver_switch);
}

// --- Input ------------------------------------------------------------------------------------

void MainForm::on_key_down() {
  if (exit_on_input_.ends_on_key()) close();
}

void MainForm::on_mouse_down() {
  if (exit_on_input_.ends_on_button()) close();
}

void MainForm::on_mouse_move(ui::Point at) {
  if (exit_on_input_.ends_on_move(at)) close();
}

// The dialog closes when another form of the program takes the focus; the saver stays.
void MainForm::on_deactivate() {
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
