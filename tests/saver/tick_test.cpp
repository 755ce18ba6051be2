// The full-screen tick through the whole program: what reaches the form, and what an unknown style
// does (nothing). And the preview's host vanishing between its wait and GetDC.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/full_screen.h"
#include "saver/main_form.h"
#include "support/saver_run.h"
#include "support/test_names.h"
#include "ui/application.h"

namespace {

using testing_support::SaverRun;

// Checks what the saver's ticks draw by comparing the form's pixels on a simulated desktop with a
// screen built straight from the renderer. The parameterised cases run the whole program and take
// snapshots from timed actions while its message loop is running. Two further tests create the
// main form themselves and call tick() by hand, to show that without a style or a frame a tick
// changes nothing. The last one removes the preview's host in the middle of a run, through a hook
// on the desktop's journal.
constexpr const char* kSettingsKey = "HKEY_CURRENT_USER\\Zavirok";

// The form's client pixels as the renderer says they are after `ticks` drawn ticks: the frame at
// (140, 120) on black.
std::vector<ui::Color> expected_screen(render::FlagStyle style, int ticks, ui::Size client) {
  ui::Bitmap frame;
  render::initialise_frame_bitmap(frame);
  render::WaveState state;
  state.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
  // The wave state carries over from one tick to the next, so the second frame is reached only by
  // drawing the first one before it.
  for (int i = 0; i < ticks; ++i) render::rasterise_frame(frame, state, style);
  std::vector<ui::Color> screen(static_cast<std::size_t>(client.width) * static_cast<std::size_t>(client.height),
                                ui::kBlack);
  for (int y = 0; y < render::kFrameHeight; ++y) {
    const std::uint8_t* row = frame.scan_line(y);
    for (int x = 0; x < render::kFrameWidth; ++x) {
      // Scan lines hold blue, green, red, hence the reversed offsets. The frame's first pixel
      // lands at 120 * 800 + 140 = 96140 on an 800 wide client; the client must be large enough to
      // hold the whole frame at this offset, as the index is not checked.
      screen[static_cast<std::size_t>(y + 120) * static_cast<std::size_t>(client.width) +
             static_cast<std::size_t>(x + 140)] = ui::rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
  }
  return screen;
}

struct TickCase {
  const char* stored_style;  // nullptr: nothing stored
  render::FlagStyle drawn;
};

class FullScreenTick : public ::testing::TestWithParam<TickCase> {};

TEST_P(FullScreenTick, each_tick_puts_the_next_frame_at_140_120_on_the_black_form) {
  SaverRun program;
  if (GetParam().stored_style != nullptr) {
    program.desktop.sim_registry().set_string(kSettingsKey, "Zavirok_tip", GetParam().stored_style);
  }
  std::vector<std::vector<ui::Color>> seen;
  ui::Size client;
  // Each snapshot falls 5 ms after a tick and well before the next one, so it sees exactly one and
  // then two drawn frames.
  for (std::uint64_t time : {60, 115}) {  // ticks at 55 and 110 ms
    program.desktop.at(time, [&] {
      // Looked up inside the action because the form's window exists only once run() is under way.
      const sim::Window& form = *program.desktop.window(program.desktop.own_windows().front());
      client = form.client;
      seen.push_back(form.pixels);
    });
  }
  // The key ends the run; it has to come after the second snapshot at 115 ms.
  program.key_at(200);
  EXPECT_EQ(program.run("/s"), 0);
  // Stops the test if a snapshot is missing, since the lines below index both and use the client
  // size that the actions filled in.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(client, (ui::Size{800, 600}));
  EXPECT_TRUE(seen[0] == expected_screen(GetParam().drawn, 1, client)) << "after the first tick";
  EXPECT_TRUE(seen[1] == expected_screen(GetParam().drawn, 2, client)) << "after the second tick";
}

// Nothing stored and a stored "White-Red-White" must draw the same style, which makes it the
// default.
INSTANTIATE_TEST_SUITE_P(Styles, FullScreenTick,
                         ::testing::Values(TickCase{"Red-Green", render::FlagStyle::red_green},
                                           TickCase{nullptr, render::FlagStyle::white_red_white},
                                           TickCase{"White-Red-White", render::FlagStyle::white_red_white}),
                         testing_support::name_by([](const TickCase& c) {
                           return c.stored_style != nullptr ? c.stored_style : "nothing stored";
                         }));

// The frame's bytes, row after row.
std::vector<std::uint8_t> frame_bytes(const ui::Bitmap& frame) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < render::kFrameHeight; ++y) {
    const std::uint8_t* row = frame.scan_line(y);
    // Copies only the pixel bytes, 3 per pixel, so anything lying between rows stays out of the
    // comparison.
    bytes.insert(bytes.end(), row, row + 3 * render::kFrameWidth);
  }
  return bytes;
}

