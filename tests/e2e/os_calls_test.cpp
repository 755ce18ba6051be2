// How the comparison of OS calls reads its two sources and what it holds as the same, on small
// fixtures: a few lines of Wine's relay trace as Wine 8 writes them, a few journal entries.
#include "os_calls.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <string>
#include <vector>

namespace zavirok::e2e {
namespace {

// Keeps order and repeats, so comparing the result with a list checks sequence and count as well
// as wording. The other fields of a call are lost here: a test that cares about them, such as
// in_message, has to look at the calls themselves.
std::vector<std::string> texts(const std::vector<OsCall>& calls) {
  std::vector<std::string> out;
  for (const OsCall& call : calls) out.push_back(call.text);
  return out;
}

// Function and text are given separately and nothing ties them together, so a fixture must keep
// the name the same in both. The two fields between the text and "fixture" stay empty.
OsCall call(const std::string& function, const std::string& text) { return {function, text, "", "", "fixture"}; }

// Process 0150 loaded its program at 0x140000000; 0160 is another process. Calls that return into
// 0x26c240000 come from a Wine library inside the program's process.
constexpr char kTrace[] =
    "0150:0154:trace:loaddll:build_module Loaded L\"Z:\\\\build\\\\Zavirok.scr\" at 0000000140000000: native\n"
    "0150:0154:Call KERNEL32.CreateSemaphoreA(00000000,00000000,00000001,0021fa00 \"Zavirok\") ret=14001cccf\n"
    "0150:0154:Ret  KERNEL32.CreateSemaphoreA() retval=0000008c ret=14001cccf\n"
    "0150:0154:Call KERNEL32.GetLastError() ret=14001ccd8\n"
    "0150:0154:Ret  KERNEL32.GetLastError() retval=000000b7 ret=14001ccd8\n"
    "0150:0154:Call advapi32.RegCloseKey(0000005c) ret=26c24051d\n"
    "0150:0154:Ret  advapi32.RegCloseKey() retval=00000000 ret=26c24051d\n"
    "0150:0154:Call user32.ChangeDisplaySettingsA(0021f864,00000006) ret=14001ce34\n"
    "0150:0154:trace:system:NtUserChangeDisplaySettings (null) 0x34dc20 (nil) 0x6 (nil)\n"
    "0150:0154:trace:system:trace_devmode dmFields=BITSPERPEL,PELSWIDTH,PELSHEIGHT dmBitsPerPel=24 dmPelsWidth=800 "
    "dmPelsHeight=600 \n"
    "0150:0154:Ret  user32.ChangeDisplaySettingsA() retval=fffffffe ret=14001ce34\n"
    "0160:0164:Call user32.ShowWindow(00020034,00000000) ret=140001000\n"
    "0160:0164:Ret  user32.ShowWindow() retval=00000001 ret=140001000\n"
    "0150:0154:Call user32.ShowWindow(0001006c,00000003) ret=14001cef5\n"
    "0150:0154:Call window proc 000000014001CA30 (hwnd=000000000001006C,msg=WM_GETMINMAXINFO,wp=00000000,lp=0021f2b8)\n"
    "0150:0154:Call user32.GetSystemMetrics(00000000) ret=14001c387\n"
    "0150:0154:Ret  user32.GetSystemMetrics() retval=00000400 ret=14001c387\n"
    "0150:0154:Ret  window proc 000000014001CA30 (hwnd=000000000001006C,msg=WM_GETMINMAXINFO,wp=00000000,lp=0021f2b8) "
    "retval=00000000\n"
    "0150:0154:Ret  user32.ShowWindow() retval=00000000 ret=14001cef5\n"
    "0150:0154:Call user32.GetDC(0001006c) ret=14001d53a\n"
    "0150:0154:Ret  user32.GetDC() retval=14010053 ret=14001d53a\n"
    "0150:0154:Call gdi32.BitBlt(14010053,0000008c,00000078,00000226,00000154,0441004b,18000000000,00000000,00cc0020) "
    "ret=14001fe0e\n"
    "0150:0154:Ret  gdi32.BitBlt() retval=00000001 ret=14001fe0e\n"
    "0150:0154:Call advapi32.RegSetValueExA(00000090,0021f7d0 \"Zavirok_x\",00000000,00000001,00c9a000,00000004) "
    "ret=14001f959\n"
    "0150:0154:Ret  advapi32.RegSetValueExA() retval=00000000 ret=14001f959\n"
    "0150:0154:Call user32.WindowFromPoint(000001a6000001ac) ret=14001e111\n"
    "0150:0154:Ret  user32.WindowFromPoint() retval=0001006c ret=14001e111\n"
    "0150:0154:Call user32.SetWindowPos(0001006c,ffffffffffffffff,00000000,00000000,00000000,00000000,00000033) "
    "ret=14001e200\n"
    "0150:0154:Ret  user32.SetWindowPos() retval=00000001 ret=14001e200\n"
    "0150:0154:Call user32.SendMessageA(0001006c,0000014e,00000002,00000000) ret=14001e300\n"
    "0150:0154:Ret  user32.SendMessageA() retval=00000002 ret=14001e300\n";

// Two kinds of call must be left out. RegCloseKey returns to 0x26c24051d, outside the program's
// module, and the ShowWindow of process 0160 returns to 0x140001000, an address that would fit the
// module, so only the process id tells it apart.
TEST(RelayTrace, gives_the_calls_the_program_made_from_its_own_module_with_handles_named) {
  const auto module = loaded_module(kTrace, "Zavirok.scr");
  ASSERT_TRUE(module.has_value());
  // The trace writes process ids in hexadecimal without a prefix: 0150 is 0x150, which is 336, not
  // 150.
  EXPECT_EQ(module->process_id, 0x150u);
  EXPECT_EQ(module->base, 0x140000000u);

  // With a size of 0x40000 the module reaches up to 0x140040000. The highest return address of the
  // program in the trace, 0x14001fe0e, lies below that.
  const std::vector<OsCall> calls = calls_of_relay_trace(kTrace, module->process_id, module->base, 0x40000);
  // Numbers are decoded from hex: b7 is error 183, folded from GetLastError into the call before
  // it, and fffffffe is -2 as a signed 32-bit value. WindowFromPoint gets its point packed in one
  // argument, x in the low half: 1ac is 428, 1a6 is 422. The three dmFields names add up to
  // 0x1C0000. Handles are numbered only from calls that are kept: key 5c belongs to the dropped
  // RegCloseKey, so key 90 is K1. The device context 14010053 goes by the name of its window, H1.
  EXPECT_EQ(texts(calls), (std::vector<std::string>{
                              "CreateSemaphoreA(0, 1, \"Zavirok\") = O1, error 183",
                              "ChangeDisplaySettingsA({0x1C0000, 24, 800, 600}, 6) = -2",
                              "ShowWindow(H1, 3)",
                              "GetSystemMetrics(SM_CXSCREEN) = 1024",
                              "GetDC(H1)",
                              "BitBlt(H1, 140, 120, 550, 340, SRCCOPY)",
                              "RegSetValueExA(K1, \"Zavirok_x\", REG_SZ, 4 bytes) = 0",
                              "WindowFromPoint(428, 422)",
                              "SetWindowPos(H1, HWND_TOPMOST, SWP_FRAMECHANGED)",
                              "SendMessageA(H1, CB_SETCURSEL, 2)",
                          }));
  // The comparison above does not stop the test when it fails, so this does, before the list is
  // indexed.
  ASSERT_EQ(calls.size(), 10u);
  // GetSystemMetrics is called between the Call and Ret lines of the window procedure, so it
  // carries that message. The ShowWindow that set the message off was entered earlier and carries
  // none, although it returns later.
  EXPECT_EQ(calls[3].in_message, "WM_GETMINMAXINFO");
  EXPECT_EQ(calls[2].in_message, "");
}

// Both readers must arrive at the same wording, since the lists are compared as text. Many
// expected lines here therefore repeat those of the relay trace test.
TEST(Journal, entries_read_as_the_calls_windows_would_make) {
  const std::vector<OsCall> calls = calls_of_journal({
      "CreateSemaphoreA(NULL, 0, 1, \"Zavirok\") = 0x100, GetLastError() = 183",
      "CreateWindowExA(\"TZavirokForm\") = 0x102",
      "GetSystemMetrics(SM_CXSCREEN) = 1024",
      "GetSystemMetrics(SM_CYSCREEN) = 768",
      "ChangeDisplaySettingsA({156, 0x1C0000, 24, 800, 600}, 6) = -2",
      "ChangeDisplaySettingsA(NULL, 0) = 0",
      "ShowWindow(0x102, SW_SHOWNORMAL)",
      "ShowWindow(0x102, SW_SHOWMAXIMIZED)",
      "RegSetValueExA(0x2000, \"Zavirok_x\", REG_SZ, \"300\\0\") = 0",
      "RegCloseKey(0x2000) = 0",
      "RegQueryValueExA(0x2004, \"Zavirok_y\") = 0 REG_SZ \"7\\0\"",
      "SetWindowPos(0x102, HWND_TOPMOST, SWP_FRAMECHANGED)",
      "SendMessageA(0x102, CB_SETCURSEL, 2)",
      "SendMessageA(0x102, CB_GETCURSEL) = 2",
      "SendMessageA(tooltip, TTM_ADDTOOLA, 0x103, \"Speed\")",
      "DestroyWindow(0x102)",
  });
  // Details that the comparison does not use are gone: the leading 156 of the display mode, the
  // data RegQueryValueExA read, the tool's id and text. "300\0" becomes 4 bytes, three digits and
  // the terminating zero. Each letter has its own count, so 0x100 is O1, 0x102 is H1 and 0x2000 is
  // K1. A key gets its name at first use, even with no entry that opened it.
  EXPECT_EQ(texts(calls), (std::vector<std::string>{
                              "CreateSemaphoreA(0, 1, \"Zavirok\") = O1, error 183",
                              "CreateWindowExA(\"TZavirokForm\") = H1",
                              "GetSystemMetrics(SM_CXSCREEN) = 1024",
                              "GetSystemMetrics(SM_CYSCREEN) = 768",
                              "ChangeDisplaySettingsA({0x1C0000, 24, 800, 600}, 6) = -2",
                              "ChangeDisplaySettingsA(NULL, 0) = 0",
                              "ShowWindow(H1, 1)",
                              "ShowWindow(H1, 3)",
                              "RegSetValueExA(K1, \"Zavirok_x\", REG_SZ, 4 bytes) = 0",
                              "RegCloseKey(K1) = 0",
                              "RegQueryValueExA(K2, \"Zavirok_y\") = 0",
                              "SetWindowPos(H1, HWND_TOPMOST, SWP_FRAMECHANGED)",
                              "SendMessageA(H1, CB_SETCURSEL, 2)",
                              "SendMessageA(H1, CB_GETCURSEL) = 2",
                              "SendMessageA(tooltip, TTM_ADDTOOLA)",
                              "DestroyWindow(H1)",
                          }));
}

TEST(Journal, an_entry_of_an_unknown_function_is_an_error) {
  // An exception, not a skipped entry: otherwise a call the reader does not know would drop out of
  // the comparison unnoticed.
  EXPECT_THROW(calls_of_journal({"MoveWindow(0x102, 0, 0, 10, 10)"}), std::runtime_error);
}

// Ten calls become six. Three equal BitBlt calls fold into one, and so does the repeated pair
// IsWindowVisible, Sleep, but two equal ShowWindow calls both stay, since a call made twice by one
// side only is a real difference.
TEST(ComparedCalls, fold_repeated_frames_but_keep_a_call_made_twice) {
  const std::vector<OsCall> calls = {
      call("GetDC", "GetDC(H1)"),
      call("BitBlt", "BitBlt(H1, 140, 120, 550, 340, SRCCOPY)"),
      call("BitBlt", "BitBlt(H1, 140, 120, 550, 340, SRCCOPY)"),
      call("BitBlt", "BitBlt(H1, 140, 120, 550, 340, SRCCOPY)"),
      call("IsWindowVisible", "IsWindowVisible(H2) = TRUE"),
      call("Sleep", "Sleep(20)"),
      call("IsWindowVisible", "IsWindowVisible(H2) = TRUE"),
      call("Sleep", "Sleep(20)"),
      call("ShowWindow", "ShowWindow(H1, 0)"),
      call("ShowWindow", "ShowWindow(H1, 0)"),
  };
  // The list of allowances is empty, so whatever is missing from the result was removed by
  // folding.
  EXPECT_EQ(
      texts(compared_calls(calls, Side::wine, {})),
      (std::vector<std::string>{"GetDC(H1)", "BitBlt(H1, 140, 120, 550, 340, SRCCOPY)", "IsWindowVisible(H2) = TRUE",
                                "Sleep(20)", "ShowWindow(H1, 0)", "ShowWindow(H1, 0)"}));
}

TEST(ComparedCalls, drop_what_an_allowance_of_their_side_names_and_name_the_handles_again) {
  const std::vector<OsCall> calls = {
      call("CreateWindowExA", "CreateWindowExA(\"TZavirokTimers\") = H1"),
      call("CreateWindowExA", "CreateWindowExA(\"TZavirokForm\") = H2"),
      call("ShowWindow", "ShowWindow(H2, 3)"),
  };
  // The condition sees the call with its handles already named, but before they are numbered anew.
  const std::vector<Allowance> allowances = {
      {"timers", Sides::wine, "fixture",
       [](const OsCall& c) { return c.text.find("TZavirokTimers") != std::string::npos; }},
  };
  // With the timer window gone, H2 becomes H1 in both remaining calls. Without the new numbering,
  // one extra window on one side would make every later handle differ from the other side's.
  EXPECT_EQ(texts(compared_calls(calls, Side::wine, allowances)),
            (std::vector<std::string>{"CreateWindowExA(\"TZavirokForm\") = H1", "ShowWindow(H1, 3)"}));
  // The allowance names only the Wine side, so the same list read as the simulated side keeps all
  // three calls.
  EXPECT_EQ(compared_calls(calls, Side::simulated, allowances).size(), 3u);
}

TEST(FirstDifference, names_the_first_call_that_differs_on_each_side) {
  const std::vector<OsCall> simulated = {call("ShowCursor", "ShowCursor(FALSE) = -1"),
                                         call("ShowWindow", "ShowWindow(H1, 0)")};
  const std::vector<OsCall> wine = {call("ShowCursor", "ShowCursor(FALSE) = -1"),
                                    call("FindWindowA", "FindWindowA(\"Shell_TrayWnd\") = H1")};
  // Equal lists give an empty string, which is what the session comparison expects of a run
  // without differences.
  EXPECT_EQ(first_difference(simulated, simulated), "");
  const std::string difference = first_difference(simulated, wine);
  // Calls are counted from 1 in the report, so the difference at index 1 is call 2.
  EXPECT_NE(difference.find("first at call 2:\n  simulated: ShowWindow(H1, 0)"), std::string::npos) << difference;
  EXPECT_NE(difference.find("  Wine:      FindWindowA(\"Shell_TrayWnd\") = H1"), std::string::npos) << difference;
  // A list that is only the beginning of the other still differs: the side that ran out is
  // reported as having no more calls.
  const std::string shorter = first_difference({simulated[0]}, simulated);
  EXPECT_NE(shorter.find("simulated: (no more calls)"), std::string::npos) << shorter;
}

}  // namespace
}  // namespace zavirok::e2e
