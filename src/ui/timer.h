// The timer: a repeating timer whose handler runs on the user-interface thread.
#pragma once

#include "ui/backend_windows.h"
#include "ui/component.h"

namespace ui {

// Runs while it is enabled, has a non-zero interval and a handler.
class Timer : public Component, private TimerSink {
 public:
  Timer(Application& application, Component* owner);
  ~Timer() override;

  unsigned interval() const { return interval_; }
  void set_interval(unsigned milliseconds);
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  void set_on_timer(NotifyEvent handler);

 private:
  void timer_event() override;
  void update();

  unsigned interval_ = 1000;
  bool enabled_ = true;
  NotifyEvent on_timer_;
  Handle handle_ = 0;
};

}  // namespace ui
