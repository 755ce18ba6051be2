/*
 * Carries the form from the command line to shutdown. The constructor sets the design, wires the
 * handlers and stores two arguments; FormCreate then loads the settings, builds the wave tables
 * and the frame, and lets ModeStep choose the run mode. That choice lives in IsConfigMode and
 * IsPreviewMode, which the later start-up steps, the input handlers and FormDestroy consult.
 * FormDestroy saves the position, frees the frame and gives back the display and the taskbar.
 */
#include "saver/unit1.h"

#include <cstdlib>

#include "render/frame.h"
#include "saver/command_line.h"
#include "saver/rk.h"
#include "ui/screen.h"

namespace saver {

namespace {

constexpr const char* kDisplayError = "Error on change screen properties";
constexpr const char* kRegistryError = "Error on work with registry";
constexpr const char* kTaskbarClass = "Shell_TrayWnd";

}  // namespace

TForm1::TForm1(ui::Application& application) : ui::Form(application), Timer1(application, this) {
  // The form's design.
  set_left(201);
  set_top(119);
  set_client_size(171, 120);
  set_border_style(ui::BorderStyle::single);
  set_border_icons({.system_menu = true, .minimize = true, .maximize = false});
  set_caption("Zavirok");
  set_color(0x00D8E9EC);
  font().assign({"MS Sans Serif", -11, ui::clWindowText});
  set_form_style(ui::FormStyle::stay_on_top);

  Timer1.set_interval(55);
  Timer1.set_enabled(true);
  Timer1.set_on_timer([this](ui::Component* sender) { Timer1Timer(sender); });
  DesignDialogControls();

  OnCreate = [this](ui::Component* sender) { FormCreate(sender); };
  OnDestroy = [this](ui::Component* sender) { FormDestroy(sender); };
  OnDeactivate = [this](ui::Component* sender) { FormDeactivate(sender); };
  OnKeyDown = [this](ui::Component* sender, int key) { FormKeyDown(sender, key); };
  OnMouseDown = [this](ui::Component* sender, ui::MouseButton button, int x, int y) {
    FormMouseDown(sender, button, x, y);
  };
  OnMouseMove = [this](ui::Component* sender, int x, int y) { FormMouseMove(sender, x, y); };

  const std::string line = backend().system().command_line();
  a1_ = ParamStr(line, 1);
  a2_ = ParamStr(line, 2);
}

TForm1::~TForm1() = default;

// Leaves by exception, so no later step of FormCreate runs once it or one of its helpers calls
// this.
void TForm1::EndProcess() { throw ui::EndProcess{}; }

void TForm1::ReportError(const char* text) {
  application().show_message(text);
  application().mark_failed();
}

// --- Start-up ---------------------------------------------------------------------------------

void TForm1::FormCreate(ui::Component*) {
  LoadWindowPosition();
  IsPreviewMode = false;
  Wave.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
  try {
    LoadSpeedAndStyle();
  } catch (const std::exception&) {
    ReportError(kRegistryError);
    EndProcess();
  }
  DialogStartUp();
  IsConfigMode = false;
  FrameBitmap = std::make_unique<ui::Bitmap>(backend());
  render::initialise_frame_bitmap(*FrameBitmap);
  MoveCount = 0;
  // Must follow DialogStartUp, which turns the timer on: in config mode ModeStep calls
  // ShowDialogControls, which turns it off again. In the other order the timer would keep running
  // behind the dialog.
  ModeStep();
  if (!IsConfigMode && !IsPreviewMode) SaverSetUp();
  SetScrollBarHint();
  // RunPreview does not return, so it has to come last.
  if (IsPreviewMode) RunPreview();
}

void TForm1::ModeStep() {
  // Just the second character is tested, so an argument of "/c:123" selects config mode as "/c"
  // does; having no argument selects it too.
  if (a1_.empty() || (a1_.size() >= 2 && (a1_[1] == 'c' || a1_[1] == 'C'))) {
    ShowDialogControls();
    IsConfigMode = true;
  }
  if (!a2_.empty()) IsPreviewMode = true;
}

void TForm1::SaverSetUp() {
  set_window_state(ui::WindowState::maximized);
  set_border_style(ui::BorderStyle::none);
  set_color(ui::clBlack);
  // ModeStep has already taken the empty argument for config mode, so this stops a one-character
  // argument, which has no letter at index 1.
  if (a1_.size() < 2) EndProcess();
  const char letter = a1_[1];
  if (letter != 'p' && letter != 'P' && letter != 's' && letter != 'S') EndProcess();
  EnterSaverDisplayMode();
  backend().system().show_cursor(false);
  if (letter == 's' || letter == 'S') HideTaskbar();
}

void TForm1::EnterSaverDisplayMode() {
  try {
    // A screen already 800 wide keeps its mode, whatever its height or colour depth.
    if (ui::Screen(backend()).width() != 800) SetDisplayMode(backend().system(), 800, 600, 24);
  } catch (const std::exception&) {
    ReportError(kDisplayError);
    EndProcess();
  }
}

void TForm1::HideTaskbar() {
  ui::SystemServices& system = backend().system();
  if (const ui::WindowHandle taskbar = system.find_window(kTaskbarClass)) system.show_window(taskbar, ui::kSwHide);
}

// --- Input ------------------------------------------------------------------------------------

void TForm1::FormMouseDown(ui::Component*, ui::MouseButton, int, int) {
  if (!IsConfigMode) close();
}

void TForm1::FormKeyDown(ui::Component*, int) {
  if (!IsConfigMode) close();
}

void TForm1::FormMouseMove(ui::Component*, int x, int y) {
  // The comparison is with the last counted position, so slow drift adds up: after a counted move
  // to x = 10, x = 12 changes nothing, but x = 14 is 4 away and counts.
  if (std::abs(LastMoveX - x) > 3 || std::abs(LastMoveY - y) > 3) {
    MoveCount += 1;
    LastMoveX = x;
    LastMoveY = y;
  }
  if (MoveCount >= 7 && !IsConfigMode) close();
}

void TForm1::FormDeactivate(ui::Component*) {
  if (IsConfigMode) close();
}

// --- Shutdown ---------------------------------------------------------------------------------

// Each step is guarded on its own: whatever fails before, the display and the taskbar are given
// back to the user.
void TForm1::FormDestroy(ui::Component*) {
  application().dispatch([this] { SaveWindowPosition([this] { FrameBitmap.reset(); }); });
  // Covers a save that failed before its callback freed the frame; on an empty pointer it does
  // nothing.
  FrameBitmap.reset();
  if (!IsConfigMode && !IsPreviewMode) LeaveSaverDisplayMode();
  application().dispatch([this] { ShowTaskbar(); });
}

void TForm1::LeaveSaverDisplayMode() {
  try {
    RestoreDisplayMode(backend().system());
  } catch (const std::exception&) {
    ReportError(kDisplayError);
  }
}

void TForm1::ShowTaskbar() {
  ui::SystemServices& system = backend().system();
  if (const ui::WindowHandle taskbar = system.find_window(kTaskbarClass)) {
    system.show_window(taskbar, ui::kSwShowNormal);
  }
}

}  // namespace saver