TEST(FullScreenTick, without_a_style_leaves_frame_phases_and_screen_alone) {
  sim::Desktop desktop;
  desktop.set_command_line("Zavirok.scr /s");
  ui::Application application(desktop);
  saver::FlagAnimation& animation = application.create_form<saver::MainForm>().animation();
  animation.tick();  // one tick drawn, so the frame is not blank
  animation.set_style(std::nullopt);
  const std::vector<std::uint8_t> before = frame_bytes(*animation.frame());
  // The first tick has already copied the frame, so the test compares with this count and not with
  // zero.
  const std::size_t blits = desktop.journal().count("BitBlt");
  for (int i = 0; i < 5; ++i) animation.tick();
  EXPECT_TRUE(frame_bytes(*animation.frame()) == before);
  // Both phases still stand where the single drawn tick left them; the five later ticks did not
  // advance them.
  EXPECT_EQ(animation.wave().column_phase, 1);
  EXPECT_EQ(animation.wave().row_phase, 1);
  EXPECT_EQ(desktop.journal().count("BitBlt"), blits);
  application.destroy_forms();
}

TEST(FullScreenTick, once_the_frame_is_freed_does_nothing) {
  sim::Desktop desktop;
  desktop.set_command_line("Zavirok.scr /s");
  ui::Application application(desktop);
  saver::FlagAnimation& animation = application.create_form<saver::MainForm>().animation();
  animation.free_frame();
  const std::size_t blits = desktop.journal().count("BitBlt");
  animation.tick();
  // No tick ran before the frame was freed, so the phase is still at its start.
  EXPECT_EQ(animation.wave().column_phase, 0);
  EXPECT_EQ(desktop.journal().count("BitBlt"), blits);
  application.destroy_forms();
}

TEST(PreviewHost, gone_between_the_wait_and_GetDC_ends_the_preview_quietly_with_status_0) {
  SaverRun program;
  const ui::WindowHandle host = program.desktop.add_foreign_window("DisplayPreview", {100, 100, 252, 212}, true);
  const std::string visible = "IsWindowVisible(" + sim::hex(host) + ") = TRUE";
  // The entry already carries the answer TRUE, so the program goes on believing the host is
  // visible, and the window is gone by the time it asks for the device context.
  program.desktop.on_call = [&](const std::string& entry) {
    if (entry == visible) program.desktop.destroy_foreign_window(host);
  };
  // The command line takes the handle in decimal, while the journal entries show it in hex.
  EXPECT_EQ(program.run("/p " + std::to_string(host)), 0);
  EXPECT_TRUE(program.desktop.message_boxes().empty());
  EXPECT_EQ(program.desktop.journal().count("BitBlt"), 0u);
  // Comparing the whole list also proves that GetDC was called just once, with no second try after
  // NULL.
  EXPECT_EQ(program.desktop.journal().calls({"GetDC"}),
            std::vector<std::string>{"GetDC(" + sim::hex(host) + ") = NULL"});
}

}  // namespace
