/*
 * Brings the desktop to a known state around each test: leftover savers are ended first, then the
 * stored display mode is restored and the pointer parked in the corner.
 */
#include "desktop_test.h"

#include "registry.h"
#include "saver_process.h"

#include <windows.h>

namespace zavirok::e2e {

int end_leftover_savers() {
  int ended = 0;
  for (const DWORD id : running_savers()) {
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
      TerminateProcess(process, 99);
      // TerminateProcess returns before the process is gone, so wait up to 5 s for it to end.
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
      ++ended;
    }
  }
  return ended;
}

void DesktopTest::SetUp() {
  EXPECT_EQ(end_leftover_savers(), 0) << "a saver of an earlier test was still running";
  restore_display_mode();
  move_mouse_to(0, 0);
  ASSERT_TRUE(wait_until(
      [] {
        const POINT at = cursor_position();
        return at.x == 0 && at.y == 0;
      },
      Milliseconds(2000)))
      << "the pointer did not reach (0, 0)";
  // Read after the restore, so tests compare against the stored mode.
  mode_at_start_ = current_display_mode();
}

void DesktopTest::TearDown() {
  end_leftover_savers();
  restore_display_mode();
  move_mouse_to(0, 0);
  pump_messages_for(Milliseconds(50));
}

void DialogSettingsTest::SetUp() {
  DesktopTest::SetUp();
  forget_dialog_settings();
}

void DialogSettingsTest::TearDown() {
  forget_dialog_settings();
  DesktopTest::TearDown();
}

}  // namespace zavirok::e2e
