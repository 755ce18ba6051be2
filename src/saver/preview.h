// The preview: the flag drawn small, straight into a window of another program (the host, the
// display settings' preview), until that window is hidden or destroyed.
#pragma once

#include <memory>
#include <string_view>

#include "saver/flag_animation.h"
#include "settings/store.h"
#include "ui/form.h"
#include "ui/kernel.h"

namespace saver {

// The name of the event that lets one preview draw at a time: the program's own, so that only its
// own instances ever meet it.
inline constexpr std::string_view kPreviewGuardName = "Zavirok.Preview";
inline constexpr unsigned kPreviewFramePause = 20;  // milliseconds

class Preview {
 public:
  Preview(ui::Form& form, FlagAnimation& animation, settings::SettingsStore& store)
      : form_(form), animation_(animation), store_(store) {}
  Preview(const Preview&) = delete;
  Preview& operator=(const Preview&) = delete;

  // Draws into the host window (its handle in decimal) until the host hides or destroys it, then
  // ends the process. A handle that is not a window, or a guard another preview holds, ends it at
  // once.
  [[noreturn]] void run(std::string_view host_argument);

 private:
  ui::Form& form_;                  // not owned
  FlagAnimation& animation_;        // not owned
  settings::SettingsStore& store_;  // not owned
  // Held until the process ends.
  std::unique_ptr<ui::Event> guard_;
};

}  // namespace saver
