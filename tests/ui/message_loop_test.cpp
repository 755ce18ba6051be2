// The message loop waits for each message in one call, and runs the idle step once the queue is
// drained: it looks at the queue first only when the idle step has something it could do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/graphic_control.h"
#include "ui/sim/desktop.h"
#include "ui/timer.h"

namespace {

// What the loop and the idle step ask the system, in order, with each tick marked.
std::vector<std::string> loop_calls(const sim::Journal& journal) {
  return journal.calls({"GetMessageA", "PeekMessageA", "GetCursorPos", "Tick"});
}

class Hoverable : public ui::GraphicControl {
 public:
  using GraphicControl::GraphicControl;
};

struct Program {
  Program()
      : application(desktop),
        form(application.create_form<ui::Form>()),
        control(application, &form),
        timer(application, &form) {
    form.set_client_size(200, 100);
    control.set_parent(&form);
    control.set_bounds(10, 10, 50, 20);
    timer.set_interval(100);
    timer.set_on_timer([this](ui::Component*) { desktop.journal().add("Tick()"); });
    desktop.set_cursor_pos({500, 500});
  }
  std::vector<std::string> run_for_250_ms() {
    desktop.at(250, [this] { application.terminate(); });
    desktop.journal().clear();
    application.run();
    return loop_calls(desktop.journal());
  }
  sim::Desktop desktop;
  ui::Application application;
  ui::Form& form;
  Hoverable control;
  ui::Timer timer;
};

TEST(MessageLoop, with_no_windowless_control_in_sight_it_only_waits_for_each_message) {
  Program program;
  program.control.set_visible(false);
  EXPECT_EQ(program.run_for_250_ms(), (std::vector<std::string>{"GetMessageA()", "GetMessageA()", "Tick()",
                                                                "GetMessageA()", "Tick()", "GetMessageA()"}));
}

TEST(MessageLoop, with_a_windowless_control_in_sight_the_idle_step_runs_once_the_queue_is_drained) {
  Program program;
  const std::vector<std::string> calls = program.run_for_250_ms();
  // The paint of the shown form, then two ticks, each followed by the look at the queue and the
  // idle step; the loop starts with a look too.
  EXPECT_EQ(calls,
            (std::vector<std::string>{
                "PeekMessageA(PM_NOREMOVE)", "GetMessageA()", "PeekMessageA(PM_NOREMOVE)", "GetCursorPos() = 500, 500",
                "GetMessageA()", "Tick()", "PeekMessageA(PM_NOREMOVE)", "GetCursorPos() = 500, 500", "GetMessageA()",
                "Tick()", "PeekMessageA(PM_NOREMOVE)", "GetCursorPos() = 500, 500", "GetMessageA()"}));
}

}  // namespace
