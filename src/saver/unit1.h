// Unit1: the program's one form, TForm1, and the state its event handlers share.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/rk_button.h"
#include "render/flag_style.h"
#include "render/wave.h"
#include "settings/store.h"
#include "ui/application.h"
#include "ui/bitmap.h"
#include "ui/filter_combo_box.h"
#include "ui/form.h"
#include "ui/kernel.h"
#include "ui/label.h"
#include "ui/scroll_bar.h"
#include "ui/timer.h"

namespace saver {

class TForm1 : public ui::Form {
 public:
  explicit TForm1(ui::Application& application);
  ~TForm1() override;

  // Run mode, fixed once by the start-up sequence.
  bool IsConfigMode = false;
  bool IsPreviewMode = false;
  // Pointer moves that counted, and the position of the last one (form client coordinates).
  int MoveCount = 0;
  int LastMoveX = 0;
  int LastMoveY = 0;
  // The active flag style; none until the settings load.
  std::optional<render::FlagStyle> flag_style;
  // The off-screen frame every drawing goes to first.
  std::unique_ptr<ui::Bitmap> FrameBitmap;
  // The settings in the registry; holds the slot of the registry accessor of the access in progress.
  settings::SettingsStore Settings{application().backend().registry()};
  // The wave tables and their phases.
  render::WaveState Wave;
  // The preview's guard event, held until the process ends.
  std::unique_ptr<ui::Event> PreviewGuard;

  ui::Timer Timer1;
  ui::ScrollBar ScrollBar1{application(), this};
  ui::Label Label1{application(), this};
  ui::FilterComboBox FilterComboBox1{application(), this};
  controls::TRkButton RkButton1{application(), this};
  controls::TRkButton RkButton2{application(), this};

  // Event handlers.
  void Timer1Timer(ui::Component* sender);
  void FormCreate(ui::Component* sender);
  void FormMouseDown(ui::Component* sender, ui::MouseButton button, int x, int y);
  void FormKeyDown(ui::Component* sender, int key);
  void FormMouseMove(ui::Component* sender, int x, int y);
  void FormDestroy(ui::Component* sender);
  void FormDeactivate(ui::Component* sender);
  void ScrollBar1Scroll(ui::Component* sender, ui::ScrollCode code, int& position);
  void ScrollBar1Change(ui::Component* sender);
  void FilterComboBox1Click(ui::Component* sender);
  void Button1Click(ui::Component* sender);
  void Button2Click(ui::Component* sender);

  // The first two arguments of the command line (empty when absent).
  const std::string& A1() const { return a1_; }
  const std::string& A2() const { return a2_; }

 private:
  ui::Backend& backend() const { return application().backend(); }

  // Steps of the start-up and shutdown sequences that belong to the settings store, the dialog
  // and the preview.
  void LoadWindowPosition();
  void LoadSpeedAndStyle();
  // Writes the left edge, runs `between` (the frame is freed there), writes the top edge.
  void SaveWindowPosition(const std::function<void()>& between);
  void DesignDialogControls();  // the dialog's controls as designed, hidden
  void DialogStartUp();         // selector hint, timer on, scroll bar from the interval, label
  void ShowDialogControls();    // the dialog's controls shown, the timer off
  void SetScrollBarHint();
  [[noreturn]] void RunPreview();

  void ModeStep();
  void SaverSetUp();
  void EnterSaverDisplayMode();
  void LeaveSaverDisplayMode();
  void ShowTaskbar();
  void HideTaskbar();
  // Shows one of the program's error messages; the program then ends with status 1.
  void ReportError(const char* text);
  [[noreturn]] void EndProcess();

  std::string a1_;
  std::string a2_;
};

}  // namespace saver
