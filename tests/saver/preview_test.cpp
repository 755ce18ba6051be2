// The preview, the whole program on the simulated desktop: Zavirok.scr /p <handle> drawing into a
// host window that another program owns, the size of the display-settings page's preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "render/preview.h"
#include "support/saver_run.h"
#include "support/test_names.h"
#include "ui/bitmap.h"

namespace {

using testing_support::SaverRun;

// The program blits 550 x 340 pixels at the origin of this smaller area, so the part of the frame
// that can show in the host is its top-left 152 x 112.
constexpr int kHostWidth = 152;
constexpr int kHostHeight = 112;
constexpr const char* kSettingsKey = "HKEY_CURRENT_USER\\Zavirok";

// Formats a handle as the journal writes it, with a 0x prefix and upper-case digits. The tests
// match journal entries as text, so a change of format here would make those matches fail. 32
// characters are ample: a 64-bit handle takes 2 + 16 digits and the terminator.
std::string hex(ui::WindowHandle handle) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(handle));
  return text;
}

// The renderer's preview frames as the loop goes through them, from the state the loop starts in:
// start-up's black frame and full-screen tables, then the preview's set-up.
class ExpectedPreview {
 public:
  explicit ExpectedPreview(render::FlagStyle style) : style_(style) {
    // These three calls keep the program's own order, because set_up_preview works on a frame and
    // tables that are already filled. Whatever it leaves untouched carries over into the expected
    // pictures.
    state_.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
    render::initialise_frame_bitmap(frame_);
    render::set_up_preview(frame_, state_);
  }

