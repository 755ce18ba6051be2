// The simulated desktop itself: a run that cannot go on says why instead of hanging.
#include <gtest/gtest.h>

#include <string>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/sim/desktop.h"
#include "ui/timer.h"

namespace {

std::string stall_message(ui::Application& application) {
  try {
    application.run();
  } catch (const sim::Stalled& stalled) {
    return stalled.message;
  }
  return "";
}

TEST(SimulatedDesktop, a_message_loop_with_nothing_to_wait_for_stalls_with_its_reason) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  application.create_form<ui::Form>();
  EXPECT_EQ(stall_message(application), "the message loop would wait forever: no timer runs and no input is scripted");
  EXPECT_EQ(desktop.now(), 0u);
}

TEST(SimulatedDesktop, a_loop_that_only_ticks_stalls_at_the_time_limit) {
  sim::Desktop desktop;
  desktop.set_time_limit(1000);
  ui::Application application(desktop);
  ui::Form& form = application.create_form<ui::Form>();
  ui::Timer timer(application, &form);
  int ticks = 0;
  timer.set_interval(100);
  timer.set_on_timer([&](ui::Component*) { ++ticks; });
  EXPECT_EQ(stall_message(application), "virtual time limit of 1000 ms reached in the message loop");
  EXPECT_EQ(ticks, 10);
}

TEST(SimulatedDesktop, time_moves_only_to_the_next_timer_or_scripted_action) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  ui::Form& form = application.create_form<ui::Form>();
  ui::Timer timer(application, &form);
  std::vector<std::uint64_t> seen;
  timer.set_interval(55);
  timer.set_on_timer([&](ui::Component*) { seen.push_back(desktop.now()); });
  desktop.at(120, [&] { seen.push_back(1000000 + desktop.now()); });
  desktop.at(170, [&] { application.terminate(); });
  application.run();
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{55, 110, 1000120, 165}));
}

}  // namespace
