// The configuration dialog on Form1: the design of its controls, the texts they show at start-up,
// and the handlers of the speed scroll bar, the style selector and the two buttons.
#include <exception>
#include <string>

#include "saver/unit1.h"
#include "settings/store.h"
#include "ui/convert.h"

namespace saver {

namespace {

constexpr const char* kRegistryError = "Error on work with registry";

// The colours of both buttons: ring at rest, ring while hovered, face while pressed, face.
constexpr ui::Color kButtonNormal = 0x00F0CAA6;
constexpr ui::Color kButtonEnter = 0x0050C0FA;
constexpr ui::Color kButtonClick = 0x00DAE1E2;
constexpr ui::Color kDialogColor = 0x00D8E9EC;

// The speed the dialog shows for a timer interval: 1 ms is the fastest, 100, and 100 ms the
// slowest, 1.
std::string SpeedText(int interval) { return "Speed - " + ui::decimal_text(101 - interval); }

std::string StyleHint(const std::string& style_name) { return "type - '" + style_name + "'"; }

void DesignButton(controls::TRkButton& button, ui::Form& form, int left, const char* caption) {
  button.set_visible(false);
  button.set_parent(&form);
  button.set_bounds(left, 88, 75, 25);
  button.SetCaption(caption);
  button.SetNormalcolor(kButtonNormal);
  button.SetEntercolor(kButtonEnter);
  button.SetClickcolor(kButtonClick);
  button.SetColor(kDialogColor);
  button.SetShadowPercent(25);
  button.SetShowShadow(true);
  button.SetFont({"MS Sans Serif", -11, ui::kBlack});
}

}  // namespace

// Every control but the timer is designed hidden; the mode step shows them in config mode. The
// controls are placed in their tab order: the scroll bar first, then the selector. The handlers
// are assigned after the designed values, so that setting those runs none of them.
void TForm1::DesignDialogControls() {
  ScrollBar1.set_visible(false);
  ScrollBar1.set_parent(this);
  ScrollBar1.set_bounds(8, 8, 153, 16);
  ScrollBar1.set_minimum(1);
  ScrollBar1.set_maximum(100);
  ScrollBar1.set_position(1);
  ScrollBar1.set_small_change(1);
  ScrollBar1.set_large_change(10);
  ScrollBar1.set_page_size(0);
  ScrollBar1.set_hint("Speed");
  ScrollBar1.set_show_hint(true);
  ScrollBar1.on_scroll = [this](ui::Component* sender, ui::ScrollCode code, int& position) {
    ScrollBar1Scroll(sender, code, position);
  };
  ScrollBar1.on_change = [this](ui::Component* sender) { ScrollBar1Change(sender); };

  Label1.set_visible(false);
  Label1.set_parent(this);
  Label1.set_bounds(8, 32, 32, 13);
  Label1.set_caption("Zavirok");

  FilterComboBox1.set_visible(false);
  FilterComboBox1.set_parent(this);
  FilterComboBox1.set_bounds(8, 56, 153, 21);
  FilterComboBox1.set_filter("Zavirok|Zavirok");
  FilterComboBox1.set_show_hint(true);
  FilterComboBox1.on_click = [this](ui::Component* sender) { FilterComboBox1Click(sender); };

  DesignButton(RkButton1, *this, 88, "Ok");
  RkButton1.OnClick = [this](ui::Component* sender) { Button1Click(sender); };
  DesignButton(RkButton2, *this, 8, "Close");
  RkButton2.OnClick = [this](ui::Component* sender) { Button2Click(sender); };
}

// --- Start-up steps ---------------------------------------------------------------------------

// Right after the speed and style are loaded. The position starts at 1, so setting it from any
// other interval runs ScrollBar1Change.
void TForm1::DialogStartUp() {
  FilterComboBox1.set_hint(StyleHint(FilterComboBox1.mask()));
  Timer1.set_enabled(true);
  ScrollBar1.set_position(static_cast<int>(Timer1.interval()));
  Label1.set_caption(SpeedText(static_cast<int>(Timer1.interval())));
}

void TForm1::ShowDialogControls() {
  ScrollBar1.set_visible(true);
  Label1.set_visible(true);
  RkButton1.set_visible(true);
  RkButton2.set_visible(true);
  Timer1.set_enabled(false);
  FilterComboBox1.set_visible(true);
}

void TForm1::SetScrollBarHint() { ScrollBar1.set_hint(SpeedText(ScrollBar1.position())); }

// --- Handlers ---------------------------------------------------------------------------------

void TForm1::ScrollBar1Scroll(ui::Component*, ui::ScrollCode, int& position) {
  Label1.set_caption(SpeedText(position));
}

void TForm1::ScrollBar1Change(ui::Component*) { ScrollBar1.set_hint(SpeedText(ScrollBar1.position())); }

void TForm1::FilterComboBox1Click(ui::Component*) { FilterComboBox1.set_hint(StyleHint(FilterComboBox1.mask())); }

// OK: store the speed and the style, then close. A failed write is reported once the user has
// dismissed the message, and the dialog closes all the same; a speed written before a failing
// style stays written.
void TForm1::Button1Click(ui::Component*) {
  try {
    settings::SaveSpeedAndStyle(Settings, ScrollBar1.position(), FilterComboBox1.mask());
    close();
  } catch (const std::exception&) {
    ReportError(kRegistryError);
    close();
  }
}

void TForm1::Button2Click(ui::Component*) { close(); }

}  // namespace saver
