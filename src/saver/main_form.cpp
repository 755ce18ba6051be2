#include "saver/main_form.h"

#include <exception>
#include <optional>

#include "settings/defaults.h"
#include "ui/screen.h"

namespace saver {

MainForm::MainForm(ui::Application& application)
    : ui::Form(application, ui::WindowCreation::when_needed),
      store_(application.backend().registry()),
      animation_(*this),
      dialog_(*this, store_),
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
  load_window_position();
  animation_.build_wave_tables();
  try {
    animation_.tick_timer().set_interval(store_.load_tick_interval());
    const render::FlagStyle style = store_.load_style();
    dialog_.list_styles(style);
    animation_.set_style(style);
  } catch (const std::exception&) {
    application().show_error(settings::kRegistryErrorMessage);
    throw ui::EndProcess{};
  }
  // The tick runs from here in every mode; config mode and the preview stop it again.
  dialog_.show_style_list_hint();
  animation_.tick_timer().set_enabled(true);
  dialog_.show_interval(animation_.tick_timer().interval());
  animation_.create_frame();
  exit_on_input_.reset_moves();
  settle_run_mode();
  if (run_mode_.saver()) set_up_saver();
  dialog_.set_speed_bar_hint();
  if (run_mode_.preview) preview_.run(arguments_.second);
}

// Each edge is taken, or refused, before the next is read.
void MainForm::load_window_position() {
  const ui::Screen screen(application().backend());
  if (const std::optional<int> left = store_.load_left_edge(screen)) set_left(*left);
  if (const std::optional<int> top = store_.load_top_edge(screen)) set_top(*top);
}

void MainForm::settle_run_mode() {
  const RunMode mode = run_mode_for(arguments_);
  // The dialog runs without the animation. The tick stops between the buttons and the style list,
  // the order of the calls the system sees.
  // The form's window is made once its run mode is known: here for the dialog and the preview,
  // with the design's style and place; in the saver set-up for the saver, in the style it keeps.
  if (mode.config || mode.preview) make_window();
  if (mode.config) {
    dialog_.show_speed_and_buttons();
    animation_.tick_timer().set_enabled(false);
    dialog_.show_style_list();
    exit_on_input_.stop_watching();
  }
  run_mode_ = mode;
}

void MainForm::set_up_saver() {
  set_window_state(ui::WindowState::maximized);
  set_border_style(ui::BorderStyle::none);
  set_color(ui::kBlack);
  // Made borderless, on top and in its place: nothing of its style changes once it exists.
  make_window();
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
// preview's hidden one have no place of the user's to keep. The frame is freed between the two
// edges; a failing write skips the rest of the position, and the frame is freed all the same.
void MainForm::shut_down() {
  if (run_mode_.config && !run_mode_.preview) {
    application().dispatch([this] {
      store_.save_left_edge(left());
      animation_.free_frame();
      store_.save_top_edge(top());
    });
  }
  animation_.free_frame();
  takeover_.give_back(run_mode_.saver());
}

}  // namespace saver
