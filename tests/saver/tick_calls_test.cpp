// What the saver asks of the system while it runs: for each tick, the wait for its message and the
// copy of the frame, nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/saver_run.h"

namespace {

TEST(SaverTicks, each_tick_waits_for_its_message_and_copies_the_frame_and_asks_nothing_else) {
  testing_support::SaverRun program;
  program.key_at(600, 'A');
  ASSERT_EQ(program.run("/s"), 0);
  const std::vector<std::string>& entries = program.desktop.journal().entries();
  const auto first_copy = std::find_if(entries.begin(), entries.end(),
                                       [](const std::string& entry) { return entry.rfind("BitBlt(", 0) == 0; });
  const auto quit = std::find(entries.begin(), entries.end(), "PostQuitMessage(0)");
  ASSERT_TRUE(first_copy < quit);
  const auto made = std::find_if(entries.begin(), entries.end(), [](const std::string& entry) {
    return entry.rfind("CreateWindowExA(\"TZavirokForm\") = ", 0) == 0;
  });
  ASSERT_TRUE(made < first_copy);
  const std::string form = made->substr(made->rfind(' ') + 1);
  const std::vector<std::string> running(first_copy + 1, quit);
  // Ten ticks in 600 ms at 55 ms: nine after the first copy, then the key's message.
  ASSERT_EQ(running.size(), 2u * 9 + 1);
  for (std::size_t i = 0; i + 1 < running.size(); i += 2) {
    EXPECT_EQ(running[i], "GetMessageA()") << i;
    EXPECT_EQ(running[i + 1], "BitBlt(" + form + ", 140, 120, 550, 340, SRCCOPY)") << i;
  }
  EXPECT_EQ(running.back(), "GetMessageA()");
}

}  // namespace
