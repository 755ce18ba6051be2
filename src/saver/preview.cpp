#include "saver/preview.h"

#include <cstdint>

#include "render/flag.h"
#include "ui/application.h"
#include "ui/canvas.h"
#include "ui/convert.h"

namespace saver {

// A host that goes between the wait and GetDC leaves the canvas without a device context, and the
// drawing loop's first test ends the preview.
void Preview::run(std::string_view host_argument) {
  ui::Application& application = form_.application();
  ui::SystemServices& system = application.backend().system();
  guard_ = std::make_unique<ui::Event>(system, kPreviewGuardName, ui::EventReset::automatic, true);
  if (guard_->wait_for(10) != ui::WaitResult::signalled) {
    form_.close();
    throw ui::EndProcess{};
  }

  const ui::WindowHandle host =
      static_cast<ui::WindowHandle>(static_cast<std::intptr_t>(ui::parse_integer_or_throw(host_argument)));
  while (!system.is_window_visible(host)) {
    if (!system.is_window(host)) throw ui::EndProcess{};
    application.process_messages();
    system.sleep(10);
  }

  ui::Canvas canvas(application.backend().windows());
  canvas.attach_owned(system.window_dc(host));
  canvas.set_copy_mode(ui::CopyMode::src_copy);
  ui::Bitmap& frame = *animation_.frame();
  render::WaveState& wave = animation_.wave();
  render::set_up_preview(frame, wave);
  animation_.tick_timer().set_enabled(false);
  // The style is read again: a Red-Green stored meanwhile is drawn.
  if (store_.load_style() == render::FlagStyle::red_green) animation_.set_style(render::FlagStyle::red_green);
  const render::FlagStyle style = animation_.style().value_or(render::FlagStyle::white_red_white);

  while (system.is_window_visible(host)) {
    canvas.draw(0, 0, frame);
    render::rasterise_preview_frame(frame, wave, style);
    system.sleep(kPreviewFramePause);
    application.process_messages();
  }
  canvas.detach();
  throw ui::EndProcess{};
}

}  // namespace saver
