// What the program does each time its message loop runs out of messages. In the saver every
// control of the dialog is hidden, so the enter and leave step of the windowless controls has
// nothing to look for and asks the system nothing; the dialog's buttons need it.
#include <gtest/gtest.h>

#include "support/saver_run.h"

namespace {

using testing_support::SaverRun;

TEST(IdleWork, only_the_dialog_asks_for_the_window_under_the_cursor_after_its_messages) {
  struct Case {
    const char* arguments;
    bool asks;
  };
  const Case cases[] = {{"/s", false}, {"/p", false}, {"/c", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    SaverRun program;
    for (int i = 0; i < 3; ++i) program.move_at(100 + 100 * i, 300 + 10 * i, 300);
    program.close_at(1000);
    EXPECT_EQ(program.run(c.arguments), 0);
    ASSERT_TRUE(program.loop_ran());
    // Only the enter and leave step asks which window is under the cursor.
    const std::size_t queries = program.desktop.journal().count("WindowFromPoint");
    if (c.asks) {
      EXPECT_GT(queries, 0u);
    } else {
      EXPECT_EQ(queries, 0u);
      EXPECT_GT(program.desktop.journal().count("BitBlt"), 10u) << "the saver ticked all the while";
    }
  }
}

}  // namespace
