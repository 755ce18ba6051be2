/*
 * Puts a strip along the bottom of the primary screen and logs when it is shown or hidden. The
 * window carries a pointer to its object in its user data, through which the static procedure
 * reaches changes_. The constructor empties the log as its last step and the destructor cuts the
 * pointer first, so the log holds only what happens in between.
 */
#include "stand_in_taskbar.h"

#include <stdexcept>

namespace zavirok::e2e {

namespace {
constexpr char class_name[] = "Shell_TrayWnd";
}

StandInTaskbar::StandInTaskbar(Visibility at_start) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = class_name;
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  RegisterClassA(&window_class);  // a second fixture in the same process finds it registered

  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // On a 1024 x 768 screen the strip lies at y = 744. Passing `this` lets the procedure find the
  // object during creation.
  window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, class_name, "", WS_POPUP, 0, height - 24, width, 24,
                            nullptr, nullptr, window_class.hInstance, this);
  if (window_ == nullptr)
    throw std::runtime_error("cannot create the stand-in taskbar: error " + std::to_string(GetLastError()));
  if (at_start == Visibility::shown) ShowWindow(window_, SW_SHOWNOACTIVATE);
  // ShowWindow has already run the procedure by now, so the initial showing would otherwise count
  // as a change.
  changes_.clear();
}

StandInTaskbar::~StandInTaskbar() {
  // Destroying a visible window hides it first; with the pointer cleared, the procedure no longer
  // touches this object.
  SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

bool StandInTaskbar::visible() const { return IsWindowVisible(window_) != FALSE; }

LRESULT CALLBACK StandInTaskbar::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<StandInTaskbar*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self != nullptr && message == WM_WINDOWPOSCHANGED) {
    const auto* position = reinterpret_cast<const WINDOWPOS*>(lparam);
    // Moves and changes of stacking order carry neither flag and are not logged.
    if (position->flags & SWP_SHOWWINDOW) self->changes_.push_back(Visibility::shown);
    if (position->flags & SWP_HIDEWINDOW) self->changes_.push_back(Visibility::hidden);
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace zavirok::e2e
