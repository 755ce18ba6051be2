// Zavirok.scr on a screen that is already 800 pixels wide. ctest runs this program only in an
// 800 x 600 Wine environment (label screen800; scripts/test makes it).
#include "desktop_test.h"
#include "saver_process.h"

#include <gtest/gtest.h>

namespace zavirok::e2e {
namespace {

using namespace std::chrono_literals;

class ScreenAlready800Wide : public DesktopTest {};

TEST_F(ScreenAlready800Wide, saver_keeps_the_display_mode_and_covers_the_screen) {
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 800) << "this test needs a screen 800 pixels wide";
  const DisplayMode before = current_display_mode();
  ASSERT_EQ(before.width, 800u) << describe(before);

  SaverProcess saver("/s");
  const HWND form = saver.wait_for_visible_window(10s);
  ASSERT_NE(form, nullptr) << "no visible window within 10 s";
  pump_messages_for(500ms);
  EXPECT_EQ(current_display_mode(), before) << "the mode changed to " << describe(current_display_mode());
  const WindowFacts facts = facts_of(form);
  EXPECT_EQ(facts.rect.right - facts.rect.left, 800);
  EXPECT_EQ(facts.rect.bottom - facts.rect.top, GetSystemMetrics(SM_CYSCREEN));

  ASSERT_TRUE(wait_until([&] { return GetForegroundWindow() == form; }, 3s));
  press_key(VK_ESCAPE);
  EXPECT_EQ(saver.wait_for_exit(5s), std::optional<DWORD>(0));
  EXPECT_EQ(current_display_mode(), before) << "after the saver: " << describe(current_display_mode());
}

}  // namespace
}  // namespace zavirok::e2e
