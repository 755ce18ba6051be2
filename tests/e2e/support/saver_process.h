// Zavirok.scr as a child process of a test: start it with arguments, find its windows, wait for it
// to end and read its exit status. A saver still running when the object goes is ended.
#pragma once

#include "desktop.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zavirok::e2e {

// The Windows path of the Zavirok.scr under test.
std::string saver_path();

class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = other.release();
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE get() const { return handle_; }
    HANDLE release()
    {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    void reset()
    {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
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

class SaverProcess {
public:
    // Starts "<saver_path()>" followed by the arguments exactly as given (may be empty).
    explicit SaverProcess(const std::string& arguments);
    ~SaverProcess(); // ends the process if it still runs
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    DWORD id() const { return id_; }
    bool running() const;
    // The exit status once the process has ended within the time, handling this thread's
    // messages while it waits; none if it still runs.
    std::optional<DWORD> wait_for_exit(Milliseconds timeout);
    std::vector<HWND> windows() const;         // every top-level window of the process
    std::vector<HWND> visible_windows() const; // the visible ones
    // The first visible top-level window, polled every 10 ms; nullptr if none came in time.
    HWND wait_for_visible_window(Milliseconds timeout) const;

private:
    UniqueHandle process_;
    DWORD id_ = 0;
};

} // namespace zavirok::e2e
