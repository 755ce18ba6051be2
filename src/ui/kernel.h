// Kernel objects held by the program: a handle that closes itself, and a named event.
#pragma once

#include <string_view>
#include <utility>

#include "ui/backend.h"

namespace ui {

class KernelHandle {
 public:
  KernelHandle() = default;
  KernelHandle(SystemServices& system, Handle handle) : system_(&system), handle_(handle) {}
  ~KernelHandle() { reset(); }
  KernelHandle(KernelHandle&& other) noexcept : system_(other.system_), handle_(std::exchange(other.handle_, 0)) {}
  KernelHandle& operator=(KernelHandle&& other) noexcept {
    if (this != &other) {
      reset();
      system_ = other.system_;
      handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
  }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != 0; }
  void reset() {
    if (handle_ != 0) system_->close_handle(std::exchange(handle_, 0));
  }

 private:
  SystemServices* system_ = nullptr;  // not owned
  Handle handle_ = 0;
};

enum class EventReset { manual, automatic };

// A named event: created, or opened when one of that name exists already.
class Event {
 public:
  Event(SystemServices& system, std::string_view name, EventReset reset, bool signalled)
      : system_(system), handle_(system, system.create_event(name, reset == EventReset::manual, signalled).handle) {}

  WaitResult wait_for(unsigned milliseconds) {
    if (!handle_) return WaitResult::failed;
    return system_.wait(handle_.get(), milliseconds);
  }

 private:
  SystemServices& system_;
  KernelHandle handle_;
};

}  // namespace ui