  // The top-left 152 x 112 pixels of the frame after `count` rasterisations, as window colours.
  // Each call's count is at least the one before.
  std::vector<ui::Color> host_area_after(int count) {
    // The frame and the wave state advance in place and cannot go back, so the object remembers
    // how far it is. After a call with 3, a call with 5 rasterises twice more, and a call with 2
    // would still return the picture for 3.
    for (; rasterisations_ < count; ++rasterisations_) render::rasterise_preview_frame(frame_, state_, style_);
    std::vector<ui::Color> area;
    for (int y = 0; y < kHostHeight; ++y) {
      const std::uint8_t* row = frame_.scan_line(y);
      // A pixel takes three bytes in the order blue, green, red, hence the reversed indices. For x
      // = 10 the bytes are 30 to 32 and red is byte 32.
      for (int x = 0; x < kHostWidth; ++x) area.push_back(ui::rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    return area;
  }

 private:
  render::FlagStyle style_;
  render::WaveState state_;
  ui::Bitmap frame_;
  int rasterisations_ = 0;
};

// A program started with /p and the handle of a host window of 152 x 112 client pixels.
class Preview : public ::testing::Test {
 protected:
  // The host is created on the program's desktop, so `program` must be constructed before `host`;
  // the declaration order of the members ensures that. A derived fixture passes false to start
  // with a hidden host.
  explicit Preview(bool host_visible = true)
      : host(program.desktop.add_foreign_window("PreviewHost", {200, 300, 200 + kHostWidth, 300 + kHostHeight},
                                                host_visible)) {
    // Bounds a run whose loop fails to notice that the host has gone, which would otherwise keep
    // the test from finishing.
    program.desktop.set_time_limit(60 * 1000);
    // The host's own picture, white, so that what the preview draws shows, black included.
    {
      // The inner block destroys the surface before the journal is cleared, so nothing that
      // painting the host records, its release included, is left among the program's calls.
      const std::unique_ptr<ui::Surface> surface = program.desktop.system().window_dc(host);
      surface->fill_rect({0, 0, kHostWidth, kHostHeight}, ui::rgb(255, 255, 255));
    }
    // Tests look for the first GetDC of the host or expect no GetDC at all, so the journal must
    // start empty after the fixture's own drawing.
    program.desktop.journal().clear();
    // The hook sees a call's entry before the call's effect on the pixels: at a blit the host
    // still shows the previous pass. `on_pass` runs before `on_entry` for the same entry, and
    // `passes` already includes the current blit, so the first pass is number 1.
    program.desktop.on_call = [this](const std::string& entry) {
      if (entry == blit_entry()) {
        ++passes;
        // Both hooks are optional, and calling an empty std::function would throw.
        if (on_pass) on_pass(passes);
      }
      if (on_entry) on_entry(entry);
    };
  }

  // The whole call is spelled out, so a blit with another target, origin, size or raster operation
  // is not counted as a pass.
  std::string blit_entry() const { return "BitBlt(" + hex(host) + ", 0, 0, 550, 340, SRCCOPY)"; }
  // The command line carries the handle in decimal, while the journal shows the same handle in
  // hexadecimal.
  std::string arguments(const char* mode = "/p") const { return std::string(mode) + " " + std::to_string(host); }

  // The host is hidden during the pass with this number, so that pass is the last one.
  void hide_host_in_pass(int last_pass) {
    // Hiding the host at the blit does not cancel that blit. The pass finishes, and the next
    // visibility test ends the loop. With 3, the host is left showing the third pass, which is the
    // frame after 2 rasterisations. This occupies `on_pass`, so a test that needs its own pass
    // hook must hide the host itself.
    on_pass = [this, last_pass](int pass) {
      if (pass == last_pass) program.desktop.set_foreign_visible(host, false);
    };
  }

  // Reads row by row, in the same order as host_area_after, so index y * 152 + x means the same
  // pixel in both vectors.
  std::vector<ui::Color> host_pixels() const {
    std::vector<ui::Color> pixels;
    const sim::Window* window = program.desktop.window(host);
    for (int y = 0; y < kHostHeight; ++y) {
      for (int x = 0; x < kHostWidth; ++x) pixels.push_back(window->pixel({x, y}));
    }
    return pixels;
  }

  // The journal's entries from the first one that starts with `prefix` on (all when none does).
  std::vector<std::string> entries_from(const std::string& prefix) const {
    // rfind with position 0 can match only at the start of the entry, which makes it a prefix
    // test.
    const std::vector<std::string>& all = program.desktop.journal().entries();
    auto it = all.begin();
    while (it != all.end() && it->rfind(prefix, 0) != 0) ++it;
    return {it == all.end() ? all.begin() : it, all.end()};
  }

  // Writes the value that the program reads as its style. Called before the run it sets what
  // start-up finds; called from a hook it changes the value while the program is running.
  void store_style(const std::string& name) {
    program.desktop.sim_registry().set_string(kSettingsKey, "Zavirok_tip", name);
  }

  // Must stay declared before `host`, whose initialiser uses the desktop inside it.
  SaverRun program;
  ui::WindowHandle host;
  // Counts the blits into the host since the fixture was set up.
  int passes = 0;
  // Called at the blit of a pass with that pass's number, counted from 1.
  std::function<void(int pass)> on_pass;
  // Called for each journal entry made after the fixture is set up, blits included.
  std::function<void(const std::string& entry)> on_entry;
};

// Returns the index of the first unequal pixel, or -1 when the pictures are equal. If one is a
// prefix of the other, the result is the shorter length: sizes 3 and 5 with equal first pixels
// give 3.
int first_difference(const std::vector<ui::Color>& actual, const std::vector<ui::Color>& expected) {
  for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    if (actual[i] != expected[i]) return static_cast<int>(i);
  }
  return actual.size() == expected.size() ? -1 : static_cast<int>(std::min(actual.size(), expected.size()));
}

// --- What the host shows -------------------------------------------------------------------------

struct PassesCase {
  const char* stored_style;  // nullptr: nothing stored
  render::FlagStyle drawn;
  // Number of the pass in which the host is hidden, and so the number of blits expected.
  int passes;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The null check
// matters because streaming a null character pointer is undefined.
void PrintTo(const PassesCase& passes_case, std::ostream* out) {
  *out << (passes_case.stored_style == nullptr ? "nothing" : passes_case.stored_style) << " stored, "
       << passes_case.passes << " passes";
}

class PreviewPasses : public Preview, public ::testing::WithParamInterface<PassesCase> {};

// Pass n shows n - 1 rasterisations, since a pass blits the frame left by the pass before it.
// Pictures are compared inside the blit hook, one pass late, and the last one is compared after
// the run because no later blit follows it.
TEST_P(PreviewPasses, each_pass_shows_the_frame_the_renderer_gives_for_the_pass_before) {
  if (GetParam().stored_style != nullptr) store_style(GetParam().stored_style);
  ExpectedPreview expected(GetParam().drawn);
  std::vector<int> wrong_passes;
  // At the blit of pass k the host still shows pass k - 1, which showed k - 2 rasterisations.
  on_pass = [&](int pass) {
    // Pass 1 is skipped because the host is still white then. At the blit of pass 5 the host shows
    // pass 4, which is 3 rasterisations. The counts asked for run 0, 1, 2 and so on, which keeps
    // them in the rising order that host_area_after needs.
    if (pass >= 2 && first_difference(host_pixels(), expected.host_area_after(pass - 2)) != -1) {
      // Collects pass numbers instead of failing inside the hook, so one message lists the passes
      // that went wrong.
      wrong_passes.push_back(pass - 1);
    }
    if (pass == GetParam().passes) program.desktop.set_foreign_visible(host, false);
  };

  EXPECT_EQ(program.run(arguments()), 0);

  EXPECT_EQ(passes, GetParam().passes);
  EXPECT_EQ(wrong_passes, std::vector<int>{}) << "passes whose picture is not the renderer's";
  // The last pass has not been compared yet. For 45 passes it must show 44 rasterisations, again
  // no fewer than the count asked for before.
  const int difference = first_difference(host_pixels(), expected.host_area_after(GetParam().passes - 1));
  // Turns the index back into coordinates: 500 becomes x = 500 % 152 = 44 and y = 500 / 152 = 3.
  EXPECT_EQ(difference, -1) << "the last pass differs first at (" << difference % kHostWidth << ", "
                            << difference / kHostWidth << ")";
  EXPECT_EQ(program.desktop.message_boxes().size(), 0u);
}

// One pass covers the frame as set-up leaves it, two passes the first rasterised frame, and 45
// passes a longer run in which small errors in the advancing state can add up.
INSTANTIATE_TEST_SUITE_P(Styles, PreviewPasses,
                         ::testing::Values(PassesCase{"Red-Green", render::FlagStyle::red_green, 1},
                                           PassesCase{"Red-Green", render::FlagStyle::red_green, 2},
                                           PassesCase{"Red-Green", render::FlagStyle::red_green, 45},
                                           PassesCase{nullptr, render::FlagStyle::white_red_white, 1},
                                           PassesCase{nullptr, render::FlagStyle::white_red_white, 2},
                                           PassesCase{nullptr, render::FlagStyle::white_red_white, 45}),
                         [](const auto& test_case) {
                           const char* stored = test_case.param.stored_style;
                           // The same style occurs with several pass counts, so the count is part
                           // of the name; GoogleTest requires unique names within a suite.
                           return testing_support::name_from_text(stored != nullptr ? stored : "nothing stored") + "_" +
                                  std::to_string(test_case.param.passes) + "_passes";
                         });

struct StyleCase {
  const char* stored_style;
  render::FlagStyle drawn;
};

void PrintTo(const StyleCase& style_case, std::ostream* out) { *out << '"' << style_case.stored_style << '"'; }

class PreviewStyle : public Preview, public ::testing::WithParamInterface<StyleCase> {};

// The picture tells which style was chosen. Three passes are run so that the host ends with a
// rasterised frame, the one after 2 rasterisations.
TEST_P(PreviewStyle, only_the_stored_name_Red_Green_draws_Red_Green) {
  store_style(GetParam().stored_style);
  hide_host_in_pass(3);
  EXPECT_EQ(program.run(arguments()), 0);
  EXPECT_EQ(host_pixels(), ExpectedPreview(GetParam().drawn).host_area_after(2));
}

// The match is exact: a different case, a trailing space or a number instead of the name gives
// White-Red-White, as does an unknown name.
INSTANTIATE_TEST_SUITE_P(StoredNames, PreviewStyle,
                         ::testing::Values(StyleCase{"Red-Green", render::FlagStyle::red_green},
                                           StyleCase{"White-Red-White", render::FlagStyle::white_red_white},
                                           StyleCase{"", render::FlagStyle::white_red_white},
                                           StyleCase{"red-green", render::FlagStyle::white_red_white},
                                           StyleCase{"Red-Green ", render::FlagStyle::white_red_white},
                                           StyleCase{"1", render::FlagStyle::white_red_white},
                                           StyleCase{"2", render::FlagStyle::white_red_white},
                                           StyleCase{"Blue", render::FlagStyle::white_red_white}),
                         testing_support::name_by([](const StyleCase& c) { return c.stored_style; }));

// The style is read again after the host's device context is taken and before the first pass.
struct ReadAgainCase {
  const char* at_start_up;
  // Stored at the moment the program takes the host's device context, so it is what the set-up's
  // own read finds.
  const char* in_set_up;
  render::FlagStyle drawn;
};

void PrintTo(const ReadAgainCase& read_case, std::ostream* out) {
  *out << '"' << read_case.at_start_up << "\" then \"" << read_case.in_set_up << '"';
}

// Covers the second read of the style, which can switch the preview to Red-Green but cannot switch
// it away from it.
class PreviewStyleReadAgain : public Preview, public ::testing::WithParamInterface<ReadAgainCase> {};

TEST_P(PreviewStyleReadAgain, the_set_up_reads_the_stored_style_again_and_only_Red_Green_changes_it) {
  store_style(GetParam().at_start_up);
  on_entry = [&](const std::string& entry) {
    // The GetDC call marks the border between start-up's read and the set-up's read. Changing the
    // value here gives the two reads different answers without touching the first.
    if (entry == "GetDC(" + hex(host) + ")") store_style(GetParam().in_set_up);
  };
  hide_host_in_pass(3);
  EXPECT_EQ(program.run(arguments()), 0);
  EXPECT_EQ(host_pixels(), ExpectedPreview(GetParam().drawn).host_area_after(2));

  std::vector<std::string> reads_in_set_up;
  // Looks at the stretch from the host's GetDC to the first blit, so start-up's earlier reads of
  // the registry are not counted.
  for (const std::string& entry : entries_from("GetDC(" + hex(host) + ")")) {
    if (entry == blit_entry()) break;
    if (entry.rfind("RegQueryValueExA(", 0) == 0) reads_in_set_up.push_back(entry);
  }
  // Stops the test here if the count is wrong, because the next check uses element 0.
  ASSERT_EQ(reads_in_set_up.size(), 1u);
  // The read must have succeeded, status 0, and returned the value stored by the hook, which shows
  // that the program did not reuse the one from start-up.
  EXPECT_NE(reads_in_set_up[0].find("\"Zavirok_tip\") = 0 REG_SZ \"" + std::string(GetParam().in_set_up)),
            std::string::npos)
      << reads_in_set_up[0];
}

INSTANTIATE_TEST_SUITE_P(Changes, PreviewStyleReadAgain,
                         ::testing::Values(ReadAgainCase{"White-Red-White", "Red-Green", render::FlagStyle::red_green},
                                           // Any other name leaves the style that start-up loaded.
                                           ReadAgainCase{"Red-Green", "White-Red-White", render::FlagStyle::red_green},
                                           ReadAgainCase{"White-Red-White", "Blue",
                                                         render::FlagStyle::white_red_white}),
                         testing_support::name_by([](const ReadAgainCase& c) {
                           return std::string(c.at_start_up) + " then " + c.in_set_up;
                         }));

// --- The loop in the journal -----------------------------------------------------------------------

TEST_F(Preview, each_pass_tests_the_host_blits_once_and_sleeps_20_ms_and_the_end_releases_the_dc) {
  // Four passes make a sequence of 15 entries: one GetDC, four times test, blit and pause, then
  // the failed test and the release.
  hide_host_in_pass(4);
  EXPECT_EQ(program.run(arguments()), 0);

  const std::string visible = "IsWindowVisible(" + hex(host) + ") = TRUE";
  const std::string hidden = "IsWindowVisible(" + hex(host) + ") = FALSE";
  std::vector<std::string> loop;
  for (const std::string& entry : entries_from("GetDC(" + hex(host) + ")")) {
    // The visibility test is matched for the host alone, because the program's own forms may be
    // tested too. The other names are matched with any arguments, so a stray blit, pause or device
    // context inside this stretch breaks the comparison. The explicit std::string conversions give
    // the braced list a single element type.
    for (const std::string& function : {"IsWindowVisible(" + hex(host) + ")", std::string("BitBlt("),
                                        std::string("Sleep("), std::string("ReleaseDC("), std::string("GetDC(")}) {
      if (entry.rfind(function, 0) == 0) loop.push_back(entry);
    }
  }
  std::vector<std::string> expected = {"GetDC(" + hex(host) + ")"};
  for (int pass = 0; pass < 4; ++pass) {
    expected.insert(expected.end(), {visible, blit_entry(), "Sleep(20)"});
  }
  // The end costs no further blit or pause: the false test is followed directly by the release.
  expected.insert(expected.end(), {hidden, "ReleaseDC(" + hex(host) + ")"});
  EXPECT_EQ(loop, expected);
}

TEST_F(Preview, passes_are_20_ms_of_virtual_time_apart) {
  std::vector<std::uint64_t> times;
  on_pass = [&](int pass) {
    // Taken at the blit, so a difference between two entries covers the whole of one pass, its
    // pause included.
    times.push_back(program.desktop.now());
    if (pass == 10) program.desktop.set_foreign_visible(host, false);
  };
  EXPECT_EQ(program.run(arguments()), 0);
  ASSERT_EQ(times.size(), 10u);
  // Ten blits give nine gaps. times[0] belongs to pass 1, so the gap at index i ends at pass i +
  // 1.
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 20u) << "pass " << i + 1;
}

TEST_F(Preview, holds_no_timer_while_it_draws) {
  // Starts at -1 so that the check fails if pass 10 is never reached.
  int open_timers = -1;
  on_pass = [&](int pass) {
    if (pass != 10) return;
    // Counted in the middle of the drawing, because a count after the run would not tell what was
    // open while the loop was going.
    open_timers = program.desktop.open_timers();
    program.desktop.set_foreign_visible(host, false);
  };
  EXPECT_EQ(program.run(arguments()), 0);
  EXPECT_EQ(open_timers, 0) << "the dialog's hidden buttons must not wake the preview";
}

// --- How the loop ends -------------------------------------------------------------------------------

enum class HostEnd { hidden, destroyed };

class PreviewHostGoes : public Preview, public ::testing::WithParamInterface<HostEnd> {};

TEST_P(PreviewHostGoes, between_passes_ends_the_loop_at_its_next_test_with_status_0) {
  // The host goes while the program pumps its messages after the third pass's pause.
  on_pass = [this](int pass) {
    if (pass != 3) return;
    // The pass sleeps 20 ms after its blit, so a delay of 20 ms from the blit comes due as that
    // pause ends. The host is then gone before the fourth test, and the pass count stays at 3.
    program.desktop.after(20, [this] {
      if (GetParam() == HostEnd::hidden) {
        program.desktop.set_foreign_visible(host, false);
      } else {
        program.desktop.destroy_foreign_window(host);
      }
    });
  };
  EXPECT_EQ(program.run(arguments()), 0);
  EXPECT_EQ(passes, 3);
  // A destroyed window also reports that it is not visible, so the same entry marks the end in
  // both cases.
  const std::vector<std::string> tail = entries_from("IsWindowVisible(" + hex(host) + ") = FALSE");
  ASSERT_FALSE(tail.empty()) << "the loop never saw the host go";
  std::size_t releases = 0;
  for (const std::string& entry : tail) {
    EXPECT_EQ(entry.rfind("BitBlt(", 0), std::string::npos) << "drawn after the host went: " << entry;
    EXPECT_EQ(entry.rfind("Sleep(", 0), std::string::npos) << "paused after the host went: " << entry;
    // The release is expected even when the window has been destroyed.
    if (entry == "ReleaseDC(" + hex(host) + ")") ++releases;
  }
  EXPECT_EQ(releases, 1u) << "the host's device context is released once, after the last pass";
  EXPECT_EQ(program.desktop.message_boxes().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, PreviewHostGoes, ::testing::Values(HostEnd::hidden, HostEnd::destroyed),
                         [](const auto& test_case) {
                           return test_case.param == HostEnd::hidden ? "hidden" : "destroyed";
                         });

class PreviewLateHost : public Preview {
 protected:
  // Creates the host hidden, so the program meets an existing window that it cannot draw into yet.
  PreviewLateHost() : Preview(false) {}
};

TEST_F(PreviewLateHost, a_host_shown_later_is_waited_for_with_10_ms_pauses_then_drawn_into) {
  program.desktop.at(100, [this] { program.desktop.set_foreign_visible(host, true); });
  // Stays empty if no blit happens, which is told apart from a blit at time 0.
  std::optional<std::uint64_t> first_blit;
  on_pass = [&](int pass) {
    if (pass == 1) first_blit = program.desktop.now();
    if (pass == 2) program.desktop.set_foreign_visible(host, false);
  };
  EXPECT_EQ(program.run(arguments()), 0);
  EXPECT_EQ(passes, 2);

  // Up to the device context: tests of the host, each false one followed by a 10 ms pause.
  const std::string visible = "IsWindowVisible(" + hex(host) + ")";
  // The wait is a run of triples, FALSE, IsWindow and Sleep(10), closed by one TRUE. Ten pauses
  // therefore give 31 entries. The prefix "IsWindow(" does not match IsWindowVisible, because the
  // bracket follows the name.
  std::vector<std::string> wait;
  for (const std::string& entry : program.desktop.journal().entries()) {
    if (entry.rfind("GetDC(" + hex(host) + ")", 0) == 0) break;
    if (entry.rfind(visible, 0) == 0 || entry.rfind("Sleep(", 0) == 0 || entry.rfind("IsWindow(", 0) == 0) {
      wait.push_back(entry);
    }
  }
  // One triple and the closing TRUE make 4 entries; fewer would mean that no wait took place.
  // Stopping here also keeps back() away from an empty vector.
  ASSERT_GE(wait.size(), 4u);
  EXPECT_EQ(wait.back(), visible + " = TRUE");
  int pauses = 0;
  // Steps by whole triples and leaves out the closing TRUE. The check on i + 2 stops the test
  // before it reads past the end when a triple is incomplete.
  for (std::size_t i = 0; i + 1 < wait.size(); i += 3) {
    ASSERT_LT(i + 2, wait.size());
    EXPECT_EQ(wait[i], visible + " = FALSE");
    EXPECT_EQ(wait[i + 1], "IsWindow(" + hex(host) + ") = TRUE");
    EXPECT_EQ(wait[i + 2], "Sleep(10)");
    ++pauses;
  }
  // 100 ms at 10 ms a pause is 10 pauses; one more is allowed for a test that falls just before
  // the host is shown.
  EXPECT_GE(pauses, 10) << "the wait did not pause 10 ms between tests for the 100 ms";
  EXPECT_LE(pauses, 11) << "the wait went on after the host was shown";
  ASSERT_TRUE(first_blit.has_value());
  EXPECT_GE(*first_blit, 100u);
  EXPECT_LE(*first_blit, 120u);
  // Two passes leave one rasterisation on the host, and with no stored style the flag is
  // White-Red-White.
  EXPECT_EQ(host_pixels(), ExpectedPreview(render::FlagStyle::white_red_white).host_area_after(1));
}

// --- Ends without drawing ------------------------------------------------------------------------------

void expect_nothing_drawn(const sim::Journal& journal) {
  // Without a device context there can be no drawing, so both calls are excluded. The fixture's
  // white painting does not count, since the journal was cleared after it.
  EXPECT_EQ(journal.count("GetDC"), 0u);
  EXPECT_EQ(journal.count("BitBlt"), 0u);
}

TEST_F(Preview, a_refusing_guard_ends_the_program_within_10_ms_without_drawing_and_with_status_0) {
  // The event already exists and is not signalled. CreateEventA then opens it and ignores the
  // requested initial state, so the program's wait runs into its timeout.
  program.desktop.hold_event("Zavirok.Preview", false);
  std::optional<std::uint64_t> guard_created;
  on_entry = [&](const std::string& entry) {
    if (entry.rfind("CreateEventA(NULL, FALSE, TRUE, \"Zavirok.Preview\")", 0) == 0)
      guard_created = program.desktop.now();
  };
  EXPECT_EQ(program.run(arguments()), 0);
  ASSERT_TRUE(guard_created.has_value());
  // Measured from the creation of the guard, which leaves start-up out; the limit is the 10 ms
  // timeout of the wait itself.
  EXPECT_LE(program.desktop.now() - *guard_created, 10u);
  // A single wait shows that the program gives up after the first timeout and does not try again.
  EXPECT_EQ(program.desktop.journal().calls({"WaitForSingleObject"}).size(), 1u);
  EXPECT_NE(program.desktop.journal().calls({"WaitForSingleObject"})[0].find(", 10) = WAIT_TIMEOUT"),
            std::string::npos);
  expect_nothing_drawn(program.desktop.journal());
  EXPECT_EQ(program.desktop.message_boxes().size(), 0u);
}

TEST_F(Preview, a_guard_held_signalled_by_another_process_lets_the_preview_run) {
  // The existing event is signalled, so the wait succeeds although another process holds the
  // guard.
  program.desktop.hold_event("Zavirok.Preview", true);
  hide_host_in_pass(2);
  EXPECT_EQ(program.run(arguments()), 0);
  EXPECT_EQ(passes, 2);
}

// Another program's event of a short, common name is not the preview's guard.
TEST_F(Preview, an_event_named_a_held_by_another_program_does_not_stop_the_preview) {
  program.desktop.hold_event("a", false);
  hide_host_in_pass(2);
  EXPECT_EQ(program.run(arguments()), 0);
  EXPECT_EQ(passes, 2);
}

struct NotAWindowCase {
  const char* name;
  bool destroy_host_first;
  // A function of the handle, because the host exists only once the fixture has been built. The
  // lambdas in the list capture nothing and so convert to this plain pointer type.
  std::string (*arguments)(ui::WindowHandle host);
};

class PreviewNotAWindow : public Preview, public ::testing::WithParamInterface<NotAWindowCase> {};

// These arguments are valid numbers that name no window, so the program ends quietly with status
// 0, unlike text that is not a number. It must not wait either: the 10 ms pauses are for a window
// that exists but is hidden.
TEST_P(PreviewNotAWindow, ends_at_once_with_status_0_without_drawing) {
  if (GetParam().destroy_host_first) program.desktop.destroy_foreign_window(host);
  const std::uint64_t start = program.desktop.now();
  EXPECT_EQ(program.run(GetParam().arguments(host)), 0);
  // The clock is virtual, so equality is exact and even one short pause would show.
  EXPECT_EQ(program.desktop.now(), start) << "the program paused before it ended";
  EXPECT_EQ(program.desktop.journal().count("Sleep"), 0u);
  expect_nothing_drawn(program.desktop.journal());
  EXPECT_EQ(program.desktop.message_boxes().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Handles, PreviewNotAWindow,
    ::testing::Values(NotAWindowCase{"never_a_window", false,
                                     [](ui::WindowHandle) { return std::string("/p 999999"); }},
                      NotAWindowCase{"zero", false, [](ui::WindowHandle) { return std::string("/p 0"); }},
                      NotAWindowCase{"negative", false, [](ui::WindowHandle) { return std::string("/p -5"); }},
                      NotAWindowCase{"destroyed_before_the_start", true,
                                     [](ui::WindowHandle h) { return "/p " + std::to_string(h); }}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

class PreviewBadHandle : public Preview, public ::testing::WithParamInterface<const char*> {};

// Text that cannot be read as a number is reported to the user, and the program ends before it
// looks for a host.
TEST_P(PreviewBadHandle, a_second_argument_that_is_not_a_number_shows_an_error_and_ends_with_status_1) {
  EXPECT_EQ(program.run(std::string("/p ") + GetParam()), 1);
  ASSERT_EQ(program.desktop.message_boxes().size(), 1u);
  EXPECT_EQ(program.desktop.message_boxes()[0].kind, ui::SystemServices::BoxKind::error);
  EXPECT_NE(program.desktop.message_boxes()[0].text.find("is not a valid integer value"), std::string::npos)
      << program.desktop.message_boxes()[0].text;
  expect_nothing_drawn(program.desktop.journal());
  // No window but the program's own forms is asked whether it is visible: no host is watched.
  std::vector<std::string> forms;
  for (const std::string& entry : program.desktop.journal().entries()) {
    // Takes the handle after the last space and builds the start of the matching test: a form
    // created as 0x1A gives "IsWindowVisible(0x1A)". A form is collected when its creation is
    // reached, so a test of a window before its creation entry counts as a stranger.
    if (entry.rfind("CreateWindowExA(\"TZavirokForm\") = 0x", 0) == 0) {
      forms.push_back("IsWindowVisible(" + entry.substr(entry.rfind(' ') + 1) + ")");
    }
    if (entry.rfind("IsWindowVisible(", 0) != 0) continue;
    // Compared as a prefix, so the result after the bracket does not matter.
    EXPECT_TRUE(std::any_of(forms.begin(), forms.end(), [&](const std::string& form) {
      return entry.rfind(form, 0) == 0;
    })) << entry;
  }
}

// The texts cover letters, digits followed by a letter, a doubled sign, a sign without digits, 2
// to the power 32, which does not fit in 32 bits, and a hexadecimal prefix without digits.
INSTANTIATE_TEST_SUITE_P(Texts, PreviewBadHandle, ::testing::Values("abc", "12x", "--5", "+", "4294967296", "0x"),
                         testing_support::name_by([](const char* text) { return text; }));

// --- /c with a handle ----------------------------------------------------------------------------------

TEST_F(Preview, c_with_a_handle_previews_and_shows_no_dialog) {
  hide_host_in_pass(3);
  std::vector<std::string> shown;
  // Looks at the program's windows at each journal entry, so a dialog that was visible for just
  // part of the run is caught as well, and the entry tells when.
  on_entry = [&](const std::string& entry) {
    for (ui::WindowHandle window : program.desktop.own_windows()) {
      if (program.desktop.window(window)->visible) shown.push_back(entry);
    }
  };
  EXPECT_EQ(program.run(arguments("/c")), 0);
  EXPECT_EQ(passes, 3);
  // Apart from the switch, the run is the same as with /p: three passes leave the frame after 2
  // rasterisations.
  EXPECT_EQ(host_pixels(), ExpectedPreview(render::FlagStyle::white_red_white).host_area_after(2));
  EXPECT_EQ(shown, std::vector<std::string>{}) << "a window of the program was visible at these calls";
  EXPECT_FALSE(program.loop_ran());
}

}  // namespace
