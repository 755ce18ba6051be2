#include "settings/settings_dialog.h"

#include <exception>
#include <string>
#include <utility>

#include "render/stage.h"
#include "settings/defaults.h"
#include "ui/application.h"
#include "ui/convert.h"

namespace settings {

namespace {

// The speed the dialog shows for a tick interval: 1 ms is the fastest, 100, and 100 ms the
// slowest, 1.
std::string speed_text(int interval) {
  return "Speed - " + ui::decimal_text(render::kSlowestTickInterval + 1 - interval);
}

std::string style_hint(const std::string& style_name) { return "type - '" + style_name + "'"; }

// The design of the dialog, in pixels at 96 dpi: the client area, each control's place and size in
// it, and the height of the font every text is written in.
constexpr ui::Size kClientArea{171, 120};
constexpr ui::Rect kSpeedBarBounds{8, 8, 8 + 153, 8 + 16};
constexpr ui::Rect kSpeedLabelBounds{8, 32, 8 + 32, 32 + 13};
constexpr ui::Rect kStyleListBounds{8, 56, 8 + 153, 56 + 21};
constexpr ui::Rect kCloseButtonBounds{8, 88, 8 + 75, 88 + 25};
constexpr ui::Rect kOkButtonBounds{88, 88, 88 + 75, 88 + 25};
constexpr int kFontHeight = -11;
constexpr const char* kFontName = "MS Sans Serif";

void place(ui::Control& control, const ui::Rect& bounds) {
  control.set_bounds(bounds.left, bounds.top, bounds.width(), bounds.height());
}

// The buttons keep the ring and pressed colours they come with, on the dialog's face.
void design_button(controls::RingButton& button, ui::Form& form, const ui::Rect& bounds, const char* caption) {
  button.set_visible(false);
  button.set_parent(&form);
  place(button, bounds);
  button.set_caption(caption);
  button.set_resting_ring_color(controls::kRestingRingColor);
  button.set_hover_ring_color(controls::kHoverRingColor);
  button.set_pressed_face_color(controls::kPressedFaceColor);
  button.set_face_color(kDialogFaceColor);
  button.set_shadow_darkening_percent(25);
  button.set_shadow_on_hover(true);
  button.set_font({kFontName, kFontHeight, ui::kBlack});
}

}  // namespace

SettingsDialog::SettingsDialog(ui::Form& form, SettingsStore& store)
    : form_(form),
      store_(store),
      speed_bar_(form.application(), &form),
      speed_label_(form.application(), &form),
      style_list_(form.application(), &form),
      ok_button_(form.application(), &form),
      close_button_(form.application(), &form) {}

void SettingsDialog::design_form() {
  form_.set_left(201);
  form_.set_top(119);
  form_.set_client_size(kClientArea.width, kClientArea.height);
  form_.set_border_style(ui::BorderStyle::single);
  form_.set_border_icons({.system_menu = true, .minimize = true, .maximize = false});
  form_.set_caption("Zavirok");
  form_.set_color(kDialogFaceColor);
  form_.font().assign({kFontName, kFontHeight, ui::kWindowText});
  form_.set_form_style(ui::FormStyle::stay_on_top);
}

// The controls are placed in their tab order: the speed bar first, then the style list. The
// handlers are connected after the designed values are set, so that setting those runs none of them.
void SettingsDialog::design_controls() {
  speed_bar_.set_visible(false);
  speed_bar_.set_parent(&form_);
  place(speed_bar_, kSpeedBarBounds);
  speed_bar_.set_minimum(render::kFastestTickInterval);
  speed_bar_.set_maximum(render::kSlowestTickInterval);
  speed_bar_.set_position(1);
  speed_bar_.set_small_change(1);
  speed_bar_.set_large_change(10);
  speed_bar_.set_page_size(0);
  speed_bar_.set_hint("Speed");
  speed_bar_.set_show_hint(true);
  speed_bar_.on_scroll = [this](ui::Component*, ui::ScrollCode, int& position) { on_speed_bar_scrolled(position); };
  speed_bar_.on_change = [this](ui::Component*) { on_speed_bar_changed(); };

  speed_label_.set_visible(false);
  speed_label_.set_parent(&form_);
  place(speed_label_, kSpeedLabelBounds);
  speed_label_.set_caption("Zavirok");

  style_list_.set_visible(false);
  style_list_.set_parent(&form_);
  place(style_list_, kStyleListBounds);
  style_list_.set_filter("Zavirok|Zavirok");
  style_list_.set_show_hint(true);
  style_list_.on_click = [this](ui::Component*) { on_style_list_clicked(); };

  design_button(ok_button_, form_, kOkButtonBounds, "Ok");
  ok_button_.on_click = [this](ui::Component*) { on_ok_clicked(); };
  design_button(close_button_, form_, kCloseButtonBounds, "Close");
  close_button_.on_click = [this](ui::Component*) { on_close_clicked(); };
}

void SettingsDialog::list_styles(render::FlagStyle stored) {
  style_list_.set_filter(std::string(style_entries_for(stored)));
}

void SettingsDialog::show_style_list_hint() { style_list_.set_hint(style_hint(style_list_.selected_value())); }

// The speed bar stands at 1 until here, so setting it from any other interval runs its change
// handler.
void SettingsDialog::show_interval(unsigned interval) {
  speed_bar_.set_position(static_cast<int>(interval));
  speed_label_.set_caption(speed_text(static_cast<int>(interval)));
}

// Everything the design sizes, at the scale's DPI. The speed label sizes itself to its text in its
// font. Nothing is asked of the system when the scale is the one the dialog is laid out at.
void SettingsDialog::lay_out(ui::DesignScale scale) {
  if (scale == scale_) return;
  scale_ = scale;
  const int font_height = scale(kFontHeight);
  const ui::Size client = scale(kClientArea);
  form_.set_client_size(client.width, client.height);
  form_.font().set_height(font_height);
  speed_bar_.font().set_height(font_height);
  place(speed_bar_, scale(kSpeedBarBounds));
  place(speed_label_, scale(kSpeedLabelBounds));
  speed_label_.font().set_height(font_height);
  style_list_.font().set_height(font_height);
  place(style_list_, scale(kStyleListBounds));
  for (auto [button, bounds] :
       {std::pair{&ok_button_, kOkButtonBounds}, std::pair{&close_button_, kCloseButtonBounds}}) {
    button->font().set_height(font_height);
    place(*button, scale(bounds));
    button->set_design_scale(scale);
  }
}

// The dialog is laid out at the DPI of the monitor it opens on before anything of it is shown.
void SettingsDialog::show_speed_and_buttons() {
  lay_out(ui::DesignScale(form_.monitor_dpi()));
  speed_bar_.set_visible(true);
  speed_label_.set_visible(true);
  ok_button_.set_visible(true);
  close_button_.set_visible(true);
}

void SettingsDialog::show_style_list() { style_list_.set_visible(true); }

void SettingsDialog::set_speed_bar_hint() { speed_bar_.set_hint(speed_text(speed_bar_.position())); }

void SettingsDialog::on_speed_bar_scrolled(int position) { speed_label_.set_caption(speed_text(position)); }

void SettingsDialog::on_speed_bar_changed() { set_speed_bar_hint(); }

void SettingsDialog::on_style_list_clicked() { show_style_list_hint(); }

// A failed write is reported once the user has dismissed the message, and the dialog closes all
// the same; a speed written before a failing style stays written.
void SettingsDialog::on_ok_clicked() {
  try {
    store_.save_speed_and_style(speed_bar_.position(), style_list_.selected_value());
  } catch (const std::exception&) {
    form_.application().show_error(kRegistryErrorMessage);
  }
  form_.close();
}

void SettingsDialog::on_close_clicked() { form_.close(); }

}  // namespace settings
