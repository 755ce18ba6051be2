// A top-level window of class "Shell_TrayWnd", owned by the test, that stands in for the taskbar.
// Wine's explorer shows its own taskbar again on every display change, so what the saver does to
// "the taskbar" is seen on this window instead: made after the explorer's, it is the one that
// FindWindowA("Shell_TrayWnd", NULL) finds first, and it records every time it is shown or hidden.
// Its messages are handled only while the test pumps them (desktop.h's waits do).
#pragma once

#include <windows.h>

#include <vector>

namespace zavirok::e2e {

enum class Visibility { hidden, shown };

class StandInTaskbar {
 public:
  explicit StandInTaskbar(Visibility at_start);
  ~StandInTaskbar();
  StandInTaskbar(const StandInTaskbar&) = delete;
  StandInTaskbar& operator=(const StandInTaskbar&) = delete;

  HWND handle() const { return window_; }
  bool visible() const;
  // Each change of visibility that the window went through, in order.
  const std::vector<Visibility>& changes() const { return changes_; }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  std::vector<Visibility> changes_;
};

}  // namespace zavirok::e2e
