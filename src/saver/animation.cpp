// The flag on the screen: the full-screen tick and the preview loop.
#include <cstdint>

#include "render/flag.h"
#include "saver/unit1.h"
#include "settings/store.h"
#include "ui/canvas.h"
#include "ui/convert.h"
#include "ui/kernel.h"

namespace saver {

void TForm1::Timer1Timer(ui::Component*) {
  // Before the settings load there is no style, and a tick draws nothing.
  if (!flag_style || FrameBitmap == nullptr) return;
  render::rasterise_frame(*FrameBitmap, Wave, *flag_style);
  canvas().draw(140, 120, *FrameBitmap);
}

// Draws into the host's preview window until the host hides or destroys it, then ends the
// process. A host handle that is not a window (never was, or is gone already) ends it at once; a
// host that goes between the wait and GetDC leaves the canvas without a device context, and the
// loop's first test ends the preview.
void TForm1::RunPreview() {
  ui::SystemServices& system = backend().system();
  PreviewGuard = std::make_unique<ui::Event>(system, "a", ui::EventReset::automatic, true);
  if (PreviewGuard->wait_for(10) != ui::WaitResult::signalled) {
    close();
    EndProcess();
  }

  const ui::WindowHandle host = static_cast<ui::WindowHandle>(static_cast<std::intptr_t>(ui::StrToInt(a2_)));
  while (!system.is_window_visible(host)) {
    if (!system.is_window(host)) EndProcess();
    application().process_messages();
    system.sleep(10);
  }

  ui::Canvas preview(backend().windows());
  preview.attach_owned(system.window_dc(host));
  preview.set_copy_mode(ui::CopyMode::src_copy);
  render::set_up_preview(*FrameBitmap, Wave);
  Timer1.set_enabled(false);
  if (Settings.ReadValue(settings::kStyleValue) == settings::kRedGreen) {
    flag_style = render::FlagStyle::red_green;
  }

  // The preview draws Red-Green only for that style, and White-Red-White also when there is none.
  const render::FlagStyle preview_style =
      flag_style == render::FlagStyle::red_green ? render::FlagStyle::red_green : render::FlagStyle::white_red_white;
  while (system.is_window_visible(host)) {
    preview.draw(0, 0, *FrameBitmap);
    render::rasterise_preview_frame(*FrameBitmap, Wave, preview_style);
    system.sleep(20);
    application().process_messages();
  }
  preview.detach();
  EndProcess();
}

}  // namespace saver
