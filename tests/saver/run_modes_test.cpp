/*
 * Checks a screen saver from its raw command line through start-up, message loop and shutdown,
 * against a simulated desktop. A run-based test builds a SaverRun, schedules input or faults at
 * simulated times, and then calls run, which returns the exit status. Afterwards it reads the
 * ordered journal of system calls, the message boxes, the cursor count and the quit time. State
 * that exists only during the run, such as the display mode in use, has to be sampled by a
 * callback registered with desktop.at before run is called. The splitting and title tests call
 * their functions directly, and one cursor test drives the takeover without a whole program.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "saver/command_line.h"
#include "saver/screen_takeover.h"
#include "support/saver_run.h"
#include "support/test_names.h"
#include "ui/application.h"
#include "ui/sim/sim_registry.h"

namespace {

using testing_support::SaverRun;

// --- The command line ---------------------------------------------------------------------------

struct SplitCase {
  const char* line;
  // Compared as a whole vector, so a surplus empty argument fails just as a missing one does.
  std::vector<std::string> arguments;
};

class CommandLineSplit : public ::testing::TestWithParam<SplitCase> {};

// Builds no desktop: the result depends on the text alone, so each row states the complete rule
// for its input.
TEST_P(CommandLineSplit, splits_into_the_arguments) {
  EXPECT_EQ(saver::split_command_line(GetParam().line), GetParam().arguments);
}

// Quotes only switch whether separators count, and they are dropped from the result. In x /"s 1"2
// 3 the quoted blank stays and the text after the closing quote joins on, giving "/s 12" and then
// "3". An argument that ends up empty is left out. With three quotes the first two cancel and the
// third opens a quote that runs to the end, so " /s" keeps its blank. Control characters separate
// like blanks. The literal holding \x1f is broken before 1234 because those digits would otherwise
// be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineSplit,
                         ::testing::Values(SplitCase{"Zavirok.scr", {"Zavirok.scr"}},
                                           SplitCase{"Zavirok.scr /s", {"Zavirok.scr", "/s"}},
                                           SplitCase{"  Zavirok.scr\t/p   1234  ", {"Zavirok.scr", "/p", "1234"}},
                                           SplitCase{"\"C:\\Program Files\\Zavirok.scr\" /c:1234",
                                                     {"C:\\Program Files\\Zavirok.scr", "/c:1234"}},
                                           SplitCase{"x \"\" /s", {"x", "/s"}}, SplitCase{"x \"\"\"\" /s", {"x", "/s"}},
                                           SplitCase{"x /\"s 1\"2 3", {"x", "/s 12", "3"}},
                                           SplitCase{"x \"unterminated", {"x", "unterminated"}},
                                           SplitCase{"x \"", {"x"}}, SplitCase{"x \" /s", {"x", " /s"}},
                                           SplitCase{"x \"\"\" /s", {"x", " /s"}}, SplitCase{"x \"\"a", {"x", "a"}},
                                           SplitCase{"\" /s", {" /s"}}, SplitCase{"x \"\" \"", {"x"}},
                                           SplitCase{"x \x01/s\x1f"
                                                     "1234",
                                                     {"x", "/s", "1234"}},
                                           SplitCase{"", {}}),
                         testing_support::name_by([](const SplitCase& c) { return c.line; }));

// The first letter keeps its case and the rest are lowered, so ZAVIROK becomes Zavirok but zaVIROK
// becomes zavirok. The third path shows that a forward slash also ends the directory part, that
// the dot in x.y is not taken for the extension, and that the cut is at the first dot of the file
// name, dropping .old as well.
TEST(ApplicationTitle, is_the_file_name_cut_before_the_first_dot_in_lower_case_after_the_first) {
  EXPECT_EQ(ui::title_from_module_path("C:\\WINDOWS\\system32\\Zavirok.scr"), "Zavirok");
  EXPECT_EQ(ui::title_from_module_path("C:\\SAVERS\\ZAVIROK.SCR"), "Zavirok");
  EXPECT_EQ(ui::title_from_module_path("d:/x.y/zaVIROK.old.scr"), "zavirok");
}

// --- Run modes ----------------------------------------------------------------------------------

enum class Ran { dialog, saver, preview, nothing };

struct ModeCase {
  const char* arguments;
  // Independent of preview_mode: "/c 1234" sets both, and the preview is what runs.
  bool config_mode;
  bool preview_mode;
  Ran ran;
  // The exact desktop calls in order, so an extra call or a swapped pair fails the case.
  std::vector<std::string> desktop_calls;
};

// The same mode is passed twice, first with 6 and then with 4, and the second call is made only
// after the first has returned 0. ShowCursor takes the display count from 0 to -1 and later back
// to 0, so the pair must stay balanced. At the end the mode is restored before the taskbar is
// shown, and the taskbar window is looked up again rather than reusing the earlier lookup.
const std::vector<std::string> kSaverHidingTaskbar = {
    "ChangeDisplaySettingsA({156, 0x1C0000, 24, 800, 600}, 6) = 0",
    "ChangeDisplaySettingsA({156, 0x1C0000, 24, 800, 600}, 4) = 0",
    "EnumDisplayMonitors(NULL, NULL) = TRUE: {0, 0, 800, 600, primary}",
    "ShowCursor(FALSE) = -1",
    "FindWindowA(\"Shell_TrayWnd\", NULL) = 0x100",
    "ShowWindow(0x100, 0)",
    "ShowCursor(TRUE) = 0",
    "ChangeDisplaySettingsA(NULL, 0) = 0",
    "FindWindowA(\"Shell_TrayWnd\", NULL) = 0x100",
    "ShowWindow(0x100, 1)"};
// Lacks only the lookup and hiding of the taskbar at the start. The closing show is still made,
// although nothing was hidden.
const std::vector<std::string> kSaverLeavingTaskbar = {
    "ChangeDisplaySettingsA({156, 0x1C0000, 24, 800, 600}, 6) = 0",
    "ChangeDisplaySettingsA({156, 0x1C0000, 24, 800, 600}, 4) = 0",
    "EnumDisplayMonitors(NULL, NULL) = TRUE: {0, 0, 800, 600, primary}",
    "ShowCursor(FALSE) = -1",
    "ShowCursor(TRUE) = 0",
    "ChangeDisplaySettingsA(NULL, 0) = 0",
    "FindWindowA(\"Shell_TrayWnd\", NULL) = 0x100",
    "ShowWindow(0x100, 1)"};
// What the dialog and the preview leave behind: no mode change and no cursor call, only the
// unconditional showing of the taskbar at the end.
const std::vector<std::string> kOnlyTaskbarShown = {"FindWindowA(\"Shell_TrayWnd\", NULL) = 0x100",
                                                    "ShowWindow(0x100, 1)"};
// A refused switch still goes through the restoring steps, including the display reset, though no
// mode was ever set.
const std::vector<std::string> kRefused = {"ChangeDisplaySettingsA(NULL, 0) = 0",
                                           "FindWindowA(\"Shell_TrayWnd\", NULL) = 0x100", "ShowWindow(0x100, 1)"};

class RunMode : public ::testing::TestWithParam<ModeCase> {};

// Infers which form ran from the journal rather than asking the program, then compares that with
// the two mode flags and the desktop calls. The exit status must be 0 for a refused switch too.
TEST_P(RunMode, runs_what_the_switch_selects_and_gives_the_desktop_back) {
  SaverRun program;
  // Both endings are scheduled because one body serves all modes: a key ends the saver, while the
  // dialog ignores keys and needs the close.
  program.key_at(100);
  program.close_at(100);
  const int status = program.run(GetParam().arguments);

  const sim::Journal& journal = program.desktop.journal();
  Ran ran = Ran::nothing;
  // Tested first, so a preview is recognised whatever ShowWindow calls the same run has made.
  if (journal.count("CreateEventA") > 0) {
    ran = Ran::preview;
  } else if (!journal.calls({"ShowWindow"}).empty()) {
    // The taskbar's entries carry a plain number, as in ShowWindow(0x100, 1), so they match
    // neither name and a refused run stays at nothing.
    for (const std::string& entry : journal.calls({"ShowWindow"})) {
      if (entry.find("SW_SHOWMAXIMIZED") != std::string::npos) ran = Ran::saver;
      // The closing bracket is part of the search text; without it SW_SHOWMAXIMIZED would match as
      // well and the saver would be reported as the dialog.
      if (entry.find("SW_SHOW)") != std::string::npos) ran = Ran::dialog;
    }
  }
  EXPECT_EQ(program.config_mode(), GetParam().config_mode);
  EXPECT_EQ(program.preview_mode(), GetParam().preview_mode);
  EXPECT_EQ(ran, GetParam().ran);
  EXPECT_EQ(program.desktop_calls(), GetParam().desktop_calls);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(program.desktop.message_boxes().size(), 0u);
}

// The second character of the first argument decides, in either case: "xs" runs the saver, while
// "s" alone is refused. Text after that character is ignored, so "/s:99" equals "/s" and "/c:1234"
// is still one argument. A separate second argument selects the preview whatever the letter is,
// even for "/x 1234", which is refused without the number. "/p" without a number runs the saver
// but leaves the taskbar visible.
INSTANTIATE_TEST_SUITE_P(Switches, RunMode,
                         ::testing::Values(ModeCase{"", true, false, Ran::dialog, kOnlyTaskbarShown},
                                           ModeCase{"/c", true, false, Ran::dialog, kOnlyTaskbarShown},
                                           ModeCase{"/C", true, false, Ran::dialog, kOnlyTaskbarShown},
                                           ModeCase{"/c:1234", true, false, Ran::dialog, kOnlyTaskbarShown},
                                           ModeCase{"-C", true, false, Ran::dialog, kOnlyTaskbarShown},
                                           ModeCase{"/s", false, false, Ran::saver, kSaverHidingTaskbar},
                                           ModeCase{"/S", false, false, Ran::saver, kSaverHidingTaskbar},
                                           ModeCase{"-s", false, false, Ran::saver, kSaverHidingTaskbar},
                                           ModeCase{"xs", false, false, Ran::saver, kSaverHidingTaskbar},
                                           ModeCase{"\"/s\"", false, false, Ran::saver, kSaverHidingTaskbar},
                                           ModeCase{"/s:99", false, false, Ran::saver, kSaverHidingTaskbar},
                                           ModeCase{"/p", false, false, Ran::saver, kSaverLeavingTaskbar},
                                           ModeCase{"/P", false, false, Ran::saver, kSaverLeavingTaskbar},
                                           ModeCase{"/p 1234", false, true, Ran::preview, kOnlyTaskbarShown},
                                           ModeCase{"/s 1234", false, true, Ran::preview, kOnlyTaskbarShown},
                                           ModeCase{"/x 1234", false, true, Ran::preview, kOnlyTaskbarShown},
                                           ModeCase{"s 1234", false, true, Ran::preview, kOnlyTaskbarShown},
                                           ModeCase{"/c 1234", true, true, Ran::preview, kOnlyTaskbarShown},
                                           ModeCase{"/x", false, false, Ran::nothing, kRefused},
                                           ModeCase{"/1", false, false, Ran::nothing, kRefused},
                                           ModeCase{"s", false, false, Ran::nothing, kRefused},
                                           ModeCase{"/", false, false, Ran::nothing, kRefused}),
                         testing_support::name_by([](const ModeCase& c) {
                           // No arguments would give the case no text for its name, so words are
                           // supplied.
                           return *c.arguments == '\0' ? "no arguments" : c.arguments;
                         }));

// The exit status cannot tell a refusal from a normal end, since both give 0; the loop flag makes
// the difference.
TEST(RunModes, a_refused_switch_ends_before_the_message_loop_with_no_window_shown) {
  SaverRun program;
  EXPECT_EQ(program.run("/x"), 0);
  EXPECT_FALSE(program.loop_ran());
  EXPECT_EQ(program.desktop.cursor_show_count(), 0);
}

// The journal count covers the complete run, so a mode change that was later undone would fail
// too. The timer and cursor counts are the values left after run has returned.
TEST(RunModes, config_mode_stops_the_timer_and_leaves_display_and_cursor_alone) {
  SaverRun program;
  program.close_at(500);
  EXPECT_EQ(program.run("/c"), 0);
  EXPECT_EQ(program.desktop.open_timers(), 0);
  EXPECT_EQ(program.desktop.journal().count("ChangeDisplaySettingsA"), 0u);
  EXPECT_EQ(program.desktop.cursor_show_count(), 0);
}

TEST(RunModes, the_saver_runs_no_timer_but_the_tick) {
  SaverRun program;
  // Starts at -1, a value no correct run gives, so the test fails if the callback never runs.
  int open_timers = -1;
  program.desktop.at(1000, [&] { open_timers = program.desktop.open_timers(); });
  program.key_at(1100);
  EXPECT_EQ(program.run("/s"), 0);
  EXPECT_EQ(open_timers, 1) << "the dialog's hidden buttons must not wake the saver";
}

TEST(RunModes, the_saver_form_covers_the_screen_black_borderless_and_on_top) {
  SaverRun program;
  // Holds a copy of the window taken during the run, because the form is destroyed by the time run
  // returns. It stays empty if the callback never fires, and the ASSERT then stops the test before
  // anything is dereferenced.
  std::optional<sim::Window> seen;
  program.desktop.at(100, [&] { seen = *program.desktop.window(program.desktop.own_windows().front()); });
  program.key_at(200);
  program.run("/s");
  ASSERT_TRUE(seen);
  EXPECT_TRUE(seen->visible);
  EXPECT_EQ(seen->frame, (ui::Rect{0, 0, 800, 600}));
  EXPECT_EQ(seen->style.border, ui::BorderStyle::none);
  EXPECT_TRUE(seen->style.topmost);
  // The first and last pixels of an 800 by 600 area: with (0, 0) and (799, 599) both black, the
  // painting reaches opposite corners.
  EXPECT_EQ(seen->pixel({0, 0}), ui::kBlack);
  EXPECT_EQ(seen->pixel({799, 599}), ui::kBlack);
}

// The dialog writes its position around freeing the frame; the saver writes none. A left edge
// the registry refuses skips the top edge, but not the frame.
TEST(Shutdown, runs_its_steps_in_this_order_after_hiding_the_form) {
  const struct {
    const char* arguments;
    int failing_write;  // 0: none fails
    std::vector<std::string> steps;
  } cases[] = {
      {"/s", 0, {"hide form", "free frame", "restore display", "show taskbar", "destroy window"}},
      {"/c", 0, {"hide form", "\"Zavirok_x\"", "free frame", "\"Zavirok_y\"", "show taskbar", "destroy window"}},
      {"/c", 1, {"hide form", "\"Zavirok_x\"", "free frame", "show taskbar", "destroy window"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.arguments) + " " + std::to_string(c.failing_write));
    SaverRun program;
    // Armed before run, since the writes are counted from the first; 1 hits the left edge and so
    // leaves "Zavirok_y" out of the expected steps.
    if (c.failing_write != 0) program.desktop.sim_registry().fail_nth_write(c.failing_write, ui::kErrorAccessDenied);
    program.key_at(100);
    program.close_at(100);
    program.run(c.arguments);
    // Built from this run's own handle so that only the showing of the taskbar matches, not that
    // of a form.
    const std::string taskbar = "ShowWindow(" + program.taskbar_handle() + ", 1)";
    std::vector<std::string> steps;
    bool after_loop = false;
    for (const std::string& entry : program.desktop.journal().entries()) {
      // Everything before the quit message is start-up or normal running; skipping it keeps
      // earlier display and taskbar calls out of the shutdown order.
      if (entry == "PostQuitMessage(0)") after_loop = true;
      if (!after_loop) continue;
      if (entry.find("SW_HIDE") != std::string::npos) steps.push_back("hide form");
      // Eleven characters from the first quote take in the value name with both quotes:
      // "Zavirok_x" is nine letters and signs plus two.
      if (entry.rfind("RegSetValueExA", 0) == 0) steps.push_back(entry.substr(entry.find('"'), 11));
      if (entry.rfind("DeleteObject(DIB 550 x 340)", 0) == 0) steps.push_back("free frame");
      if (entry == "ChangeDisplaySettingsA(NULL, 0) = 0") steps.push_back("restore display");
      if (entry == taskbar) steps.push_back("show taskbar");
      // A run of DestroyWindow entries counts as one step. If another step came between two of
      // them, the name would be added again and the comparison would fail.
      if (entry.rfind("DestroyWindow", 0) == 0 && steps.back() != "destroy window") steps.push_back("destroy window");
    }
    EXPECT_EQ(steps, c.steps);
  }
}

// --- Single instance ----------------------------------------------------------------------------

TEST(SingleInstance, a_second_start_ends_before_any_form_exists) {
  for (const char* arguments : {"/s", "/c", "", "/p 1234"}) {
    SaverRun program;
    program.desktop.hold_semaphore("Zavirok");
    EXPECT_EQ(program.run(arguments), 0) << arguments;
    EXPECT_EQ(program.desktop.journal().count("CreateWindowExA"), 0u) << arguments;
    EXPECT_TRUE(program.desktop_calls().empty()) << arguments;
    EXPECT_EQ(program.desktop.open_kernel_handles(), 0) << arguments;
  }
}

TEST(SingleInstance, the_first_instance_holds_the_semaphore_while_it_runs) {
  SaverRun program;
  int held = -1;
  // Sampled inside the run, because the handle matters only while the program is alive.
  program.desktop.at(100, [&] { held = program.desktop.open_kernel_handles(); });
  program.key_at(200);
  program.run("/s");
  EXPECT_EQ(held, 1);
  // rfind with position 0 returns 0 only when the entry begins with this text, so the result
  // printed after the arguments does not matter.
  EXPECT_EQ(program.desktop.journal()
                .calls({"CreateSemaphoreA"})
                .front()
                .rfind("CreateSemaphoreA(NULL, 0, 1, \"Zavirok\")", 0),
            0u);
}

// Failure to create the semaphore is not treated as a second instance: the saver enters its loop
// and ends normally on the key.
TEST(SingleInstance, a_semaphore_that_cannot_be_made_lets_the_program_run) {
  SaverRun program;
  program.desktop.fail_semaphore_creation();
  program.key_at(100);
  EXPECT_EQ(program.run("/s"), 0);
  EXPECT_TRUE(program.loop_ran());
}

// --- Input rules --------------------------------------------------------------------------------

TEST(InputRules, a_key_ends_the_saver) {
  SaverRun program;
  program.key_at(300, 'Q');
  EXPECT_EQ(program.run("/s"), 0);
  EXPECT_EQ(program.quit_time(), 300u);
}

// The key at 1000 is a fallback: a button that did not end the saver would show up as a quit time
// of 1000 instead of 300.
TEST(InputRules, any_mouse_button_ends_the_saver) {
  for (ui::MouseButton button :
       {ui::MouseButton::left, ui::MouseButton::right, ui::MouseButton::middle, ui::MouseButton::extra}) {
    SaverRun program;
    program.desktop.at(300, [&] { program.desktop.mouse_down(button); });
    program.key_at(1000);
    program.run("/s");
    EXPECT_EQ(program.quit_time(), 300u);
  }
}

// The distance is taken for each axis separately: (3, 3) is more than four pixels away on the
// diagonal, yet does not count. As no move counts, the reference stays at the corner for all 200
// moves. The last one comes at 2000, well before the key at 5000 that ends the run.
TEST(InputRules, moves_within_three_pixels_of_the_last_counted_position_never_count) {
  SaverRun program;
  const int offsets[][2] = {{3, 3}, {0, 3}, {3, 0}, {1, 2}, {2, 1}, {0, 0}, {3, 1}};
  for (int i = 0; i < 200; ++i)
    program.move_at(10 + 10 * static_cast<std::uint64_t>(i), offsets[i % 7][0], offsets[i % 7][1]);
  program.key_at(5000);
  program.run("/s");
  EXPECT_EQ(program.quit_time(), 5000u);
}

TEST(InputRules, a_slow_drift_counts_each_time_it_is_four_pixels_from_the_last_counted_position) {
  // One pixel per event: moves count at x = 4, 8, ..., 28; the seventh (x = 28) closes.
  SaverRun program;
  // The reference position changes only when a move counts. If it followed every event, steps of
  // one pixel would never reach the limit and a slow drift could not end the saver. No key is
  // scheduled, so only the moves can end this run.
  for (int x = 1; x <= 40; ++x) program.move_at(10 * static_cast<std::uint64_t>(x), x, 0);
  program.run("/s");
  EXPECT_EQ(program.quit_time(), 280u);
}

// Each move is ten pixels from the one before and therefore counts. With six the saver lasts until
// the key at 5000; with seven it quits at the seventh, at 700.
TEST(InputRules, the_seventh_counted_move_closes_and_six_do_not) {
  for (int moves : {6, 7}) {
    SaverRun program;
    for (int i = 1; i <= moves; ++i) program.move_at(100 * static_cast<std::uint64_t>(i), 0, 10 * i);
    program.key_at(5000);
    program.run("/s");
    EXPECT_EQ(program.quit_time(), moves == 7 ? 700u : 5000u) << moves;
  }
}

TEST(InputRules, the_first_move_counts_when_more_than_three_pixels_from_the_corner) {
  SaverRun program;
  // (4, 0) counts, then six more moves 10 pixels apart: seven counted moves in all.
  program.move_at(100, 4, 0);
  // Reaches x = 64 at time 700. These six moves alone would not be enough, so quitting at 700
  // proves that the first one, measured from (0, 0), was counted.
  for (int i = 1; i <= 6; ++i) program.move_at(100 + 100 * static_cast<std::uint64_t>(i), 4 + 10 * i, 0);
  program.key_at(5000);
  program.run("/s");
  EXPECT_EQ(program.quit_time(), 700u);
}

// Mixes 30 moves of 20 pixels with 30 keys and a click, each kind enough to end the saver. The
// quit time must still be that of the close at 1000.
TEST(InputRules, config_mode_closes_on_nothing_but_the_window_itself) {
  SaverRun program;
  for (int i = 1; i <= 30; ++i) {
    program.move_at(10 * static_cast<std::uint64_t>(i), 300 + 20 * i, 300);
    program.key_at(10 * static_cast<std::uint64_t>(i) + 5, 'X');
  }
  program.click_at(400, 320, 340);
  program.close_at(1000);
  EXPECT_EQ(program.run("/c"), 0);
  EXPECT_EQ(program.quit_time(), 1000u);
}

// --- Display and desktop ------------------------------------------------------------------------

TEST(Display, a_screen_already_800_wide_gets_no_display_call_at_start_but_is_restored_at_the_end) {
  for (sim::DisplayMode mode : {sim::DisplayMode{800, 600, 16}, sim::DisplayMode{800, 480, 32}}) {
    SaverRun program;
    program.desktop.set_display(mode, {mode});
    program.key_at(100);
    program.run("/s");
    EXPECT_EQ(program.desktop.journal().calls({"ChangeDisplaySettingsA"}),
              std::vector<std::string>{"ChangeDisplaySettingsA(NULL, 0) = 0"});
  }
}

// Only a screen exactly 800 pixels wide keeps its mode: a narrower one is switched like a wider one.
TEST(Display, a_screen_narrower_or_wider_than_800_is_switched_to_800_by_600) {
  for (sim::DisplayMode mode : {sim::DisplayMode{640, 480, 32}, sim::DisplayMode{1024, 768, 32}}) {
    SCOPED_TRACE(mode.width);
    SaverRun program;
    program.desktop.set_display(mode, {mode, {800, 600, 24}});
    sim::DisplayMode during;
    // The mode has to be read while the saver runs; after run it is already back at the starting
    // one.
    program.desktop.at(100, [&] { during = program.desktop.display_mode(); });
    program.key_at(200);
    EXPECT_EQ(program.run("/s"), 0);
    EXPECT_EQ(during, (sim::DisplayMode{800, 600, 24}));
    EXPECT_EQ(program.desktop.display_mode(), mode);
  }
}

TEST(Display, a_mode_refused_in_the_test_makes_exactly_one_call_and_the_saver_runs_on) {
  SaverRun program;
  // The display offers 800 by 600 at 32 bits but the program asks for 24, so the first call
  // returns -2. The second call is then left out, and the saver carries on in the present mode
  // without a message.
  program.desktop.set_display({1024, 768, 32}, {{1024, 768, 32}, {800, 600, 32}});
  program.key_at(300);
  EXPECT_EQ(program.run("/s"), 0);
  EXPECT_EQ(program.desktop.journal().calls({"ChangeDisplaySettingsA"}),
            (std::vector<std::string>{"ChangeDisplaySettingsA({156, 0x1C0000, 24, 800, 600}, 6) = -2",
                                      "ChangeDisplaySettingsA(NULL, 0) = 0"}));
  EXPECT_EQ(program.quit_time(), 300u);
  EXPECT_TRUE(program.desktop.message_boxes().empty());
}

// Uses the simulated desktop's default mode, 1024 by 768 at 32 bits, which the restoring call with
// NULL brings back.
TEST(Display, the_saver_runs_in_800_by_600_and_returns_to_the_stored_mode) {
  SaverRun program;
  sim::DisplayMode during;
  program.desktop.at(100, [&] { during = program.desktop.display_mode(); });
  program.key_at(200);
  program.run("/s");
  EXPECT_EQ(during, (sim::DisplayMode{800, 600, 24}));
  EXPECT_EQ(program.desktop.display_mode(), (sim::DisplayMode{1024, 768, 32}));
}

TEST(Display, without_a_taskbar_hiding_and_showing_do_nothing) {
  SaverRun program;
  program.desktop.remove_taskbar();
  program.key_at(100);
  EXPECT_EQ(program.run("/s"), 0);
  // Makes sure the loop below has something to check: the form's own ShowWindow calls are there
  // even without a taskbar. None of the entries may be for a null handle.
  EXPECT_TRUE(program.desktop.journal().calls({"ShowWindow"}).size() >= 1u);
  for (const std::string& entry : program.desktop.journal().calls({"ShowWindow"})) {
    EXPECT_EQ(entry.find("ShowWindow(0x0"), std::string::npos) << entry;
  }
}

// The user sees the program's own text, not the driver's. The error stops start-up before the
// loop, yet the clean-up still runs: the cursor count is back at 0 and the taskbar is shown last.
TEST(Display, an_error_entering_the_mode_is_shown_then_the_program_ends_with_status_1) {
  SaverRun program;
  program.desktop.fail_next_display_change("the display driver failed");
  program.key_at(100);
  EXPECT_EQ(program.run("/s"), 1);
  ASSERT_EQ(program.desktop.message_boxes().size(), 1u);
  EXPECT_EQ(program.desktop.message_boxes()[0].text, "Error on change screen properties");
  EXPECT_EQ(program.desktop.message_boxes()[0].caption, "Zavirok");
  EXPECT_FALSE(program.loop_ran());
  EXPECT_EQ(program.desktop.cursor_show_count(), 0);
  const std::vector<std::string> calls = program.desktop_calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 3], "ChangeDisplaySettingsA(NULL, 0) = 0");
  EXPECT_EQ(calls.back(), "ShowWindow(0x100, 1)");
}

TEST(Display, an_error_in_the_restore_is_shown_and_the_taskbar_still_comes_back) {
  SaverRun program;
  program.desktop.at(100, [&] {
    // Armed during the run, when the saver's mode has already been entered, so the next display
    // change is the restore. Armed before run, it would hit the entry instead.
    program.desktop.fail_next_display_change("the display driver failed");
    program.desktop.key_down('A');
  });
  EXPECT_EQ(program.run("/s"), 1);
  ASSERT_EQ(program.desktop.message_boxes().size(), 1u);
  EXPECT_EQ(program.desktop.message_boxes()[0].text, "Error on change screen properties");
  EXPECT_EQ(program.desktop_calls().back(), "ShowWindow(0x100, 1)");
}

// --- The cursor and the message boxes --------------------------------------------------------------

// Every box the saver shows has the cursor shown while it is up, and the cursor's display count
// ends where the program found it.
TEST(Cursor, a_box_in_the_saver_shows_the_cursor_and_the_count_ends_where_it_started) {
  const struct {
    const char* what;
    std::function<void(sim::Desktop&)> fault;
  } cases[] = {
      {"the restore fails at shutdown",
       [](sim::Desktop& desktop) { desktop.fail_next_display_change("the display driver failed"); }},
      {"an error escapes the message loop", [](sim::Desktop&) { throw std::runtime_error("lost"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SaverRun program;
    std::vector<int> count_while_shown;
    program.desktop.on_message_box = [&](const sim::MessageBoxRecord&) {
      count_while_shown.push_back(program.desktop.cursor_show_count());
    };
    program.desktop.at(100, [&] {
      program.desktop.key_down('A');
      c.fault(program.desktop);
    });
    EXPECT_EQ(program.run("/s"), 1);
    // Expects exactly one element, so a missing box and a second box fail as surely as a hidden
    // cursor.
    EXPECT_EQ(count_while_shown, std::vector<int>{0});
    EXPECT_EQ(program.desktop.cursor_show_count(), 0);
  }
}

// A box while the saver goes on: the cursor is shown for it and hidden again after it.
TEST(Cursor, the_takeover_shows_the_cursor_for_a_box_and_hides_it_again_after) {
  // Each object is built on the one before it and they are destroyed in reverse, so the desktop
  // outlives the application and the application outlives the takeover.
  sim::Desktop desktop;
  ui::Application application(desktop);
  saver::ScreenTakeover takeover(application);
  takeover.take_over(saver::SaverSwitch::keeps_taskbar);
  std::vector<int> count_while_shown;
  desktop.on_message_box = [&](const sim::MessageBoxRecord&) {
    count_while_shown.push_back(desktop.cursor_show_count());
  };
  application.show_message("one");
  EXPECT_EQ(desktop.cursor_show_count(), -1);
  application.show_exception(std::runtime_error("two"));
  EXPECT_EQ(desktop.cursor_show_count(), -1);
  takeover.give_back(true);
  EXPECT_EQ(desktop.cursor_show_count(), 0);
  // After give_back the takeover must leave the count alone: a further increment for this box
  // would record 1 instead of 0.
  application.show_message("three");
  EXPECT_EQ(count_while_shown, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(desktop.cursor_show_count(), 0);
}

// --- Escaped errors -----------------------------------------------------------------------------

TEST(EscapedErrors, an_error_escaping_start_up_is_shown_and_ends_the_program_before_the_loop) {
  SaverRun program;
  EXPECT_EQ(program.run("/p notanumber"), 1);
  ASSERT_EQ(program.desktop.message_boxes().size(), 1u);
  EXPECT_EQ(program.desktop.message_boxes()[0].kind, ui::SystemServices::BoxKind::error);
  EXPECT_EQ(program.desktop.message_boxes()[0].caption, "Zavirok");
  EXPECT_FALSE(program.loop_ran());
  EXPECT_EQ(program.desktop_calls(), kOnlyTaskbarShown);
}

}  // namespace
