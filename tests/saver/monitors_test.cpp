// The saver on a desktop of several monitors: every monitor but the primary covered in black for
// the whole run, input there ending the saver by the form's rules, the covers following the
// display, and nothing of this in the dialog or the preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/saver_run.h"

namespace ui {

void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

}  // namespace ui

namespace {

using testing_support::SaverRun;

// The simulated desktop starts at 1024 x 768 and the saver switches it to 800 x 600: the primary
// takes the new size, the other monitors keep their places and sizes.
constexpr ui::Rect kPrimaryBefore{0, 0, 1024, 768};
constexpr ui::Rect kPrimaryAfter{0, 0, 800, 600};
constexpr ui::Rect kRightOfPrimary{1024, 0, 1824, 600};

ui::Monitor primary(ui::Rect bounds = kPrimaryBefore) { return {bounds, true}; }
ui::Monitor other(ui::Rect bounds) { return {bounds, false}; }

// The program's windows besides the form, oldest first: the covers.
std::vector<sim::Window> covers_of(const sim::Desktop& desktop) {
  std::vector<sim::Window> covers;
  const std::vector<ui::WindowHandle> own = desktop.own_windows();
  for (std::size_t i = 1; i < own.size(); ++i) covers.push_back(*desktop.window(own[i]));
  return covers;
}

std::vector<ui::Rect> frames_of(const std::vector<sim::Window>& windows) {
  std::vector<ui::Rect> frames;
  for (const sim::Window& window : windows) frames.push_back(window.frame);
  return frames;
}

// Whether the window is shown, borderless, on top and painted black all over.
testing::AssertionResult is_black_cover(const sim::Window& window) {
  if (!window.visible) return testing::AssertionFailure() << "the cover is hidden";
  if (window.style.border != ui::BorderStyle::none) return testing::AssertionFailure() << "the cover has a border";
  if (!window.style.topmost) return testing::AssertionFailure() << "the cover is not on top";
  if (window.paint_count == 0) return testing::AssertionFailure() << "the cover was never painted";
  for (std::size_t i = 0; i < window.pixels.size(); ++i) {
    if (window.pixels[i] != ui::kBlack) return testing::AssertionFailure() << "pixel " << i << " is not black";
  }
  return testing::AssertionSuccess();
}

// The windows the program made itself (not the child controls of the dialog), in order.
std::vector<std::string> top_level_creations(const sim::Journal& journal) {
  static const std::regex kTopLevel(R"(CreateWindowExA\("TZavirokForm"\) = (0x[0-9A-F]+|NULL))");
  std::vector<std::string> made;
  for (const std::string& entry : journal.calls({"CreateWindowExA"})) {
    if (std::regex_match(entry, kTopLevel)) made.push_back(entry);
  }
  return made;
}

// --- Where the covers lie ------------------------------------------------------------------------

struct LayoutCase {
  const char* name;
  std::vector<ui::Monitor> monitors;  // before the mode switch, in the system's order
  std::vector<ui::Rect> covered;      // the covers while the saver runs, in that order
};

void PrintTo(const LayoutCase& layout_case, std::ostream* out) { *out << layout_case.name; }

class CoveredMonitors : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CoveredMonitors, every_monitor_but_the_primary_is_covered_black_and_the_form_keeps_the_primary) {
  SaverRun program;
  program.desktop.set_monitors(GetParam().monitors);
  std::vector<sim::Window> covers;
  std::optional<sim::Window> form;
  program.desktop.at(1000, [&] {
    covers = covers_of(program.desktop);
    form = *program.desktop.window(program.desktop.own_windows().front());
  });
  program.key_at(1100);
  EXPECT_EQ(program.run("/s"), 0);

