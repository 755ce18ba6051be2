// The Win32 backend's set-up and its message loop: the window classes whose procedures turn
// window messages into form-library events, and the window that receives the timers' ticks.
#include <windowsx.h>

#include <utility>

#include "ui/win32/backend.h"
#include "ui/win32/window_names.h"

namespace ui::win32 {

namespace {

Point point_of(LPARAM lparam) { return {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

// Where the form is: its frame on the screen, or, while it is minimized, the frame it returns to.
// The placement's normal position is in work-area coordinates.
RECT form_rect(HWND window) {
  RECT r{};
  if (!IsIconic(window)) {
    GetWindowRect(window, &r);
    return r;
  }
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  r = placement.rcNormalPosition;
  OffsetRect(&r, work.left, work.top);
  return r;
}

MouseButton button_of(UINT message) {
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return MouseButton::right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return MouseButton::middle;
    default:
      return MouseButton::left;
  }
}

}  // namespace

Win32Backend::Win32Backend(HINSTANCE instance) : instance_(instance) {
  WNDCLASSEXA form_class{};
  form_class.cbSize = sizeof form_class;
  form_class.style = CS_OWNDC;
  form_class.lpfnWndProc = &Win32Backend::form_procedure;
  form_class.hInstance = instance;
  form_class.hIcon = LoadIconA(instance, "MAINICON");
  form_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  form_class.lpszClassName = kFormClass;
  RegisterClassExA(&form_class);

  WNDCLASSEXA timer_class{};
  timer_class.cbSize = sizeof timer_class;
  timer_class.lpfnWndProc = &Win32Backend::timer_procedure;
  timer_class.hInstance = instance;
  timer_class.lpszClassName = kTimerClass;
  RegisterClassExA(&timer_class);
  timer_window_ = CreateWindowExA(0, kTimerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  controls_ = std::make_unique<Win32Controls>(instance, fonts_, dpi_,
                                              [this](const std::function<void()>& handler) { guarded(handler); });
}

Win32Backend::~Win32Backend() {
  for (const auto& [id, sink] : timers_) KillTimer(timer_window_, id);
  if (timer_window_ != nullptr) DestroyWindow(timer_window_);
}

void Win32Backend::rethrow_pending() {
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

// Keyboard navigation between the child controls of a form goes through the system's dialog
// manager, which does what DialogKeys says; keys aimed at a form itself reach its window procedure
// unchanged. Neither a form's own messages nor the timer window's (one each tick) are for a child,
// so only other windows' roots are looked up.
void Win32Backend::dispatch(MSG& message) {
  const bool maybe_child =
      message.hwnd != nullptr && message.hwnd != timer_window_ && forms_.find(message.hwnd) == forms_.end();
  HWND root = maybe_child ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  const bool child_of_form = root != nullptr && root != message.hwnd && GetPropA(root, kBackendProperty) == this;
  if (!(child_of_form && IsDialogMessageA(root, &message))) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  rethrow_pending();
}

// The idle step runs once the queue is drained. Only when there is idle work does the loop look
// whether the queue is drained (PeekMessage, with no yield of the processor); otherwise it waits in
// GetMessage alone, as a program without idle work would.
void Win32Backend::run_loop(IdleSink& idle) {
  MSG message;
  bool idle_due = true;
  while (!quit_) {
    if (idle_due && idle.has_idle_work() && !PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD)) {
      idle_due = false;
      guarded([&] { idle.idle_event(); });
      rethrow_pending();
      continue;
    }
    if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
      quit_ = true;
      break;
    }
    dispatch(message);
    idle_due = true;
  }
}

void Win32Backend::pump() {
  MSG message;
  while (!quit_ && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit_ = true;
      break;
    }
    dispatch(message);
  }
}

// The loop is ended by a flag, not by WM_QUIT: a WM_QUIT left in the queue would close the message
// boxes that the shutdown sequence may still show. A posted no-op wakes GetMessage.
void Win32Backend::quit() {
  quit_ = true;
  PostMessageA(timer_window_, WM_NULL, 0, 0);
}

LRESULT CALLBACK Win32Backend::timer_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == WM_TIMER) {
    auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (backend != nullptr) {
      const auto it = backend->timers_.find(wparam);
      if (it != backend->timers_.end()) {
        TimerSink* sink = it->second;
        backend->guarded([sink] { sink->timer_event(); });
      }
    }
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK Win32Backend::form_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  const auto* form = reinterpret_cast<const FormWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  auto* backend = static_cast<Win32Backend*>(GetPropA(window, kBackendProperty));
  if (form == nullptr || backend == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  return backend->form_message(window, *form, message, wparam, lparam);
}

LRESULT Win32Backend::form_message(HWND window, const FormWindow& form, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowSink& sink = *form.sink;
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      {
        DcSurface surface(fonts_, window, dc, false);
        const Rect update{paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom};
        guarded([&] { sink.paint_event(surface, update); });
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      guarded([&] { sink.mouse_down_event(button_of(message), point_of(lparam)); });
      return 0;
    case WM_XBUTTONDOWN:
      guarded([&] { sink.mouse_down_event(MouseButton::extra, point_of(lparam)); });
      return TRUE;
    case WM_XBUTTONUP:
      guarded([&] { sink.mouse_up_event(MouseButton::extra, point_of(lparam)); });
      return TRUE;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      guarded([&] { sink.mouse_up_event(button_of(message), point_of(lparam)); });
      return 0;
    case WM_MOUSEMOVE:
      guarded([&] { sink.mouse_move_event(point_of(lparam)); });
      return 0;
    case WM_KEYDOWN:
      guarded([&] { sink.key_down_event(static_cast<int>(wparam)); });
      return 0;
    case WM_SYSKEYDOWN:
      // The form hears of Alt combinations too; the system still gets them (Alt+F4 closes).
      guarded([&] { sink.key_down_event(static_cast<int>(wparam)); });
      break;
    case WM_CLOSE:
      guarded([&] { sink.close_request_event(); });
      return 0;
    case WM_CAPTURECHANGED:
      guarded([&] { sink.capture_lost_event(); });
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const RECT r = form_rect(window);
      const Rect outer = form.changes.frame_seen({r.left, r.top, r.right, r.bottom});
      guarded([&] { sink.move_event(outer); });
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND activated = reinterpret_cast<HWND>(lparam);
        const bool own = activated != nullptr && GetPropA(activated, kBackendProperty) == this;
        guarded([&] { sink.deactivate_event(own ? handle(activated) : 0); });
      }
      break;
    case WM_DISPLAYCHANGE:
      guarded([&] { sink.display_change_event(); });
      break;
    case WM_DPICHANGED: {
      const RECT& r = *reinterpret_cast<const RECT*>(lparam);
      controls_->follow_dpi(window, HIWORD(wparam));
      guarded([&] { sink.dpi_change_event(HIWORD(wparam), {r.left, r.top, r.right, r.bottom}); });
      return 0;
    }
    case WM_SETFOCUS: {
      const LRESULT result = DefWindowProcA(window, message, wparam, lparam);
      guarded([&] { sink.focus_in_event(); });
      return result;
    }
    case WM_GETMINMAXINFO:
      // The system maximizes a window to the work area; a form that covers the whole monitor says
      // so here, in the size and place of the primary screen.
      if (form.changes.style().maximized_area == MaximizedArea::whole_monitor) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMaxPosition = {0, 0};
        info->ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace ui::win32
