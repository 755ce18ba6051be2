// The simulated desktop's dots per inch: one per monitor, and the user's change of a monitor's
// scaling.
#include <string>
#include <vector>

#include "ui/design_scale.h"
#include "ui/sim/desktop.h"

namespace sim {

namespace {

// The distance from a point to a rectangle along both axes, 0 inside it.
long long distance_squared(const ui::Rect& r, ui::Point p) {
  const long long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  const long long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

// A length at one DPI brought to another, rounded as the system's MulDiv rounds.
int rescaled(int length, int from_dpi, int to_dpi) {
  const long long product = static_cast<long long>(length) * to_dpi;
  return static_cast<int>((product + from_dpi / 2) / from_dpi);
}

}  // namespace

void Desktop::set_monitor_dpi(std::size_t monitor, int dpi) {
  if (monitor_dpis_.size() <= monitor) monitor_dpis_.resize(monitor + 1, ui::kDesignDpi);
  monitor_dpis_[monitor] = dpi;
}

int Desktop::monitor_dpi_of(std::size_t monitor) const {
  return monitor < monitor_dpis_.size() ? monitor_dpis_[monitor] : ui::kDesignDpi;
}

std::optional<std::size_t> Desktop::monitor_nearest(ui::Point screen) const {
  std::optional<std::size_t> nearest;
  long long best = 0;
  for (std::size_t i = 0; i < monitors_.size(); ++i) {
    const long long distance = distance_squared(monitors_[i].bounds, screen);
    if (!nearest || distance < best) {
      nearest = i;
      best = distance;
    }
  }
  return nearest;
}

int Desktop::dpi_of_frame(const ui::Rect& frame) const {
  const std::optional<std::size_t> monitor =
      monitor_nearest({frame.left + frame.width() / 2, frame.top + frame.height() / 2});
  return monitor ? monitor_dpi_of(*monitor) : ui::kDesignDpi;
}

void Desktop::post_dpi_change(ui::WindowHandle window, int dpi, const ui::Rect& suggested_frame) {
  dpi_changes_.push_back({dpi, suggested_frame});
  post({Input::Kind::dpi_change, window, cursor_, ui::MouseButton::left, 0});
}

void Desktop::change_monitor_dpi(std::size_t monitor, int dpi) {
  const int old_dpi = monitor_dpi_of(monitor);
  std::vector<ui::WindowHandle> on_monitor;
  for (const auto& [handle, w] : windows_) {
    const ui::Point middle{w.frame.left + w.frame.width() / 2, w.frame.top + w.frame.height() / 2};
    if (w.own && w.exists && monitor_nearest(middle) == monitor) on_monitor.push_back(handle);
  }
  set_monitor_dpi(monitor, dpi);
  if (dpi == old_dpi) return;
  for (ui::WindowHandle handle : on_monitor) {
    const ui::Rect& frame = own_window(handle).frame;
    post_dpi_change(handle, dpi,
                    {frame.left, frame.top, frame.left + rescaled(frame.width(), old_dpi, dpi),
                     frame.top + rescaled(frame.height(), old_dpi, dpi)});
  }
}

void Desktop::drag_window(ui::WindowHandle window, ui::Point top_left) {
  Window& w = own_window(window);
  const int old_dpi = dpi_of_frame(w.frame);
  layout(w, w.frame.offset(top_left.x - w.frame.left, top_left.y - w.frame.top));
  const int dpi = dpi_of_frame(w.frame);
  if (dpi == old_dpi) return;
  post_dpi_change(window, dpi,
                  {top_left.x, top_left.y, top_left.x + rescaled(w.frame.width(), old_dpi, dpi),
                   top_left.y + rescaled(w.frame.height(), old_dpi, dpi)});
}

int Desktop::monitor_dpi(ui::Point screen) {
  const std::optional<std::size_t> monitor = monitor_nearest(screen);
  const int dpi = monitor ? monitor_dpi_of(*monitor) : ui::kDesignDpi;
  record("GetDpiForMonitor(MonitorFromPoint(" + std::to_string(screen.x) + ", " + std::to_string(screen.y) +
         ")) = " + std::to_string(dpi));
  return dpi;
}

}  // namespace sim
