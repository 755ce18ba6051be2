#include "desktop_test.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstring>

namespace zavirok::e2e {

int end_leftover_savers()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    int ended = 0;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (_stricmp(entry.szExeFile, "Zavirok.scr") != 0)
            continue;
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
            TerminateProcess(process, 99);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
            ++ended;
        }
    }
    CloseHandle(snapshot);
    return ended;
}

void DesktopTest::SetUp()
{
    EXPECT_EQ(end_leftover_savers(), 0) << "a saver of an earlier test was still running";
    restore_display_mode();
    move_mouse_to(0, 0);
    ASSERT_TRUE(wait_until([] { const POINT at = cursor_position(); return at.x == 0 && at.y == 0; },
                           Milliseconds(2000)))
        << "the pointer did not reach (0, 0)";
    mode_at_start_ = current_display_mode();
}

void DesktopTest::TearDown()
{
    end_leftover_savers();
    restore_display_mode();
    move_mouse_to(0, 0);
    pump_messages_for(Milliseconds(50));
}

} // namespace zavirok::e2e
