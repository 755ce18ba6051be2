/*
 * Turns what the Win32 backend reports into lines of text and gives tests the windows to provoke
 * it with. A window created through BackendTest sends its events to a sink, which appends a line
 * for each to calls; tests pump messages and then compare those lines. ForeignWindow stands
 * outside that path, since its messages go straight to the default window procedure. BackendTest
 * remembers the windows it creates, and TearDown destroys those that are left while the backend
 * still exists.
 */
#include "backend_fixture.h"

#include <algorithm>

namespace zavirok::win32_contract {

namespace {

constexpr const char* kForeignClass = "ZavirokContractForeign";

const char* name_of(ui::MouseButton button) {
  switch (button) {
    case ui::MouseButton::left:
      return "left";
    case ui::MouseButton::right:
      return "right";
    case ui::MouseButton::middle:
      return "middle";
    case ui::MouseButton::extra:
      return "extra";
  }
  return "?";
}

const char* name_of(ui::ScrollCode code) {
  switch (code) {
    case ui::ScrollCode::line_left:
      return "line_left";
    case ui::ScrollCode::line_right:
      return "line_right";
    case ui::ScrollCode::page_left:
      return "page_left";
    case ui::ScrollCode::page_right:
      return "page_right";
    case ui::ScrollCode::thumb_position:
      return "thumb_position";
    case ui::ScrollCode::thumb_track:
      return "thumb_track";
    case ui::ScrollCode::left:
      return "left";
    case ui::ScrollCode::right:
      return "right";
    case ui::ScrollCode::end_scroll:
      return "end_scroll";
  }
  return "?";
}

}  // namespace

// A ui handle is the HWND's own value, so the casts lose nothing in either direction and a test
// can pass a handle from the backend on to the Win32 API.
HWND hwnd(ui::WindowHandle window) { return reinterpret_cast<HWND>(window); }
ui::WindowHandle handle(HWND window) { return reinterpret_cast<ui::WindowHandle>(window); }

std::string describe(const ui::Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

std::string describe(ui::Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

ui::Rect rect_of(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

void RecordingWindowSink::paint_event(ui::Surface& surface, const ui::Rect& update) {
  calls.push_back("paint " + describe(update));
  // The line is written before the callback runs, so calls caused from within the callback come
  // after it. An empty function is skipped, because calling it would throw.
  if (on_paint) on_paint(surface);
}

void RecordingWindowSink::mouse_down_event(ui::MouseButton button, ui::Point client) {
  calls.push_back(std::string("mouse_down ") + name_of(button) + " " + describe(client));
  if (on_mouse_down) on_mouse_down();
}

void RecordingWindowSink::mouse_up_event(ui::MouseButton button, ui::Point client) {
  calls.push_back(std::string("mouse_up ") + name_of(button) + " " + describe(client));
}

void RecordingWindowSink::mouse_move_event(ui::Point client) { calls.push_back("mouse_move " + describe(client)); }

void RecordingWindowSink::key_down_event(int key) { calls.push_back("key_down " + std::to_string(key)); }

void RecordingWindowSink::close_request_event() { calls.push_back("close_request"); }

void RecordingWindowSink::capture_lost_event() { calls.push_back("capture_lost"); }

void RecordingWindowSink::move_event(const ui::Rect& outer) { calls.push_back("move " + describe(outer)); }

void RecordingWindowSink::deactivate_event(ui::WindowHandle activated) {
  calls.push_back("deactivate " + std::to_string(activated));
}

void RecordingWindowSink::focus_in_event() { calls.push_back("focus_in"); }

void RecordingWindowSink::display_change_event() { calls.push_back("display_change"); }

void RecordingWindowSink::dpi_change_event(int dpi, const ui::Rect& suggested) {
  calls.push_back("dpi_change " + std::to_string(dpi) + " " + describe(suggested));
}

std::vector<std::string> RecordingWindowSink::calls_of(const std::string& kind) const {
  std::vector<std::string> found;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(found), [&](const std::string& call) {
    // The kind has to be the whole first word: "move" finds "move (1, 2, 3, 4)", and
    // "close_request" finds the line that has nothing after it. The comparison comes first and
    // fails for a line shorter than the kind, so the index after it stays within the string.
    return call.compare(0, kind.size(), kind) == 0 && (call.size() == kind.size() || call[kind.size()] == ' ');
  });
  return found;
}

void RecordingChildSink::scroll_event(ui::ScrollCode code, int position) {
  calls.push_back(std::string("scroll ") + name_of(code) + " " + std::to_string(position));
}

void RecordingChildSink::selection_change_event(int index) {
  calls.push_back("selection_change " + std::to_string(index));
}

ForeignWindow::ForeignWindow(const RECT& frame) {
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &DefWindowProcA;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = kForeignClass;
  RegisterClassExA(&window_class);  // fails harmlessly when an earlier test registered it
  // The frame's edges become a width and a height: 500 to 700 and 400 to 500 make a window of 200
  // by 100.
  window_ = CreateWindowExA(0, kForeignClass, "Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, frame.left,
                            frame.top, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
}

ForeignWindow::~ForeignWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

BackendTest::BackendTest() : backend_(std::make_unique<ui::win32::Win32Backend>(GetModuleHandleA(nullptr))) {}

ui::WindowHandle BackendTest::create(const ui::WindowStyle& style, RecordingWindowSink& sink) {
  const ui::WindowHandle window = windows().create_window(style, sink, std::nullopt);
  created_.push_back(window);
  return window;
}

ui::WindowHandle BackendTest::create_shown(const ui::WindowStyle& style, RecordingWindowSink& sink, ui::Size client) {
  const ui::WindowHandle window = create(style, sink);
  // Bounds are set before the window is shown, so it first appears at the place asked for. The
  // pump then dispatches the messages caused by showing, so their lines are in the sink before the
  // test goes on.
  windows().set_bounds(window, {100, 100}, client);
  windows().show(window, ui::WindowState::normal);
  pump();
  return window;
}

void BackendTest::TearDown() {
  // A window of the program goes before the backend that handles its messages.
  for (const ui::WindowHandle window : created_) {
    // A test may have destroyed its window itself, so each handle is checked before it is
    // destroyed.
    if (IsWindow(hwnd(window))) windows().destroy_window(window);
  }
  created_.clear();
}

bool BackendTest::pump_until(const std::function<bool()>& condition, Milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pump();
    // The condition is checked after pumping and before the clock, so it is tested at least once
    // even with a timeout of zero.
    if (condition()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return false;
    const auto left = std::chrono::duration_cast<Milliseconds>(end - now).count();
    // A new message ends the wait early. The cap of 50 ms lets a condition that changes without a
    // message be noticed too: with 5000 ms left it waits 50 at most, with 20 left it waits 20.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left, 50)), QS_ALLINPUT);
  }
}

}  // namespace zavirok::win32_contract
