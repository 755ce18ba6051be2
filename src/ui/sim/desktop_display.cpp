// The simulated desktop's display: its modes, its monitors, and the news of a change.
#include <algorithm>
#include <utility>

#include "ui/sim/desktop.h"

namespace sim {

void Desktop::set_display(DisplayMode current, std::vector<DisplayMode> accepted) {
  current_mode_ = current;
  stored_mode_ = current;
  accepted_modes_ = std::move(accepted);
  if (ui::Monitor* primary = primary_monitor()) primary->bounds = {0, 0, current.width, current.height};
}

ui::Monitor* Desktop::primary_monitor() {
  for (ui::Monitor& monitor : monitors_) {
    if (monitor.primary) return &monitor;
  }
  return nullptr;
}

void Desktop::change_monitors(std::vector<ui::Monitor> monitors) {
  monitors_ = std::move(monitors);
  post({Input::Kind::display_change, 0, cursor_});
}

void Desktop::send_display_change() {
  std::vector<ui::WindowHandle> windows;
  for (const auto& [handle, w] : windows_) {
    if (w.own && w.exists) windows.push_back(handle);
  }
  for (ui::WindowHandle handle : windows) {
    const Window* w = find(handle);
    if (w != nullptr && w->exists && w->sink != nullptr) w->sink->display_change_event();
  }
}

long Desktop::change_display_settings(const ui::DisplayModeRecord* mode, std::uint32_t flags) {
  std::string entry = "ChangeDisplaySettingsA(";
  if (mode == nullptr) {
    entry += "NULL";
  } else {
    char fields[16];
    std::snprintf(fields, sizeof fields, "0x%X", mode->fields);
    entry += "{" + std::to_string(mode->size) + ", " + fields + ", " + std::to_string(mode->bits_per_pixel) + ", " +
             std::to_string(mode->pixels_width) + ", " + std::to_string(mode->pixels_height) + "}";
  }
  entry += ", " + std::to_string(flags) + ")";
  if (display_error_) {
    const std::string error = *display_error_;
    display_error_.reset();
    record(entry + " raised");
    throw ui::Error(error);
  }
  long result = ui::kDispChangeSuccessful;
  const DisplayMode before = current_mode_;
  if (mode == nullptr) {
    current_mode_ = stored_mode_;
  } else {
    const DisplayMode wanted{static_cast<int>(mode->pixels_width), static_cast<int>(mode->pixels_height),
                             static_cast<int>(mode->bits_per_pixel)};
    const bool accepted = std::find(accepted_modes_.begin(), accepted_modes_.end(), wanted) != accepted_modes_.end();
    if (!accepted) {
      result = ui::kDispChangeBadMode;
    } else if ((flags & ui::kCdsTest) == 0) {
      current_mode_ = wanted;
      if ((flags & ui::kCdsFullscreen) == 0) stored_mode_ = wanted;
    }
  }
  record(entry + " = " + std::to_string(result));
  // The primary takes the new size; Windows tells every top-level window while the call runs.
  if (current_mode_ != before) {
    if (ui::Monitor* primary = primary_monitor()) primary->bounds = {0, 0, current_mode_.width, current_mode_.height};
    send_display_change();
  }
  return result;
}

std::optional<std::vector<ui::Monitor>> Desktop::monitors() {
  std::string entry = "EnumDisplayMonitors(NULL, NULL) = ";
  if (monitor_queries_fail_) {
    record(entry + "FALSE");
    return std::nullopt;
  }
  entry += "TRUE:";
  const char* separator = " ";
  for (const ui::Monitor& monitor : monitors_) {
    const ui::Rect& r = monitor.bounds;
    entry += separator;
    entry += "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
             std::to_string(r.bottom) + (monitor.primary ? ", primary}" : "}");
    separator = ", ";
  }
  if (monitors_.empty()) entry += " none";
  record(entry);
  return monitors_;
}

ui::Size Desktop::screen_size() {
  record("GetSystemMetrics(SM_CXSCREEN, SM_CYSCREEN) = " + std::to_string(current_mode_.width) + ", " +
         std::to_string(current_mode_.height));
  return {current_mode_.width, current_mode_.height};
}

}  // namespace sim
