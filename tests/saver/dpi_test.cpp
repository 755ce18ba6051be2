// The saver and the preview at any DPI: their frames are in screen pixels, so the program makes
// the very calls it makes at 96 dpi, a change of the DPI on the way included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/saver_run.h"

namespace {

using testing_support::SaverRun;

struct RunCalls {
  std::vector<std::string> journal;
  std::vector<std::string> blits;
};

// The program run with these arguments on a primary monitor of `dpi`; with `changed_dpi`, the
// user changes that monitor's scaling while it runs.
RunCalls run_at(const std::string& arguments, int dpi, int changed_dpi = 0) {
  SaverRun program;
  program.desktop.set_monitor_dpi(0, dpi);
  if (changed_dpi != 0) program.desktop.at(120, [&] { program.desktop.change_monitor_dpi(0, changed_dpi); });
  program.key_at(300);
  EXPECT_EQ(program.run(arguments), 0);
  // The loop waits for one message more when the DPI changes: the change itself.
  std::vector<std::string> journal = program.desktop.journal().entries();
  std::erase_if(journal, [](const std::string& entry) { return entry.rfind("GetMessageA(", 0) == 0; });
  return {journal, program.desktop.journal().calls({"BitBlt"})};
}

TEST(SaverDpi, the_full_screen_frame_lands_at_140_120_in_screen_pixels_at_every_dpi) {
  const RunCalls design = run_at("/s", 96);
  ASSERT_FALSE(design.blits.empty());
  for (const std::string& blit : design.blits)
    EXPECT_NE(blit.find(", 140, 120, 550, 340, SRCCOPY)"), std::string::npos);
  const struct {
    int dpi;
    int changed_dpi;
  } cases[] = {{120, 0}, {144, 0}, {192, 0}, {96, 144}, {144, 192}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, changed to " << c.changed_dpi);
    EXPECT_EQ(run_at("/s", c.dpi, c.changed_dpi).journal, design.journal);
  }
}

TEST(SaverDpi, the_preview_draws_into_the_hosts_own_pixels_at_every_dpi) {
  const auto preview_at = [](int dpi) {
    SaverRun program;
    program.desktop.set_monitor_dpi(0, dpi);
    const ui::WindowHandle host = program.desktop.add_foreign_window("DisplayPreview", {100, 100, 252, 212}, true);
    program.desktop.at(200, [&] { program.desktop.set_foreign_visible(host, false); });
    EXPECT_EQ(program.run("/p " + std::to_string(host)), 0);
    return program.desktop.journal().entries();
  };
  const std::vector<std::string> design = preview_at(96);
  ASSERT_GT(std::count_if(design.begin(), design.end(),
                          [](const std::string& entry) { return entry.rfind("BitBlt(", 0) == 0; }),
            0);
  for (int dpi : {120, 144, 192}) EXPECT_EQ(preview_at(dpi), design) << dpi << " dpi";
}

}  // namespace
