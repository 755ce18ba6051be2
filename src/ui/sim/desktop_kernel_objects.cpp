// The simulated desktop's kernel objects: named semaphores and events, waits on them, and their
// handles.
#include <string>

#include "ui/sim/desktop.h"

namespace sim {

namespace {

const char* wait_name(ui::WaitResult result) {
  switch (result) {
    case ui::WaitResult::signalled:
      return "WAIT_OBJECT_0";
    case ui::WaitResult::timeout:
      return "WAIT_TIMEOUT";
    case ui::WaitResult::abandoned:
      return "WAIT_ABANDONED";
    case ui::WaitResult::failed:
      return "WAIT_FAILED";
  }
  return "?";
}

}  // namespace

void Desktop::hold_semaphore(const std::string& name) {
  KernelObject& object = objects_[name];
  object.references += 1;
}

void Desktop::hold_event(const std::string& name, bool signalled) {
  KernelObject& object = objects_[name];
  object.is_event = true;
  object.signalled = signalled;
  object.references += 1;
}

ui::CreatedObject Desktop::create_semaphore(std::string_view name, long initial, long maximum) {
  const std::string entry =
      "CreateSemaphoreA(NULL, " + std::to_string(initial) + ", " + std::to_string(maximum) + ", " + quoted(name) + ")";
  if (semaphore_fails_) {
    record(entry + " = NULL");
    return {0, 5};
  }
  KernelObject& object = objects_[std::string(name)];
  const std::uint32_t error = object.references > 0 ? ui::kErrorAlreadyExists : 0;
  object.references += 1;
  const ui::Handle handle = next_handle_++;
  handles_[handle] = std::string(name);
  record(entry + " = " + hex(handle) + ", GetLastError() = " + std::to_string(error));
  return {handle, error};
}

ui::CreatedObject Desktop::create_event(std::string_view name, bool manual_reset, bool signalled) {
  const std::string entry = "CreateEventA(NULL, " + std::string(manual_reset ? "TRUE" : "FALSE") + ", " +
                            (signalled ? "TRUE" : "FALSE") + ", " + quoted(name) + ")";
  KernelObject& object = objects_[std::string(name)];
  const std::uint32_t error = object.references > 0 ? ui::kErrorAlreadyExists : 0;
  if (object.references == 0) {
    object.is_event = true;
    object.manual_reset = manual_reset;
    object.signalled = signalled;
  }
  object.references += 1;
  const ui::Handle handle = next_handle_++;
  handles_[handle] = std::string(name);
  record(entry + " = " + hex(handle) + ", GetLastError() = " + std::to_string(error));
  return {handle, error};
}

ui::WaitResult Desktop::wait(ui::Handle object, unsigned milliseconds) {
  ui::WaitResult result = ui::WaitResult::failed;
  const auto it = handles_.find(object);
  if (it != handles_.end()) {
    KernelObject& target = objects_[it->second];
    if (target.signalled) {
      if (!target.manual_reset) target.signalled = false;
      result = ui::WaitResult::signalled;
    } else {
      now_ += milliseconds;
      result = ui::WaitResult::timeout;
    }
  }
  record("WaitForSingleObject(" + hex(object) + ", " + std::to_string(milliseconds) + ") = " + wait_name(result));
  return result;
}

void Desktop::close_handle(ui::Handle object) {
  record("CloseHandle(" + hex(object) + ")");
  const auto it = handles_.find(object);
  if (it == handles_.end()) return;
  KernelObject& target = objects_[it->second];
  if (--target.references <= 0) objects_.erase(it->second);
  handles_.erase(it);
}

}  // namespace sim
