// The Win32 backend's window services: the forms' windows, their style, place and painting
// mouse capture, the timers and the bitmaps.
#include <memory>

#include "ui/win32/backend.h"
#include "ui/win32/window_names.h"

namespace ui::win32 {

namespace {

// A borderless form is a bare popup, so its system menu and box flags have no effect.
// WindowChanges::same_frame ignores them for the same reason; the two must change together.
DWORD window_style(const WindowStyle& style) {
  if (style.border == BorderStyle::none) return WS_POPUP | WS_CLIPCHILDREN;
  DWORD result = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  if (style.system_menu) result |= WS_SYSMENU;
  if (style.minimize_box) result |= WS_MINIMIZEBOX;
  if (style.maximize_box) result |= WS_MAXIMIZEBOX;
  return result;
}

DWORD window_ex_style(const WindowStyle& style) { return style.topmost ? WS_EX_TOPMOST : 0; }

}  // namespace

WindowHandle Win32Backend::create_window(const WindowStyle& style, WindowSink& sink, const std::optional<Rect>& frame) {
  // The record exists before the window because CreateWindowExA hands its address to the window
  // procedure in the creation messages, which arrive before the call returns. If creation fails,
  // the throw below frees it.
  auto form = std::make_unique<FormWindow>(FormWindow{&sink, WindowChanges(style)});
  const bool placed = frame.has_value();
  HWND window = CreateWindowExA(window_ex_style(style), kFormClass, style.caption.c_str(), window_style(style),
                                placed ? frame->left : CW_USEDEFAULT, placed ? frame->top : CW_USEDEFAULT,
                                placed ? frame->width() : CW_USEDEFAULT, placed ? frame->height() : CW_USEDEFAULT,
                                nullptr, nullptr, instance_, form.get());
  if (window == nullptr) throw Error("Error creating window");
  SetPropA(window, kBackendProperty, this);
  forms_[window] = std::move(form);
  return handle(window);
}

void Win32Backend::destroy_window(WindowHandle window) {
  // The order matters: the mark and the user data go first, since DestroyWindow sends messages to
  // the window procedure before it returns. The FormWindow is freed only after that.
  RemovePropA(hwnd(window), kBackendProperty);
  SetWindowLongPtrA(hwnd(window), GWLP_USERDATA, 0);
  DestroyWindow(hwnd(window));
  forms_.erase(hwnd(window));
}

Win32Backend::FormWindow* Win32Backend::form_of(HWND window) {
  const auto it = forms_.find(window);
  return it == forms_.end() ? nullptr : it->second.get();
}

bool Win32Backend::hidden(HWND window) { return !IsWindowVisible(window) && !IsIconic(window) && !IsZoomed(window); }

// Makes the move that waits for a hidden window, if there is one. take_move empties the record, so
// a second call does nothing, and a window without a record is left alone.
void Win32Backend::place(HWND window) {
  FormWindow* form = form_of(window);
  const std::optional<Rect> frame = form != nullptr ? form->changes.take_move() : std::nullopt;
  if (!frame) return;
  SetWindowPos(window, nullptr, frame->left, frame->top, frame->width(), frame->height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Backend::set_style(WindowHandle window, const WindowStyle& style) {
  HWND w = hwnd(window);
  FormWindow* form = form_of(w);
  // Asking also records the style as the last one requested, so the calls returned here have to be
  // carried out. A window without a record gets both parts.
  const WindowChanges::StyleCalls calls =
      form != nullptr ? form->changes.style(style, hidden(w)) : WindowChanges::StyleCalls{true, true};
  if (calls.frame) {
    // The window's state (shown, disabled by a modal box, minimized or maximized) stays as it is.
    const LONG_PTR state = GetWindowLongPtrA(w, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
    SetWindowLongPtrA(w, GWL_STYLE, static_cast<LONG_PTR>(window_style(style)) | state);
    SetWindowLongPtrA(w, GWL_EXSTYLE, static_cast<LONG_PTR>(window_ex_style(style)));
  }
  if (calls.caption) SetWindowTextA(w, style.caption.c_str());
  if (calls.frame) {
    // SWP_FRAMECHANGED makes the system apply the styles written above. The topmost band follows
    // the insert-after window, as writing the extended style alone does not move a window between
    // bands.
    SetWindowPos(w, style.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

// The position is that of the outer frame, while the size is that of the client area. With borders
// of 8 and a top edge of 31, a 300 by 200 client grows to {-8, -31, 308, 208}, so at (100, 50) the
// target is {100, 50, 416, 289}. The style is read from the window, so it must be set before the
// bounds.
void Win32Backend::set_bounds(WindowHandle window, Point position, Size client) {
  HWND w = hwnd(window);
  RECT frame{0, 0, client.width, client.height};
  dpi_.adjust_window_rect(frame, static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE)),
                          static_cast<DWORD>(GetWindowLongPtrA(w, GWL_EXSTYLE)), dpi_.window_dpi(w));
  const Rect target{position.x, position.y, position.x + frame.right - frame.left,
                    position.y + frame.bottom - frame.top};
  // For a hidden window the move is only recorded; place makes it later.
  if (FormWindow* form = form_of(w); form != nullptr && !form->changes.move(target, hidden(w))) return;
  // A move still waiting from the hidden time is taken out first, or a later place would put the
  // window back there.
  place(w);
  SetWindowPos(w, nullptr, target.left, target.top, target.width(), target.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

Point Win32Backend::client_to_screen(WindowHandle window, Point client) {
  // The waiting move has to be made first, or the point would be converted from the window's old
  // place.
  place(hwnd(window));
  POINT p{client.x, client.y};
  ClientToScreen(hwnd(window), &p);
  return {p.x, p.y};
}

Point Win32Backend::screen_to_client(WindowHandle window, Point screen) {
  place(hwnd(window));
  POINT p{screen.x, screen.y};
  ScreenToClient(hwnd(window), &p);
  return {p.x, p.y};
}

void Win32Backend::show(WindowHandle window, WindowState state) {
  HWND w = hwnd(window);
  place(w);
  ShowWindow(w, state == WindowState::maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  SetForegroundWindow(w);
  UpdateWindow(w);
}

void Win32Backend::hide(WindowHandle window) { ShowWindow(hwnd(window), SW_HIDE); }

bool Win32Backend::is_visible(WindowHandle window) { return IsWindowVisible(hwnd(window)) != 0; }

// The window under the point may be a child control, so its top-level ancestor is looked up. The
// mark must hold this very backend; any other window gives 0.
WindowHandle Win32Backend::window_at(Point screen) {
  HWND under = WindowFromPoint(POINT{screen.x, screen.y});
  if (under == nullptr) return 0;
  HWND top = GetAncestor(under, GA_ROOT);
  return GetPropA(top, kBackendProperty) == this ? handle(top) : 0;
}

void Win32Backend::invalidate(WindowHandle window, const Rect& client_area) {
  const RECT r{client_area.left, client_area.top, client_area.right, client_area.bottom};
  InvalidateRect(hwnd(window), &r, FALSE);
}

std::unique_ptr<Surface> Win32Backend::client_surface(WindowHandle window) {
  std::unique_ptr<Surface> surface = window_dc(window);
  if (surface == nullptr) throw Error("Canvas does not allow drawing");
  return surface;
}

void Win32Backend::set_capture(WindowHandle window) { SetCapture(hwnd(window)); }

void Win32Backend::release_capture() { ReleaseCapture(); }

Handle Win32Backend::start_timer(unsigned milliseconds, TimerSink& sink) {
  // The id moves on even when SetTimer fails, so a number is not handed out twice. The sink can be
  // stored after the timer starts, because WM_TIMER arrives only through the message loop.
  const UINT_PTR id = next_timer_++;
  if (SetTimer(timer_window_, id, milliseconds, nullptr) == 0) throw Error("Not enough timers available");
  timers_[id] = &sink;
  return id;
}

void Win32Backend::stop_timer(Handle timer) {
  // KillTimer does not take back a WM_TIMER already queued; such a message carries an id that
  // timers_ no longer holds.
  KillTimer(timer_window_, timer);
  timers_.erase(timer);
}

std::unique_ptr<BitmapStorage> Win32Backend::create_bitmap(Size size) { return std::make_unique<DibStorage>(size); }

Color Win32Backend::system_color(int index) { return static_cast<Color>(GetSysColor(index)); }

}  // namespace ui::win32
