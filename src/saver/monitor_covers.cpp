#include "saver/monitor_covers.h"

#include <exception>
#include <optional>

#include "ui/screen.h"

namespace saver {

void MonitorCovers::cover() {
  covering_ = true;
  display_changed();
}

// A list the system cannot give says nothing of where the monitors are: at the start the saver
// then runs on the primary alone, as on one monitor, and later the covers stay where they are.
void MonitorCovers::display_changed() {
  if (!covering_) return;
  if (const std::optional<std::vector<ui::Monitor>> monitors = ui::Screen(application_.backend()).monitors()) {
    place(*monitors);
  }
}

void MonitorCovers::remove() {
  covering_ = false;
  covers_.clear();
}

// The covers that exist keep their order and move to the monitors as now listed, so that a change
// moves them rather than making them anew; a monitor whose cover cannot be made stays uncovered.
void MonitorCovers::place(const std::vector<ui::Monitor>& monitors) {
  std::size_t placed = 0;
  for (const ui::Monitor& monitor : monitors) {
    if (monitor.primary || monitor.bounds.empty()) continue;
    const ui::Rect& area = monitor.bounds;
    if (placed == covers_.size()) {
      std::unique_ptr<ui::Form> cover = make_cover(area);
      if (cover == nullptr) continue;
      covers_.push_back(std::move(cover));
    } else {
      covers_[placed]->set_bounds(area.left, area.top, area.width(), area.height());
    }
    ui::Form& cover = *covers_[placed++];
    if (!cover.visible()) cover.show();
  }
  covers_.resize(placed);
}

// Painted once in black by the form library whenever the system asks; nothing draws on it per tick.
// Its window is made borderless, on top and over the area at once.
std::unique_ptr<ui::Form> MonitorCovers::make_cover(const ui::Rect& area) {
  try {
    auto cover = std::make_unique<ui::Form>(application_, ui::WindowCreation::when_needed);
    cover->set_border_style(ui::BorderStyle::none);
    cover->set_form_style(ui::FormStyle::stay_on_top);
    cover->set_color(ui::kBlack);
    cover->set_bounds(area.left, area.top, area.width(), area.height());
    cover->make_window();
    cover->on_key_down = [this](ui::Component*, int) {
      if (input_.key_down) input_.key_down();
    };
    cover->on_mouse_down = [this](ui::Component*, ui::MouseButton, int, int) {
      if (input_.mouse_down) input_.mouse_down();
    };
    // A borderless cover's client area starts at its frame's corner, where it was placed.
    cover->on_mouse_move = [this, &form = *cover](ui::Component*, int x, int y) {
      if (input_.mouse_move) input_.mouse_move({form.left() + x, form.top() + y});
    };
    return cover;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace saver
