// The settings dialog: the speed bar with its label, the style list, and the Ok and Close buttons
// on the program's form, with the texts they show and what each does.
#pragma once

#include "controls/ring_button.h"
#include "render/flag_style.h"
#include "settings/store.h"
#include "ui/design_scale.h"
#include "ui/filter_combo_box.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/scroll_bar.h"

namespace settings {

// The dialog's controls live as long as the form and are designed hidden: only config mode shows
// them. Ok stores the speed and the style and closes the form; Close just closes it.
class SettingsDialog {
 public:
  // The controls are created on `form`, in their tab order.
  SettingsDialog(ui::Form& form, SettingsStore& store);
  SettingsDialog(const SettingsDialog&) = delete;
  SettingsDialog& operator=(const SettingsDialog&) = delete;

  void design_form();
  // Hidden, the handlers connected.
  void design_controls();
  // `stored` first and selected.
  void list_styles(render::FlagStyle stored);
  void show_style_list_hint();
  void show_interval(unsigned interval);
  // Lays the form and its controls out at the scale's DPI: the design scaled, the place of the form
  // kept. The dialog is laid out at 96 dpi until then.
  void lay_out(ui::DesignScale scale);
  // Config mode shows the controls in two steps: the form stops the tick between them. The first
  // lays the dialog out at its monitor's DPI.
  void show_speed_and_buttons();
  void show_style_list();
  // Once the run mode is known.
  void set_speed_bar_hint();

  const ui::ScrollBar& speed_bar() const { return speed_bar_; }
  const ui::Label& speed_label() const { return speed_label_; }
  const ui::FilterComboBox& style_list() const { return style_list_; }
  const controls::RingButton& ok_button() const { return ok_button_; }
  const controls::RingButton& close_button() const { return close_button_; }

 private:
  void on_speed_bar_scrolled(int position);
  void on_speed_bar_changed();
  void on_style_list_clicked();
  void on_ok_clicked();
  void on_close_clicked();

  ui::Form& form_;        // not owned
  SettingsStore& store_;  // not owned
  ui::ScrollBar speed_bar_;
  ui::Label speed_label_;
  ui::FilterComboBox style_list_;
  controls::RingButton ok_button_;
  controls::RingButton close_button_;
  ui::DesignScale scale_;  // the DPI the dialog is laid out at
};

}  // namespace settings