  EXPECT_EQ(frames_of(covers), GetParam().covered);
  for (const sim::Window& cover : covers) {
    EXPECT_TRUE(is_black_cover(cover));
    EXPECT_EQ(cover.paint_count, 1) << "a cover is painted once, not at each tick";
  }
  ASSERT_TRUE(form);
  EXPECT_EQ(form->frame, kPrimaryAfter);
  // The ticks draw on the form alone.
  const std::string form_blit = "BitBlt(" + sim::hex(form->handle) + ", 140, 120, 550, 340, SRCCOPY)";
  for (const std::string& entry : program.desktop.journal().calls({"BitBlt", "GetDC"})) {
    if (entry.rfind("BitBlt", 0) == 0) {
      EXPECT_EQ(entry, form_blit);
    } else {
      EXPECT_EQ(entry, "GetDC(" + sim::hex(form->handle) + ")");
    }
  }
  EXPECT_TRUE(program.desktop.message_boxes().empty());
  EXPECT_TRUE(program.desktop.own_windows().empty()) << "a window was left after the run";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CoveredMonitors,
    ::testing::Values(
        LayoutCase{"one_right_of_the_primary", {primary(), other(kRightOfPrimary)}, {kRightOfPrimary}},
        LayoutCase{"one_left_of_the_primary_at_negative_x",
                   {primary(), other({-1280, -200, 0, 824})},
                   {{-1280, -200, 0, 824}}},
        LayoutCase{"one_above_the_primary_at_negative_y", {other({0, -768, 1024, 0}), primary()}, {{0, -768, 1024, 0}}},
        LayoutCase{"two_others_with_the_primary_listed_between_them",
                   {other({-800, -100, 0, 500}), primary(), other({1024, 0, 2048, 768})},
                   {{-800, -100, 0, 500}, {1024, 0, 2048, 768}}},
        LayoutCase{"the_primary_alone", {primary()}, {}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The calls of a run that make, show and remove top-level windows and touch the desktop, with the
// handles of the program's windows and the taskbar given as names.
std::vector<std::string> window_and_desktop_calls(const SaverRun& program) {
  const sim::Journal& journal = program.desktop.journal();
  std::map<std::string, std::string> names{{program.taskbar_handle(), "taskbar"}};
  for (const std::string& made : top_level_creations(journal)) {
    const std::string handle = made.substr(made.rfind(' ') + 1);
    names.emplace(handle, names.size() == 1 ? "form" : "cover " + std::to_string(names.size() - 1));
  }
  static const std::regex kHandle(R"(0x[0-9A-F]+\b)");
  static const std::regex kOfChildControl(R"(CreateWindowExA\(".*, parent .*|(ShowWindow|DestroyWindow)\(0x.*)");
  std::vector<std::string> calls;
  for (const std::string& entry :
       journal.calls({"CreateWindowExA", "ShowWindow", "ShowWindowAsync", "DestroyWindow", "ChangeDisplaySettingsA",
                      "EnumDisplayMonitors", "ShowCursor", "FindWindowA"})) {
    std::string named;
    auto from = entry.cbegin();
    for (std::sregex_iterator it(entry.begin(), entry.end(), kHandle), end; it != end; ++it) {
      named.append(from, entry.cbegin() + it->position());
      const auto found = names.find(it->str());
      named += found != names.end() ? found->second : it->str();
      from = entry.cbegin() + it->position() + it->length();
    }
    named.append(from, entry.cend());
    // What is left unnamed belongs to one of the dialog's child controls.
    if (!std::regex_match(named, kOfChildControl)) calls.push_back(named);
  }
  return calls;
}

TEST(Covers, are_made_right_after_the_mode_switch_and_go_before_the_display_is_restored) {
  const std::vector<std::string> start = {
      "CreateWindowExA(\"TZavirokForm\") = form",
      "ChangeDisplaySettingsA({156, 0x1C0000, 24, 800, 600}, 6) = 0",
      "ChangeDisplaySettingsA({156, 0x1C0000, 24, 800, 600}, 4) = 0",
      "EnumDisplayMonitors(NULL, NULL) = TRUE: {0, 0, 800, 600, primary}, {1024, 0, 1824, 600}, "
      "{-640, 0, 0, 480}",
      "CreateWindowExA(\"TZavirokForm\") = cover 1",
      "ShowWindow(cover 1, SW_SHOWNORMAL)",
      "CreateWindowExA(\"TZavirokForm\") = cover 2",
      "ShowWindow(cover 2, SW_SHOWNORMAL)",
      "ShowCursor(FALSE) = -1",
  };
  const std::vector<std::string> taskbar_hidden = {"FindWindowA(\"Shell_TrayWnd\", NULL) = taskbar",
                                                   "ShowWindowAsync(taskbar, 0)"};
  const std::vector<std::string> end = {
      "ShowWindow(form, SW_SHOWMAXIMIZED)",
      "ShowWindow(form, SW_HIDE)",
      "ShowCursor(TRUE) = 0",
      "DestroyWindow(cover 1)",
      "DestroyWindow(cover 2)",
      "ChangeDisplaySettingsA(NULL, 0) = 0",
      "FindWindowA(\"Shell_TrayWnd\", NULL) = taskbar",
      "ShowWindowAsync(taskbar, 1)",
      "DestroyWindow(form)",
  };
  for (const char* arguments : {"/s", "/p"}) {
    SCOPED_TRACE(arguments);
    SaverRun program;
    program.desktop.set_monitors({primary(), other(kRightOfPrimary), other({-640, 0, 0, 480})});
    program.key_at(200);
    EXPECT_EQ(program.run(arguments), 0);
    std::vector<std::string> expected = start;
    if (std::string(arguments) == "/s") expected.insert(expected.end(), taskbar_hidden.begin(), taskbar_hidden.end());
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(window_and_desktop_calls(program), expected);
  }
}

// The form and the covers are each made in the style and place they keep: none of them is restyled,
// retitled or moved before it shows.
TEST(Covers, each_window_of_the_saver_is_made_as_it_shows_with_no_change_before) {
  for (const char* arguments : {"/s", "/p"}) {
    SCOPED_TRACE(arguments);
    SaverRun program;
    program.desktop.set_monitors({primary(), other(kRightOfPrimary), other({-640, 0, 0, 480})});
    program.key_at(200);
    ASSERT_EQ(program.run(arguments), 0);
    const sim::Journal& journal = program.desktop.journal();
    const std::vector<std::string> made = top_level_creations(journal);
    ASSERT_EQ(made.size(), 3u);
    for (const std::string& creation : made) {
      const std::string handle = creation.substr(creation.rfind(' ') + 1);
      const auto& entries = journal.entries();
      auto entry = std::find(entries.begin(), entries.end(), creation);
      ASSERT_NE(entry, entries.end());
      for (++entry; entry != entries.end() && entry->rfind("ShowWindow(" + handle + ", ", 0) != 0; ++entry) {
        for (const char* change : {"SetWindowLongPtrA(", "SetWindowPos(", "SetWindowTextA("}) {
          EXPECT_NE(entry->rfind(change + handle + ",", 0), 0u) << *entry;
        }
      }
      ASSERT_NE(entry, entries.end()) << handle << " never shows";
    }
  }
}

// --- Input on a cover --------------------------------------------------------------------------

TEST(CoverInput, a_key_or_any_mouse_button_on_a_cover_ends_the_saver_at_once) {
  const struct {
    const char* what;
    std::function<void(sim::Desktop&, ui::WindowHandle cover)> input;
  } cases[] = {
      {"a key while the cover has the focus",
       [](sim::Desktop& desktop, ui::WindowHandle cover) {
         desktop.activate_window(cover);
         desktop.key_down(ui::kVkEscape);
       }},
      {"the left button",
       [](sim::Desktop& desktop, ui::WindowHandle) {
         desktop.click({1300, 200});
       }},
      {"the right button",
       [](sim::Desktop& desktop, ui::WindowHandle) {
         desktop.click({1300, 200}, ui::MouseButton::right);
       }},
      {"the middle button",
       [](sim::Desktop& desktop, ui::WindowHandle) {
         desktop.click({1300, 200}, ui::MouseButton::middle);
       }},
      {"a side button",
       [](sim::Desktop& desktop, ui::WindowHandle) {
         desktop.click({1300, 200}, ui::MouseButton::extra);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SaverRun program;
    program.desktop.set_monitors({primary(), other(kRightOfPrimary)});
    program.desktop.at(300, [&] {
      const std::vector<sim::Window> covers = covers_of(program.desktop);
      ASSERT_EQ(covers.size(), 1u);
      c.input(program.desktop, covers.front().handle);
    });
    program.key_at(5000);
    EXPECT_EQ(program.run("/s"), 0);
    EXPECT_EQ(program.quit_time(), 300u);
  }
}

// On a screen already 800 pixels wide the mode stays, and so do the monitors as given.
constexpr ui::Rect kPrimary800{0, 0, 800, 600};

struct MoveCase {
  const char* name;
  std::vector<ui::Monitor> monitors;
  std::vector<ui::Point> moves;  // one every 100 ms from 100 ms on
  int ending_move;               // the move that ends the saver, counted from 1; 0 for none
};

void PrintTo(const MoveCase& move_case, std::ostream* out) { *out << move_case.name; }

class CoverMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CoverMoves, count_by_screen_positions_across_the_monitors) {
  SaverRun program;
  program.desktop.set_display({800, 600, 24}, {{800, 600, 24}});
  program.desktop.set_monitors(GetParam().monitors);
  std::uint64_t time = 0;
  for (const ui::Point at : GetParam().moves) program.move_at(time += 100, at.x, at.y);
  program.key_at(time + 1000);
  EXPECT_EQ(program.run("/s"), 0);
  const std::uint64_t ending = GetParam().ending_move;
  EXPECT_EQ(program.quit_time(), ending == 0 ? time + 1000 : 100 * ending);
}

const std::vector<ui::Monitor> kRightAt800 = {primary(kPrimary800), other({800, 0, 1600, 600})};
const std::vector<ui::Monitor> kLeftAndAbove = {other({-800, 0, 0, 600}), primary(kPrimary800),
                                                other({0, -600, 800, 0})};

INSTANTIATE_TEST_SUITE_P(
    Paths, CoverMoves,
    ::testing::Values(
        MoveCase{"six_counted_moves_on_the_second_monitor_leave_it_running_and_the_seventh_ends_it",
                 kRightAt800,
                 {{1000, 300}, {1010, 300}, {1020, 300}, {1030, 300}, {1040, 300}, {1050, 300}, {1060, 300}},
                 7},
        MoveCase{"moves_on_a_cover_within_three_pixels_of_the_last_counted_one_never_count",
                 kRightAt800,
                 {{1000, 300}, {1003, 303}, {997, 297}, {1000, 303}, {1003, 300}, {998, 299}, {1001, 302}, {1000, 300}},
                 0},
        // On the cover the pointer is at (500, 300) of the cover's own client area, where the last
        // counted move on the form was: only screen positions tell the two apart.
        MoveCase{"a_move_from_the_primary_to_the_second_monitor_counts_once",
                 kRightAt800,
                 {{500, 300}, {1300, 300}, {1310, 300}, {1320, 300}, {1330, 300}, {1340, 300}, {1350, 300}},
                 7},
        MoveCase{"moves_over_the_border_within_three_pixels_never_count",
                 kRightAt800,
                 {{797, 300}, {800, 300}, {797, 300}, {800, 303}, {797, 300}, {800, 297}, {797, 300}, {800, 300}},
                 0},
        MoveCase{"monitors_left_of_and_above_the_primary_count_by_screen_positions_too",
                 kLeftAndAbove,
                 {{-100, 300},
                  {-110, 300},
                  {300, -100},
                  {300, -110},
                  {2, 10},
                  {-1, 10},
                  {2, 13},
                  {-1, 7},
                  {10, -5},
                  {10, -15}},
                 10}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// --- The display changes while the saver runs ----------------------------------------------------

struct ChangeCase {
  const char* name;
  std::vector<ui::Monitor> before;  // before the mode switch
  std::vector<ui::Monitor> after;   // as the user leaves them during the run
  std::vector<ui::Rect> covered;    // the covers then
  std::size_t windows_made;         // the form and every cover ever made
};

void PrintTo(const ChangeCase& change_case, std::ostream* out) { *out << change_case.name; }

class DisplayChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(DisplayChange, the_covers_follow_the_monitors_and_input_on_them_still_ends_the_saver) {
  SaverRun program;
  program.desktop.set_monitors(GetParam().before);
  program.desktop.at(300, [&] { program.desktop.change_monitors(GetParam().after); });
  std::vector<sim::Window> covers;
  program.desktop.at(500, [&] { covers = covers_of(program.desktop); });
  const std::vector<ui::Rect>& covered = GetParam().covered;
  // A click in the middle of the first cover, else a key.
  if (covered.empty()) {
    program.key_at(600);
  } else {
    program.click_at(600, (covered[0].left + covered[0].right) / 2, (covered[0].top + covered[0].bottom) / 2);
  }
  EXPECT_EQ(program.run("/s"), 0);
  EXPECT_EQ(program.quit_time(), 600u);
  EXPECT_EQ(frames_of(covers), covered);
  for (const sim::Window& cover : covers) EXPECT_TRUE(is_black_cover(cover));
  EXPECT_EQ(top_level_creations(program.desktop.journal()).size(), GetParam().windows_made);
  EXPECT_EQ(program.desktop.journal().count("EnumDisplayMonitors"), 2u);
  EXPECT_TRUE(program.desktop.own_windows().empty()) << "a window was left after the run";
}

INSTANTIATE_TEST_SUITE_P(Changes, DisplayChange,
                         ::testing::Values(ChangeCase{"a_monitor_added_gets_a_cover",
                                                      {primary()},
                                                      {primary(kPrimaryAfter), other({800, 0, 1824, 768})},
                                                      {{800, 0, 1824, 768}},
                                                      2},
                                           ChangeCase{"a_monitor_removed_takes_its_cover_away",
                                                      {primary(), other(kRightOfPrimary)},
                                                      {primary(kPrimaryAfter)},
                                                      {},
                                                      2},
                                           ChangeCase{"a_monitor_moved_and_resized_has_its_cover_follow",
                                                      {primary(), other(kRightOfPrimary)},
                                                      {primary(kPrimaryAfter), other({-1280, -100, 0, 924})},
                                                      {{-1280, -100, 0, 924}},
                                                      2},
                                           ChangeCase{"one_of_two_others_removed",
                                                      {other({-640, 0, 0, 480}), primary(), other(kRightOfPrimary)},
                                                      {primary(kPrimaryAfter), other(kRightOfPrimary)},
                                                      {kRightOfPrimary},
                                                      3}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The system reports the saver's own mode switch and its restore as display changes too; the
// covers are placed once, after the switch, and nothing is placed after the restore.
TEST(DisplayChange, the_saver_s_own_switch_and_restore_place_no_covers) {
  SaverRun program;
  program.desktop.set_monitors({primary(), other(kRightOfPrimary)});
  program.key_at(200);
  EXPECT_EQ(program.run("/s"), 0);
  EXPECT_EQ(program.desktop.journal().count("EnumDisplayMonitors"), 1u);
  EXPECT_EQ(top_level_creations(program.desktop.journal()).size(), 2u);
  const std::vector<std::string> entries = program.desktop.journal().entries();
  const auto restore = std::find(entries.begin(), entries.end(), "ChangeDisplaySettingsA(NULL, 0) = 0");
  ASSERT_NE(restore, entries.end());
  EXPECT_EQ(std::count_if(restore, entries.end(),
                          [](const std::string& entry) { return entry.rfind("CreateWindowExA", 0) == 0; }),
            0);
}

// --- The dialog and the preview ------------------------------------------------------------------

TEST(OtherModes, the_dialog_and_the_preview_cover_nothing_and_ignore_display_changes) {
  for (const char* arguments : {"/c", "", "/p host", "/c host"}) {
    SCOPED_TRACE(arguments);
    SaverRun program;
    program.desktop.set_monitors({primary(), other(kRightOfPrimary)});
    const ui::WindowHandle host = program.desktop.add_foreign_window("PreviewHost", {200, 300, 352, 412}, true);
    std::string line = arguments;
    if (const auto at = line.find("host"); at != std::string::npos) line.replace(at, 4, std::to_string(host));
    program.desktop.at(200, [&] { program.desktop.change_monitors({primary(), other({-800, 0, 0, 600})}); });
    // The preview ends when its host goes, the dialog when the user closes it.
    if (line == arguments) {
      program.close_at(400);
    } else {
      program.desktop.at(400, [&] { program.desktop.destroy_foreign_window(host); });
    }
    EXPECT_EQ(program.run(line), 0);
    EXPECT_EQ(top_level_creations(program.desktop.journal()).size(), 1u);
    EXPECT_EQ(program.desktop.journal().count("EnumDisplayMonitors"), 0u);
  }
}

// --- Faults --------------------------------------------------------------------------------------

// The journal of a run with the one query of the monitors left out.
std::vector<std::string> without_monitor_query(std::vector<std::string> entries) {
  std::erase_if(entries, [](const std::string& entry) { return entry.rfind("EnumDisplayMonitors", 0) == 0; });
  return entries;
}

// On one monitor every run mode makes the calls it made before there were covers, and the saver
// modes one query of the monitors more; a run whose query fails makes the same calls.
TEST(OneMonitor, every_run_mode_adds_only_the_monitor_query_and_a_failing_query_changes_nothing_else) {
  for (const char* arguments : {"/s", "/p", "/c", "", "/p 1234", "/x", "s"}) {
    SCOPED_TRACE(arguments);
    std::vector<std::string> journals[2];
    for (bool query_fails : {false, true}) {
      SaverRun program;
      if (query_fails) program.desktop.fail_monitor_queries();
      program.key_at(300);
      program.close_at(300);
      EXPECT_EQ(program.run(arguments), 0);
      EXPECT_TRUE(program.desktop.message_boxes().empty());
      EXPECT_EQ(top_level_creations(program.desktop.journal()).size(), 1u);
      const std::string mode = arguments;
      const bool saver = mode == "/s" || mode == "/p";
      EXPECT_EQ(program.desktop.journal().count("EnumDisplayMonitors"), saver ? 1u : 0u);
      if (saver) {
        EXPECT_EQ(program.desktop.journal().calls({"EnumDisplayMonitors"}).front(),
                  query_fails ? "EnumDisplayMonitors(NULL, NULL) = FALSE"
                              : "EnumDisplayMonitors(NULL, NULL) = TRUE: {0, 0, 800, 600, primary}");
      }
      journals[query_fails ? 1 : 0] = without_monitor_query(program.desktop.journal().entries());
    }
    EXPECT_EQ(journals[0], journals[1]);
  }
}

TEST(Faults, monitors_the_system_cannot_list_leave_the_saver_on_the_primary_alone_without_a_message) {
  SaverRun program;
  program.desktop.set_monitors({primary(), other(kRightOfPrimary)});
  program.desktop.fail_monitor_queries();
  std::size_t windows = 0;
  program.desktop.at(300, [&] { windows = program.desktop.own_windows().size(); });
  program.key_at(400);
  EXPECT_EQ(program.run("/s"), 0);
  EXPECT_EQ(program.quit_time(), 400u);
  EXPECT_EQ(windows, 1u);
  EXPECT_TRUE(program.desktop.message_boxes().empty());
}

TEST(Faults, a_cover_that_cannot_be_made_is_left_out_and_the_others_cover_their_monitors) {
  SaverRun program;
  program.desktop.set_monitors({primary(), other({-640, 0, 0, 480}), other(kRightOfPrimary)});
  program.desktop.fail_window_creation(2);  // the form is the first, the cover of the left monitor the second
  std::vector<sim::Window> covers;
  program.desktop.at(300, [&] { covers = covers_of(program.desktop); });
  program.click_at(400, 1300, 200);
  EXPECT_EQ(program.run("/s"), 0);
  EXPECT_EQ(program.quit_time(), 400u);
  EXPECT_EQ(frames_of(covers), std::vector<ui::Rect>{kRightOfPrimary});
  for (const sim::Window& cover : covers) EXPECT_TRUE(is_black_cover(cover));
  EXPECT_TRUE(program.desktop.message_boxes().empty());
  EXPECT_EQ(top_level_creations(program.desktop.journal()).size(), 3u);
}

// A list the system cannot give says nothing of where the monitors went: the covers stay.
TEST(Faults, a_failing_query_after_a_display_change_leaves_the_covers_where_they_are) {
  SaverRun program;
  program.desktop.set_monitors({primary(), other(kRightOfPrimary)});
  program.desktop.at(300, [&] {
    program.desktop.fail_monitor_queries();
    program.desktop.change_monitors({primary(kPrimaryAfter)});
  });
  std::vector<sim::Window> covers;
  program.desktop.at(500, [&] { covers = covers_of(program.desktop); });
  program.key_at(600);
  EXPECT_EQ(program.run("/s"), 0);
  EXPECT_EQ(frames_of(covers), std::vector<ui::Rect>{kRightOfPrimary});
  EXPECT_EQ(program.desktop.journal().count("EnumDisplayMonitors"), 2u);
  EXPECT_TRUE(program.desktop.message_boxes().empty());
}

}  // namespace
