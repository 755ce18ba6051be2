/*
 * Creates windows, timers and system objects, runs the message loop and hands what arrives to the
 * sinks. A message goes from run_loop or pump through dispatch to form_procedure, which finds the
 * FormWindow in the window's user data and the backend in a window property, and on to
 * form_message, which calls the sink. Ticks travel through a message-only window and the timers_
 * map. Sink handlers run under guarded, which keeps an exception in pending_ until rethrow_pending
 * throws it outside the system's frames. A hidden window's move may still be waiting, so place
 * must run before code that depends on the real position.
 */
#include "ui/win32/backend.h"

#include <windowsx.h>

#include <string>
#include <utility>
#include <vector>

namespace ui::win32 {

namespace {

constexpr const char* kFormClass = "TZavirokForm";
constexpr const char* kTimerClass = "TZavirokTimers";

// This and handle undo each other; a null HWND becomes 0, which find_window and window_at return
// when there is no match.
HWND hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
WindowHandle handle(HWND window) { return reinterpret_cast<WindowHandle>(window); }

DWORD window_style(const WindowStyle& style) {
  // A borderless form returns early, so its system_menu, minimize_box and maximize_box settings
  // have no effect. WS_VISIBLE is in neither result: a window starts hidden, and set_style has to
  // add the bit back itself.
  if (style.border == BorderStyle::none) return WS_POPUP | WS_CLIPCHILDREN;
  DWORD result = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  if (style.system_menu) result |= WS_SYSMENU;
  if (style.minimize_box) result |= WS_MINIMIZEBOX;
  if (style.maximize_box) result |= WS_MAXIMIZEBOX;
  return result;
}

DWORD window_ex_style(const WindowStyle& style) { return style.topmost ? WS_EX_TOPMOST : 0; }

// The macros keep the sign of the 16-bit halves. With the mouse captured and 5 pixels left of the
// client area, the low word is 0xFFFB and x is -5, where LOWORD would give 65531.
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
  // The system checks this length, so it must be set before the call.
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  r = placement.rcNormalPosition;
  // With a 40-pixel taskbar at the top of the screen, work.top is 40 and a normal position with
  // top 100 becomes 140 on the screen.
  OffsetRect(&r, work.left, work.top);
  return r;
}

// What EnumDisplayMonitors hands its callback: the monitors so far, and whether one of them could
// not be read.
struct MonitorSearch {
  std::vector<Monitor> found;
  bool failed = false;
};

BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM parameter) {
  auto& search = *reinterpret_cast<MonitorSearch*>(parameter);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(monitor, &info)) {
    // Returning FALSE ends the enumeration, and the flag tells monitors() that the list is
    // incomplete.
    search.failed = true;
    return FALSE;
  }
  const RECT& r = info.rcMonitor;
  search.found.push_back({{r.left, r.top, r.right, r.bottom}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

// The left button's messages fall to the default. The extra buttons do not come here, because
// form_message names MouseButton::extra itself.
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

// Both classes are registered before a window of either is created. The timer window gets this as
// its creation parameter, which timer_procedure stores on WM_NCCREATE. The controls receive
// guarded as a callback, so their handlers' exceptions land in the same pending_ as those of the
// forms.
Win32Backend::Win32Backend(HINSTANCE instance) : instance_(instance) {
  WNDCLASSEXA form_class{};
  form_class.cbSize = sizeof form_class;
  // Gives every form window a device context of its own, whose selected objects and attributes
  // persist between uses.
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
  // A message-only window is not shown or enumerated; it exists to receive WM_TIMER and the
  // message that quit() posts.
  timer_window_ = CreateWindowExA(0, kTimerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  controls_ = std::make_unique<Win32Controls>(instance, fonts_,
                                              [this](const std::function<void()>& handler) { guarded(handler); });
}

Win32Backend::~Win32Backend() {
  for (const auto& [id, sink] : timers_) KillTimer(timer_window_, id);
  if (timer_window_ != nullptr) DestroyWindow(timer_window_);
}

// --- System services --------------------------------------------------------------------------

std::string Win32Backend::command_line() { return GetCommandLineA(); }

std::string Win32Backend::module_file_name() {
  char path[MAX_PATH + 1] = {};
  // A failed call returns 0, which makes the result an empty string.
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length);
}

void Win32Backend::sleep(unsigned milliseconds) { Sleep(milliseconds); }

CreatedObject Win32Backend::create_semaphore(std::string_view name, long initial, long maximum) {
  // A string_view need not end in a null character, so the name is copied before it goes to the
  // system.
  const std::string text(name);
  HANDLE semaphore = CreateSemaphoreA(nullptr, initial, maximum, text.c_str());
  // The error code matters on success too: if the name already exists, the system opens that
  // object and reports ERROR_ALREADY_EXISTS. It must be read before another system call can change
  // it.
  return {reinterpret_cast<Handle>(semaphore), GetLastError()};
}

CreatedObject Win32Backend::create_event(std::string_view name, bool manual_reset, bool signalled) {
  const std::string text(name);
  HANDLE event = CreateEventA(nullptr, manual_reset ? TRUE : FALSE, signalled ? TRUE : FALSE, text.c_str());
  return {reinterpret_cast<Handle>(event), GetLastError()};
}

WaitResult Win32Backend::wait(Handle object, unsigned milliseconds) {
  switch (WaitForSingleObject(reinterpret_cast<HANDLE>(object), milliseconds)) {
    case WAIT_OBJECT_0:
      return WaitResult::signalled;
    case WAIT_TIMEOUT:
      return WaitResult::timeout;
    case WAIT_ABANDONED:
      return WaitResult::abandoned;
    default:
      return WaitResult::failed;
  }
}

void Win32Backend::close_handle(Handle object) { CloseHandle(reinterpret_cast<HANDLE>(object)); }

long Win32Backend::change_display_settings(const DisplayModeRecord* mode, std::uint32_t flags) {
  // A null mode with flags 0 returns the display to the mode stored in the registry.
  if (mode == nullptr) return ChangeDisplaySettingsA(nullptr, flags);
  DEVMODEA record{};
  static_assert(sizeof record == 156, "the ANSI display-mode record is 156 bytes");
  record.dmSize = mode->size;
  // The fields mask tells the system which members of the record to use; those not copied here
  // stay zero.
  record.dmFields = mode->fields;
  record.dmBitsPerPel = mode->bits_per_pixel;
  record.dmPelsWidth = mode->pixels_width;
  record.dmPelsHeight = mode->pixels_height;
  return ChangeDisplaySettingsA(&record, flags);
}

Size Win32Backend::screen_size() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

int Win32Backend::show_cursor(bool show) { return ShowCursor(show ? TRUE : FALSE); }

Point Win32Backend::cursor_pos() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

// Gives the complete list or nothing: one unreadable monitor makes the result nullopt, not a
// shorter list.
std::optional<std::vector<Monitor>> Win32Backend::monitors() {
  MonitorSearch search;
  if (!EnumDisplayMonitors(nullptr, nullptr, &collect_monitor, reinterpret_cast<LPARAM>(&search)) || search.failed) {
    return std::nullopt;
  }
  return std::move(search.found);
}

int Win32Backend::monitor_dpi(Point screen) { return dpi_.monitor_dpi(screen); }

WindowHandle Win32Backend::find_window(std::string_view class_name) {
  const std::string text(class_name);
  return handle(FindWindowA(text.c_str(), nullptr));
}

// ShowWindow reports whether the window was visible before the call, not whether the call
// succeeded.
bool Win32Backend::show_window(WindowHandle window, int command) { return ShowWindow(hwnd(window), command) != 0; }

bool Win32Backend::is_window_visible(WindowHandle window) { return IsWindowVisible(hwnd(window)) != 0; }

bool Win32Backend::is_window(WindowHandle window) { return IsWindow(hwnd(window)) != 0; }

std::unique_ptr<Surface> Win32Backend::window_dc(WindowHandle window) {
  HDC dc = GetDC(hwnd(window));
  if (dc == nullptr) return nullptr;
  // The true makes the surface give the context back with ReleaseDC when it is destroyed.
  return std::make_unique<DcSurface>(fonts_, hwnd(window), dc, true);
}

void Win32Backend::message_box(std::string_view text, std::string_view caption, BoxKind kind) {
  const std::string body(text);
  const std::string title(caption);
  // The box has no owner window, so MB_TASKMODAL is what disables the thread's top-level windows
  // while it is open.
  UINT type = MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST;
  if (kind == BoxKind::error) type |= MB_ICONERROR;
  MessageBoxA(nullptr, body.c_str(), title.c_str(), type);
}

// --- Windows ----------------------------------------------------------------------------------

WindowHandle Win32Backend::create_window(const WindowStyle& style, WindowSink& sink) {
  // The record is on the heap, so the pointer passed as the creation parameter stays good when
  // ownership moves into forms_. If creation fails, the exception frees it.
  auto form = std::make_unique<FormWindow>(FormWindow{&sink, WindowChanges(style)});
  HWND window =
      CreateWindowExA(window_ex_style(style), kFormClass, style.caption.c_str(), window_style(style), CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance_, form.get());
  if (window == nullptr) throw Error("Error creating window");
  // form_procedure needs this property to find the backend. Messages sent during CreateWindowExA
  // come before it is set and get default handling, so the sink hears nothing until the window
  // exists.
  SetPropA(window, "Zavirok.Backend", this);
  forms_[window] = std::move(form);
  return handle(window);
}

// The property and the user data go first, so messages sent during DestroyWindow get default
// handling and do not reach the sink. The FormWindow is freed last, when the window no longer
// points to it.
void Win32Backend::destroy_window(WindowHandle window) {
  RemovePropA(hwnd(window), "Zavirok.Backend");
  SetWindowLongPtrA(hwnd(window), GWLP_USERDATA, 0);
  DestroyWindow(hwnd(window));
  forms_.erase(hwnd(window));
}

Win32Backend::FormWindow* Win32Backend::form_of(HWND window) {
  const auto it = forms_.find(window);
  return it == forms_.end() ? nullptr : it->second.get();
}

bool Win32Backend::hidden(HWND window) { return !IsWindowVisible(window) && !IsIconic(window) && !IsZoomed(window); }

// Does nothing for a window that is not in forms_ or has no move waiting. Size and position are
// set together, leaving stacking order and activation alone.
void Win32Backend::place(HWND window) {
  FormWindow* form = form_of(window);
  const std::optional<Rect> frame = form != nullptr ? form->changes.take_move() : std::nullopt;
  if (!frame) return;
  SetWindowPos(window, nullptr, frame->left, frame->top, frame->width(), frame->height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// WindowChanges decides whether the frame, the caption or both need a system call now. A window
// without a FormWindow gets both.
void Win32Backend::set_style(WindowHandle window, const WindowStyle& style) {
  HWND w = hwnd(window);
  FormWindow* form = form_of(w);
  const WindowChanges::StyleCalls calls =
      form != nullptr ? form->changes.style(style, hidden(w)) : WindowChanges::StyleCalls{true, true};
  if (calls.frame) {
    // The window's state (shown, disabled by a modal box, minimized or maximized) stays as it is.
    const LONG_PTR state = GetWindowLongPtrA(w, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
    // The call replaces the whole style word, so the state bits are put back. A visible form that
    // loses its border ends with WS_POPUP, WS_CLIPCHILDREN and WS_VISIBLE; without the last it
    // would count as hidden.
    SetWindowLongPtrA(w, GWL_STYLE, static_cast<LONG_PTR>(window_style(style)) | state);
    SetWindowLongPtrA(w, GWL_EXSTYLE, static_cast<LONG_PTR>(window_ex_style(style)));
  }
  if (calls.caption) SetWindowTextA(w, style.caption.c_str());
  if (calls.frame) {
    // New style bits take effect on the frame after SWP_FRAMECHANGED. The topmost state changes
    // through the insert-after window, which is why SWP_NOZORDER is absent here.
    SetWindowPos(w, style.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

// Position is the outer top-left corner, while the size is that of the client area. If a 640 by
// 480 client grows to {-8, -31, 648, 488}, the frame is 656 by 519, and at position (100, 50) the
// target is {100, 50, 756, 569}. The margins come from the styles and DPI the window has at this
// moment.
void Win32Backend::set_bounds(WindowHandle window, Point position, Size client) {
  HWND w = hwnd(window);
  RECT frame{0, 0, client.width, client.height};
  dpi_.adjust_window_rect(frame, static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE)),
                          static_cast<DWORD>(GetWindowLongPtrA(w, GWL_EXSTYLE)), dpi_.window_dpi(w));
  const Rect target{position.x, position.y, position.x + frame.right - frame.left,
                    position.y + frame.bottom - frame.top};
  // A false from move means no system call is due now. Otherwise a move still waiting is made
  // first, then the new one, so the system sees them in order.
  if (FormWindow* form = form_of(w); form != nullptr && !form->changes.move(target, hidden(w))) return;
  place(w);
  SetWindowPos(w, nullptr, target.left, target.top, target.width(), target.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

Point Win32Backend::client_to_screen(WindowHandle window, Point client) {
  // Without this the system would convert using the position the window had before its waiting
  // move. screen_to_client does the same.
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

// The waiting move comes first, so the window appears in its final place. UpdateWindow sends
// WM_PAINT straight to the window procedure if something needs painting, so paint_event can run
// before this returns; an exception from it stays in pending_ until the next rethrow_pending.
void Win32Backend::show(WindowHandle window, WindowState state) {
  HWND w = hwnd(window);
  place(w);
  ShowWindow(w, state == WindowState::maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  SetForegroundWindow(w);
  UpdateWindow(w);
}

void Win32Backend::hide(WindowHandle window) { ShowWindow(hwnd(window), SW_HIDE); }

bool Win32Backend::is_visible(WindowHandle window) { return IsWindowVisible(hwnd(window)) != 0; }

// A point over a child control counts as its form, because the lookup goes up to the root window.
// Windows without this backend's property give 0.
WindowHandle Win32Backend::window_at(Point screen) {
  HWND under = WindowFromPoint(POINT{screen.x, screen.y});
  if (under == nullptr) return 0;
  HWND top = GetAncestor(under, GA_ROOT);
  return GetPropA(top, "Zavirok.Backend") == this ? handle(top) : 0;
}

void Win32Backend::invalidate(WindowHandle window, const Rect& client_area) {
  const RECT r{client_area.left, client_area.top, client_area.right, client_area.bottom};
  // FALSE asks for no background erase; the area is painted by a later WM_PAINT.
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
  // Ids count up from 1 and are not reused, so a late tick of a stopped timer cannot be taken for
  // one of a newer timer.
  const UINT_PTR id = next_timer_++;
  if (SetTimer(timer_window_, id, milliseconds, nullptr) == 0) throw Error("Not enough timers available");
  timers_[id] = &sink;
  return id;
}

void Win32Backend::stop_timer(Handle timer) {
  KillTimer(timer_window_, timer);
  // KillTimer leaves a WM_TIMER already in the queue; with the entry gone, timer_procedure ignores
  // it.
  timers_.erase(timer);
}

std::unique_ptr<BitmapStorage> Win32Backend::create_bitmap(Size size) { return std::make_unique<DibStorage>(size); }

Color Win32Backend::system_color(int index) { return static_cast<Color>(GetSysColor(index)); }

// --- The message loop -------------------------------------------------------------------------

void Win32Backend::rethrow_pending() {
  // The exchange empties pending_ before the throw, so the same exception is not thrown twice and
  // the next one can be kept.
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
  const bool child_of_form = root != nullptr && root != message.hwnd && GetPropA(root, "Zavirok.Backend") == this;
  // A true result means the dialog manager has already handled the message, so it must not be
  // translated or dispatched again.
  if (!(child_of_form && IsDialogMessageA(root, &message))) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // Handlers may have run on either path, so both end here.
  rethrow_pending();
}

// Messages are handled until the queue is empty, then idle_event runs once and the thread sleeps.
// Three queued messages give three dispatches and one idle call. A handler's exception leaves the
// loop and goes to the caller.
void Win32Backend::run_loop(IdleSink& idle) {
  MSG message;
  while (!quit_) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit_ = true;
        break;
      }
      dispatch(message);
      continue;
    }
    guarded([&] { idle.idle_event(); });
    rethrow_pending();
    // The idle handler may have called quit(), so the flag is checked before waiting.
    if (quit_) break;
    WaitMessage();
  }
}

// Handles what is queued and returns, without idle calls or waiting, so a long-running handler can
// keep the windows responding.
void Win32Backend::pump() {
  MSG message;
  while (!quit_ && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // PM_REMOVE has taken the WM_QUIT out of the queue; the flag is how an enclosing run_loop
      // learns of it.
      quit_ = true;
      break;
    }
    dispatch(message);
  }
}

// The loop is ended by a flag, not by WM_QUIT: a WM_QUIT left in the queue would close the message
// boxes that the shutdown sequence may still show. A posted no-op wakes WaitMessage.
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
        // The pointer is copied out of the map because the handler may stop its own timer, which
        // erases the entry.
        TimerSink* sink = it->second;
        backend->guarded([sink] { sink->timer_event(); });
      }
    }
    return 0;
  }
  // WM_NCCREATE must come through here as well: its default result is TRUE, and a zero would make
  // window creation fail.
  return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK Win32Backend::form_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  const auto* form = reinterpret_cast<const FormWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  auto* backend = static_cast<Win32Backend*>(GetPropA(window, "Zavirok.Backend"));
  // Covers messages before WM_NCCREATE, the rest of creation, and destruction after destroy_window
  // has cleared both.
  if (form == nullptr || backend == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  return backend->form_message(window, *form, message, wparam, lparam);
}

// Cases that return have dealt with the message; those that break also give it to the system's
// default handling. A handler may destroy the window and with it the FormWindow, so form must not
// be read after a guarded call.
LRESULT Win32Backend::form_message(HWND window, const FormWindow& form, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowSink& sink = *form.sink;
  switch (message) {
    case WM_ERASEBKGND:
      // Claims the background is erased, so the system does not fill it before paint_event draws,
      // which would flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      {
        // The context belongs to BeginPaint, hence the false: EndPaint gives it back, after the
        // inner block has destroyed the surface. guarded lets no exception skip EndPaint.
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
      // The extra buttons' messages are answered with TRUE when handled, unlike those of the other
      // buttons.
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
      // Default handling would destroy the window; returning here leaves the decision to the sink.
      return 0;
    case WM_CAPTURECHANGED:
      // This also arrives when the program itself calls release_capture.
      guarded([&] { sink.capture_lost_event(); });
      return 0;
    case WM_WINDOWPOSCHANGED: {
      // The message also comes for showing, hiding and restacking, so move_event does not imply a
      // changed frame. Default handling must follow, as it is what sends WM_SIZE and WM_MOVE.
      const RECT r = form_rect(window);
      const Rect outer = form.changes.frame_seen({r.left, r.top, r.right, r.bottom});
      guarded([&] { sink.move_event(outer); });
      break;
    }
    case WM_ACTIVATE:
      // The high word tells whether the window is minimized, so the low word alone is compared.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND activated = reinterpret_cast<HWND>(lparam);
        const bool own = activated != nullptr && GetPropA(activated, "Zavirok.Backend") == this;
        // The sink gets the handle of the form that takes over, or 0 when the activated window is
        // unknown or not one of this backend's.
        guarded([&] { sink.deactivate_event(own ? handle(activated) : 0); });
      }
      break;
    case WM_DISPLAYCHANGE:
      guarded([&] { sink.display_change_event(); });
      break;
    case WM_DPICHANGED: {
      const RECT& r = *reinterpret_cast<const RECT*>(lparam);
      // The high word is the new DPI, for example 144 at 150 % scaling, and the rectangle is the
      // frame the system suggests. The window is not resized here; that is left to the sink.
      guarded([&] { sink.dpi_change_event(HIWORD(wparam), {r.left, r.top, r.right, r.bottom}); });
      return 0;
    }
    case WM_SETFOCUS: {
      // Default handling runs first, so if the handler moves the focus elsewhere, its choice
      // stands.
      const LRESULT result = DefWindowProcA(window, message, wparam, lparam);
      guarded([&] { sink.focus_in_event(); });
      return result;
    }
    case WM_GETMINMAXINFO:
      // The system maximizes a window to the work area; a form that covers the whole monitor says
      // so here, in the size and place of the primary screen.
      if (form.changes.style().maximized_area == MaximizedArea::whole_monitor) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        // On a 1920 by 1080 primary screen this gives position (0, 0) and size 1920 by 1080,
        // taskbar area included.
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
