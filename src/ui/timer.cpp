/*
 * Keeps a backend timer in step with the interval, enabled flag and handler: each change goes
 * through update(), and ticks come back through timer_event().
 */
#include "ui/timer.h"

#include "ui/application.h"

namespace ui {

Timer::Timer(Application& application, Component* owner) : Component(application, owner) {}

Timer::~Timer() {
  // The backend was given this object as its sink, so the timer must not outlive it.
  if (handle_ != 0) application().backend().windows().stop_timer(handle_);
}

void Timer::set_interval(unsigned milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  update();
}

void Timer::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  update();
}

void Timer::set_on_timer(NotifyEvent handler) {
  on_timer_ = std::move(handler);
  update();
}

void Timer::update() {
  WindowServices& windows = application().backend().windows();
  // Stopping first keeps at most one timer running.
  if (handle_ != 0) {
    windows.stop_timer(handle_);
    handle_ = 0;
  }
  if (enabled_ && interval_ != 0 && on_timer_) handle_ = windows.start_timer(interval_, *this);
}

void Timer::timer_event() {
  application().dispatch([this] {
    if (on_timer_) on_timer_(this);
  });
}

}  // namespace ui
