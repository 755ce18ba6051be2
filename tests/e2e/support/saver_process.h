// Zavirok.scr, or a helper program, as a child process of a test: start it with arguments, find its
// windows, wait for it to end and read its exit status. A program still running when the object goes
// is ended.
#pragma once

#include "desktop.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zavirok::e2e {

// The Windows path of a file the build names by its path on the build machine; under Wine drive Z:
// is "/".
std::string windows_path(std::string path);
// The Windows path of the Zavirok.scr under test.
std::string saver_path();

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.release();
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE get() const { return handle_; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void reset() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

struct WindowFacts {
  HWND handle = nullptr;
  RECT rect{};
  LONG style = 0;
  LONG extended_style = 0;
  bool visible = false;
  bool topmost = false;
};
WindowFacts facts_of(HWND window);

std::vector<HWND> windows_of(DWORD process_id);          // every top-level window of the process
std::vector<HWND> visible_windows_of(DWORD process_id);  // the visible ones

// The ids of the running processes of Zavirok.scr: all of them, or those the given process started.
std::vector<DWORD> running_savers();
std::vector<DWORD> savers_started_by(DWORD parent);

class ChildProcess {
 public:
  // Starts "<program>" followed by the arguments exactly as given (may be empty); the program is
  // a Windows path. Throws when it cannot be started.
  ChildProcess(const std::string& program, const std::string& arguments);
  ~ChildProcess();  // ends the process if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  HANDLE handle() const { return process_.get(); }
  DWORD id() const { return id_; }
  bool running() const;
  // The exit status once the process has ended within the time, handling this thread's
  // messages while it waits; none if it still runs.
  std::optional<DWORD> wait_for_exit(Milliseconds timeout);
  std::vector<HWND> windows() const;          // every top-level window of the process
  std::vector<HWND> visible_windows() const;  // the visible ones
  // The first visible top-level window, polled every 10 ms; nullptr if none came in time.
  HWND wait_for_visible_window(Milliseconds timeout) const;

 private:
  UniqueHandle process_;
  DWORD id_ = 0;
};

class SaverProcess : public ChildProcess {
 public:
  // Starts "<saver_path()>" followed by the arguments exactly as given (may be empty).
  explicit SaverProcess(const std::string& arguments) : ChildProcess(saver_path(), arguments) {}
};

// A running saver: started, its form shown (within 10 s) and in the foreground (within 3 s more),
// then 300 ms for the start-up input. `form` is nullptr when no window came.
struct RunningSaver {
  explicit RunningSaver(const std::string& arguments);
  SaverProcess process;
  HWND form = nullptr;
  bool in_foreground = false;
};

}  // namespace zavirok::e2e
