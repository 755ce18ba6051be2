// The covers of the monitors other than the primary: black, borderless, stay-on-top windows of
// the program, one on each, that follow the monitors while the saver runs.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"

namespace saver {

// Where input on a cover goes: to the same rules as input on the form. Pointer positions are in
// screen coordinates, which are the full-screen form's client coordinates too.
struct CoverInput {
  std::function<void()> key_down;
  std::function<void()> mouse_down;
  std::function<void(ui::Point screen)> mouse_move;
};

class MonitorCovers {
 public:
  explicit MonitorCovers(ui::Application& application, CoverInput input = {})
      : application_(application), input_(std::move(input)) {}
  MonitorCovers(const MonitorCovers&) = delete;
  MonitorCovers& operator=(const MonitorCovers&) = delete;

  void cover();
  // The covers follow the monitors as they are now. Before cover() and after remove() nothing
  // happens, so the saver's own mode switch and its restore, which the system reports too, change
  // nothing.
  void display_changed();
  void remove();

 private:
  void place(const std::vector<ui::Monitor>& monitors);
  std::unique_ptr<ui::Form> make_cover(const ui::Rect& area);

  ui::Application& application_;  // not owned
  CoverInput input_;
  // Not adopted by the application, so none of them is ever its main form.
  std::vector<std::unique_ptr<ui::Form>> covers_;
  bool covering_ = false;
};

}  // namespace saver
