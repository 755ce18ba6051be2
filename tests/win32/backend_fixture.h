// What the contract tests of the Win32 backend share: sinks that write down every call they get, a
// fresh backend for each test, a window of another program's kind, and waiting for a state while
// the backend dispatches this thread's messages.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/backend.h"
#include "ui/win32/backend.h"

namespace zavirok::win32_contract {

using Milliseconds = std::chrono::milliseconds;

HWND hwnd(ui::WindowHandle window);
ui::WindowHandle handle(HWND window);
std::string describe(const ui::Rect& r);
std::string describe(ui::Point p);
ui::Rect rect_of(const RECT& r);

// Every call a window gets, one line each, in order: "mouse_down left (3, 4)", "deactivate 0".
class RecordingWindowSink : public ui::WindowSink {
 public:
  void paint_event(ui::Surface& surface, const ui::Rect& update) override;
  void mouse_down_event(ui::MouseButton button, ui::Point client) override;
  void mouse_up_event(ui::MouseButton button, ui::Point client) override;
  void mouse_move_event(ui::Point client) override;
  void key_down_event(int key) override;
  void close_request_event() override;
  void capture_lost_event() override;
  void move_event(const ui::Rect& outer) override;
  void deactivate_event(ui::WindowHandle activated) override;
  void focus_in_event() override;
  void display_change_event() override;
  void dpi_change_event(int dpi, const ui::Rect& suggested) override;

  // The calls whose line starts with `kind` ("move", "deactivate"), in order.
  std::vector<std::string> calls_of(const std::string& kind) const;
  void clear() { calls.clear(); }

  std::vector<std::string> calls;
  // Runs inside paint_event, with the surface of the paint.
  std::function<void(ui::Surface&)> on_paint;
  // Runs inside mouse_down_event, after the call is written down.
  std::function<void()> on_mouse_down;
};

class CountingTimerSink : public ui::TimerSink {
 public:
  void timer_event() override { ++events; }
  int events = 0;
};

class RecordingChildSink : public ui::ChildSink {
 public:
  void scroll_event(ui::ScrollCode code, int position) override;
  void selection_change_event(int index) override;
  std::vector<std::string> calls;
};

// A visible top-level window of a class of the test's own, which the backend knows nothing of:
// another program's window, as far as the backend can tell.
class ForeignWindow {
 public:
  explicit ForeignWindow(const RECT& frame);
  ~ForeignWindow();
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_;
};

class BackendTest : public ::testing::Test {
 protected:
  BackendTest();
  void TearDown() override;

  ui::WindowServices& windows() { return backend_->windows(); }
  ui::SystemServices& system() { return backend_->system(); }
  ui::ControlServices& controls() { return backend_->controls(); }

  // A window of the program, created through the boundary with a sink of its own.
  ui::WindowHandle create(const ui::WindowStyle& style, RecordingWindowSink& sink);
  // A window of the program with its client area of `client` at (100, 100) of the screen, shown
  // as a normal window, with what its showing sent dispatched.
  ui::WindowHandle create_shown(const ui::WindowStyle& style, RecordingWindowSink& sink, ui::Size client);
  // Lets the backend dispatch this thread's messages until the condition holds, waking on each
  // message that arrives; false when the time ran out first.
  bool pump_until(const std::function<bool()>& condition, Milliseconds timeout = Milliseconds(5000));
  // Dispatches what is pending now through the backend.
  void pump() { windows().pump(); }

  std::unique_ptr<ui::win32::Win32Backend> backend_;
  std::vector<ui::WindowHandle> created_;
};

}  // namespace zavirok::win32_contract
