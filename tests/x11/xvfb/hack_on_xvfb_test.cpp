// The real zavirok on a private Xvfb: what it draws, where, frame after frame, and how it ends.
// Every test starts an X server of its own.
#include "x_client.h"

#include <X11/keysym.h>
#include <signal.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>

#include <chrono>
#include <ostream>
#include <thread>

#include <string>
#include <vector>

namespace xvfb {
namespace {

using Environment = std::map<std::string, std::optional<std::string>>;

// An empty optional leaves the variable unset for the hack. XSCREENSAVER_WINDOW is cleared so that
// a value inherited from the tests' own surroundings cannot send a -root run to another window.
Environment on(const Server& server) {
  return {{"DISPLAY", server.display_name()}, {"XSCREENSAVER_WINDOW", std::nullopt}};
}

// The list is taken by value, so putting the program's path in front changes only this copy and
// callers name just the options.
std::vector<std::string> hack_with(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), hack_path());
  return arguments;
}

// A hack asked to end must end at once with status 0, having let go of every shared-memory
// segment it made.
void expect_clean_end(ChildProcess& hack, int signal_number) {
  // The segments must be listed while the hack still runs: once it has ended it is attached to
  // none, and there would be nothing to look for afterwards.
  const std::vector<int> segments = attached_segments(hack.pid());
  hack.signal(signal_number);
  const std::optional<int> status = hack.wait_for_exit(10s);
  // Without this stop the next line would read an empty optional. It leaves only this helper, not
  // the test that called it.
  ASSERT_TRUE(status.has_value()) << "still running 10 s after signal " << signal_number;
  EXPECT_EQ(*status, 0) << hack.error_output();
  // Of the segments noted before the signal, none may still exist. A hack that ran without shared
  // memory had none, so for it this check has nothing to find.
  EXPECT_EQ(existing_segments(segments), std::vector<int>{}) << "shared memory left behind";
  EXPECT_EQ(hack.error_output(), "");
}

struct GivenWindowCase {
  // Becomes part of the test's name, so it must be unique in its suite and made of letters, digits
  // and underscores.
  const char* name;
  const char* screen;
  int width;
  int height;
  int depth;
  const char* style;
  bool preview;
  // Left, top, scale, then the frame's width and height before scaling.
  Placement placement;
  std::vector<std::string> server_arguments;
  // Whether the hack is expected to hold a shared-memory segment: true gives one, false none.
  bool shared_memory;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of the struct's
// raw bytes.
void PrintTo(const GivenWindowCase& given, std::ostream* stream) { *stream << given.name; }

class GivenWindow : public ::testing::TestWithParam<GivenWindowCase> {};

TEST_P(GivenWindow, shows_the_exporter_frames_in_order_black_around_them_and_ends_cleanly_on_sigterm) {
  const GivenWindowCase& given = GetParam();
  const ExpectedFrames frames(given.style, given.preview);
  // The order of these objects matters: the client and the hack both need a running server, and
  // since locals are destroyed in reverse, the server goes last.
  Server server(given.screen, given.server_arguments);
  TestClient client(server);
  // On a 32-bit visual the hack sets the alpha bits of what it draws, so the expected pixels need
  // them as well.
  const std::uint32_t alpha = given.depth == 32 ? 0xff000000 : 0;
  // The background is neither black nor a leftover of the hack, so parts it fails to paint black
  // around the frame stand out.
  const Window window = client.make_window(given.width, given.height, alpha | 0x123456, given.depth);
  ChildProcess hack(hack_with({"-window-id", client.id_text(window), "--style", given.style}), on(server));
  // A failed expectation does not leave the test, so the clean end is still checked after a wrong
  // picture.
  EXPECT_TRUE(shows_frames_in_order(client, window, frames, given.placement, 6, kDefaultTick, alpha))
      << hack.error_output();
  EXPECT_EQ(attached_segments(hack.pid()).size(), given.shared_memory ? 1u : 0u);
  expect_clean_end(hack, SIGTERM);
}

// The preview sits in the middle: at scale 2 it is 304 x 224, which leaves 8 on each side of a 320
// x 240 window. The stage does not: in 1024 x 768 its left edge is 252 where the middle would give
// 237, and its top 204 where it would give 214. Doubling the window doubles scale and offsets, to
// 504 and 408. The last two cases start the server without MIT-SHM, so the same pictures must
// arrive with no segment attached.
INSTANTIATE_TEST_SUITE_P(HackOnXvfb, GivenWindow,
                         ::testing::Values(GivenWindowCase{"stage_at_1024x768",
                                                           "1024x768x24",
                                                           1024,
                                                           768,
                                                           24,
                                                           "white-red-white",
                                                           false,
                                                           {252, 204, 1, 550, 340},
                                                           {},
                                                           true},
                                           GivenWindowCase{"stage_doubled_at_2048x1536",
                                                           "2048x1536x24",
                                                           2048,
                                                           1536,
                                                           24,
                                                           "red-green",
                                                           false,
                                                           {504, 408, 2, 550, 340},
                                                           {},
                                                           true},
                                           GivenWindowCase{"stage_tripled_at_3840x2160",
                                                           "3840x2160x24",
                                                           3840,
                                                           2160,
                                                           24,
                                                           "white-red-white",
                                                           false,
                                                           {1140, 540, 3, 550, 340},
                                                           {},
                                                           true},
                                           GivenWindowCase{"preview_doubled_at_320x240",
                                                           "1024x768x24",
                                                           320,
                                                           240,
                                                           24,
                                                           "red-green",
                                                           true,
                                                           {8, 8, 2, 152, 112},
                                                           {},
                                                           true},
                                           GivenWindowCase{"preview_of_white_red_white_at_200x150",
                                                           "1024x768x24",
                                                           200,
                                                           150,
                                                           24,
                                                           "white-red-white",
                                                           true,
                                                           {24, 19, 1, 152, 112},
                                                           {},
                                                           true},
                                           GivenWindowCase{"stage_on_a_32_bit_visual",
                                                           "1024x768x24",
                                                           1024,
                                                           768,
                                                           32,
                                                           "red-green",
                                                           false,
                                                           {252, 204, 1, 550, 340},
                                                           {},
                                                           true},
                                           GivenWindowCase{"stage_without_mit_shm",
                                                           "1024x768x24",
                                                           1024,
                                                           768,
                                                           24,
                                                           "white-red-white",
                                                           false,
                                                           {252, 204, 1, 550, 340},
                                                           {"-extension", "MIT-SHM"},
                                                           false},
                                           GivenWindowCase{"stage_doubled_without_mit_shm",
                                                           "2048x1536x24",
                                                           2048,
                                                           1536,
                                                           24,
                                                           "white-red-white",
                                                           false,
                                                           {504, 408, 2, 550, 340},
                                                           {"-extension", "MIT-SHM"},
                                                           false}),
                         [](const ::testing::TestParamInfo<GivenWindowCase>& parameter) {
                           return std::string(parameter.param.name);
                         });

// One way of ending the hack on one kind of server. Empty server arguments leave shared memory
// available.
struct SignalCase {
  const char* name;
  int signal_number;
  std::vector<std::string> server_arguments;
};

void PrintTo(const SignalCase& signal_case, std::ostream* stream) { *stream << signal_case.name; }

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, ends_the_hack_on_the_root_window_with_status_0_and_no_shared_memory_left) {
  const ExpectedFrames frames("white-red-white", false);
  Server server("1024x768x24", GetParam().server_arguments);
  TestClient client(server);
  // The option is written with two dashes here and with one in other tests; both forms have to
  // work.
  ChildProcess hack(hack_with({"--root"}), on(server));
  // Two frames are enough to show that the hack is drawing before the signal comes; the picture
  // itself is tested more fully in GivenWindow.
  EXPECT_TRUE(shows_frames_in_order(client, client.root(), frames, {252, 204, 1, 550, 340}, 2, kDefaultTick))
      << hack.error_output();
  expect_clean_end(hack, GetParam().signal_number);
}

// Each signal is sent both with and without shared memory, as letting go of the image differs
// between the two.
INSTANTIATE_TEST_SUITE_P(HackOnXvfb, EndingSignal,
                         ::testing::Values(SignalCase{"sigterm", SIGTERM, {}}, SignalCase{"sigint", SIGINT, {}},
                                           SignalCase{"sigterm_without_mit_shm", SIGTERM, {"-extension", "MIT-SHM"}},
                                           SignalCase{"sigint_without_mit_shm", SIGINT, {"-extension", "MIT-SHM"}}),
                         [](const ::testing::TestParamInfo<SignalCase>& parameter) {
                           return std::string(parameter.param.name);
                         });

TEST(HackOnXvfb, the_window_xscreensaver_hands_over_is_drawn_instead_of_the_root) {
  // The preview is expected because the window handed over is only 320 x 240; the root would have
  // got the stage.
  const ExpectedFrames frames("red-green", true);
  Server server("1024x768x24");
  TestClient client(server);
  const Window window = client.make_window(320, 240, 0x123456);
  Environment environment = on(server);
  // Replaces the empty entry that on() put there. The hack is still started with -root, so the
  // frames can reach this window only if the variable wins over the option.
  environment["XSCREENSAVER_WINDOW"] = client.id_text(window);
  ChildProcess hack(hack_with({"-root", "-style", "red-green"}), environment);
  EXPECT_TRUE(shows_frames_in_order(client, window, frames, {8, 8, 2, 152, 112}, 3, kDefaultTick))
      << hack.error_output();
  expect_clean_end(hack, SIGTERM);
}

TEST(HackOnXvfb, an_exposed_window_is_drawn_again_black_around_the_frame) {
  const ExpectedFrames frames("white-red-white", false);
  Server server("1024x768x24");
  TestClient client(server);
  const Window window = client.make_window(1024, 768, 0x123456);
  // The longest tick: the black around the frame comes back only through the redraw.
  ChildProcess hack(hack_with({"-window-id", client.id_text(window), "-speed", "100"}), on(server));
  const Placement placement{252, 204, 1, 550, 340};
  // The picture must be complete before the first clearing, or a late first drawing could pass for
  // a redraw.
  ASSERT_TRUE(shows_frames_in_order(client, window, frames, placement, 1, 100ms)) << hack.error_output();
  for (int exposure = 0; exposure < 3; ++exposure) {
    client.clear_with_exposures(window);
    // The exposure reaches the hack some time after the clearing, so the window is read again and
    // again until it holds a whole frame with black around it.
    EXPECT_TRUE(eventually([&] { return frame_shown(client.read(window), frames, placement).has_value(); }))
        << "exposure " << exposure;
  }
  expect_clean_end(hack, SIGTERM);
}

TEST(HackOnXvfb, a_window_that_covered_part_of_the_picture_leaves_it_drawn_exactly_again) {
  const ExpectedFrames frames("red-green", false);
  Server server("1024x768x24");
  TestClient client(server);
  const Window window = client.make_window(1024, 768, 0x123456);
  // The short tick of 10 ms lets the frames go once round the image within each cover's stay.
  ChildProcess hack(hack_with({"-window-id", client.id_text(window), "-style", "red-green", "-speed", "10"}),
                    on(server));
  const Placement placement{252, 204, 1, 550, 340};
  ASSERT_TRUE(shows_frames_in_order(client, window, frames, placement, 2, 10ms)) << hack.error_output();
  // Over the frame's middle and its bottom-right corner, each time for about a turn of the frames
  // round the image (58 steps).
  const struct { int left, top, width, height; } covers[] = {{400, 300, 200, 150}, {700, 450, 200, 200}};
  // The frame fills columns 252 to 801 and rows 204 to 543. The first cover, from 400, 300 to 600,
  // 450, lies wholly inside it; the second starts at 700, 450 and reaches past the corner, hiding
  // 102 x 94 pixels of the frame.
  for (const auto& cover : covers) {
    const Window above = client.make_window(cover.width, cover.height, 0xffffff);
    XMoveWindow(client.display(), above, cover.left, cover.top);
    // Waits until the server has handled the move, so that the sleep is spent with the window
    // covered.
    XSync(client.display(), False);
    // About 60 ticks of 10 ms, a little more than the 58 steps of one turn.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    XDestroyWindow(client.display(), above);
    XSync(client.display(), False);
    // The uncovered part must be right in three frames in a row, so pixels that did not change
    // between frames while hidden have to be back too.
    EXPECT_TRUE(shows_frames_in_order(client, window, frames, placement, 3, 10ms))
        << "uncovered at " << cover.left << ", " << cover.top << ": " << hack.error_output();
  }
  expect_clean_end(hack, SIGTERM);
}

TEST(HackOnXvfb, a_put_the_server_has_not_read_keeps_the_image_as_it_is_and_the_frames_go_on_after) {
  const ExpectedFrames frames("red-green", false);
  Server server("1024x768x24");
  TestClient client(server);
  ChildProcess hack(hack_with({"-root", "-style", "red-green", "-speed", "10"}), on(server));
  const Placement placement{252, 204, 1, 550, 340};
  ASSERT_TRUE(shows_frames_in_order(client, client.root(), frames, placement, 2, 10ms)) << hack.error_output();
  const std::vector<int> segments = attached_segments(hack.pid());
  // The test reads the hack's image through this one segment, so it stops here if there is none or
  // if it cannot tell which holds the image.
  ASSERT_EQ(segments.size(), 1u);
  shmid_ds facts{};
  ASSERT_EQ(shmctl(segments[0], IPC_STAT, &facts), 0);
  // Attached for reading only, so the test cannot change the image it watches. On failure shmat
  // returns -1 cast to a pointer, not null, hence the check that follows.
  void* address = shmat(segments[0], nullptr, SHM_RDONLY);
  ASSERT_NE(address, reinterpret_cast<void*>(-1));
  const auto* image = static_cast<const std::uint8_t*>(address);
  // While the server serves only this client, the hack's next put waits in it unread. The hack
  // may still paint the frame it had begun, then must leave the image alone.
  XGrabServer(client.display());
  // The grab must be in force on the server before the waiting starts; without the sync it could
  // still lie in this client's buffer.
  XSync(client.display(), False);
  // Ten ticks, time enough for a frame already begun to be finished before the copy is taken.
  std::this_thread::sleep_for(100ms);
  const std::vector<std::uint8_t> held(image, image + facts.shm_segsz);
  // Thirty ticks pass here. A hack that painted without waiting for the server would have changed
  // the image many times over by then.
  std::this_thread::sleep_for(300ms);
  // The copy is compared with the live segment while the grab still holds. A failure does not end
  // the test here, so the server is released either way.
  EXPECT_TRUE(std::equal(held.begin(), held.end(), image)) << "the image changed under a put not yet read";
  XUngrabServer(client.display());
  XSync(client.display(), False);
  // This must come before the clean-end check. A segment marked for removal exists until its last
  // user detaches, so the test's own attachment would make it look left behind.
  shmdt(address);
  EXPECT_TRUE(shows_frames_in_order(client, client.root(), frames, placement, 3, 10ms)) << hack.error_output();
  expect_clean_end(hack, SIGTERM);
}

TEST(HackOnXvfb, a_resized_window_gets_the_layout_of_its_new_size) {
  const ExpectedFrames stage("red-green", false);
  const ExpectedFrames preview("red-green", true);
  Server server("2048x1536x24");
  TestClient client(server);
  const Window window = client.make_window(1024, 768, 0x123456);
  ChildProcess hack(hack_with({"-window-id", client.id_text(window), "-style", "red-green"}), on(server));
  // The stage must be showing in the first size, so that each later picture is the result of a
  // resize.
  ASSERT_TRUE(shows_frames_in_order(client, window, stage, {252, 204, 1, 550, 340}, 2, kDefaultTick))
      << hack.error_output();
  const struct {
    int width;
    int height;
    // A reference to one of the two sets of frames above, which outlive this table.
    const ExpectedFrames& frames;
    Placement placement;
  } sizes[] = {
      {320, 240, preview, {8, 8, 2, 152, 112}},
      {2048, 1536, stage, {504, 408, 2, 550, 340}},
      {800, 600, stage, {140, 120, 1, 550, 340}},
      {799, 600, preview, {19, 20, 5, 152, 112}},
  };
  // The sizes go from stage to preview, back to a doubled stage, and then to either side of the
  // limit: 800 wide still gets the stage, 799 gets the preview. There scale 5 makes it 760 x 560,
  // which leaves 39 columns and 40 rows, so it starts at 19, 20.
  for (const auto& size : sizes) {
    client.resize(window, size.width, size.height);
    // The hack hears of the new size only after the server has changed it, so frames of the old
    // layout may be read for a while and are not counted as errors.
    EXPECT_TRUE(eventually([&] { return frame_shown(client.read(window), size.frames, size.placement).has_value(); }))
        << size.width << " x " << size.height;
  }
  // After the last resize the frames must also go on in order, not just appear once.
  EXPECT_TRUE(shows_frames_in_order(client, window, preview, {19, 20, 5, 152, 112}, 3, kDefaultTick));
  expect_clean_end(hack, SIGTERM);
}

TEST(HackOnXvfb, the_end_of_the_given_window_ends_the_hack_with_status_0) {
  Server server("1024x768x24");
  TestClient client(server);
  const Window window = client.make_window(320, 240, 0x123456);
  ChildProcess hack(hack_with({"-window-id", client.id_text(window)}), on(server));
  const ExpectedFrames frames("white-red-white", true);
  ASSERT_TRUE(shows_frames_in_order(client, window, frames, {8, 8, 2, 152, 112}, 1, kDefaultTick))
      << hack.error_output();
  // Noted before the window goes, since the hack may end as soon as it is destroyed.
  const std::vector<int> segments = attached_segments(hack.pid());
  // Here the test's client destroys the window, so the hack loses it without having been asked to
  // end.
  XDestroyWindow(client.display(), window);
  XSync(client.display(), False);
  const std::optional<int> status = hack.wait_for_exit(10s);
  ASSERT_TRUE(status.has_value()) << "still running 10 s after its window went";
  EXPECT_EQ(*status, 0) << hack.error_output();
  EXPECT_EQ(existing_segments(segments), std::vector<int>{});
  // Losing the window is a normal end, so no X error about it may be printed.
  EXPECT_EQ(hack.error_output(), "");
}

// The ways in which a user can close the window that the hack opened for itself.
enum class Ending { q_key, escape_key, window_manager_close };

std::string name_of(Ending ending) {
  switch (ending) {
    case Ending::q_key:
      return "q_key";
    case Ending::escape_key:
      return "escape_key";
    // The third ending is the default, so every path returns a name.
    default:
      return "window_manager_close";
  }
}

void PrintTo(Ending ending, std::ostream* stream) { *stream << name_of(ending); }

class OwnWindow : public ::testing::TestWithParam<Ending> {};

TEST_P(OwnWindow, shows_the_stage_in_an_800x600_window_that_closes_with_status_0) {
  const ExpectedFrames frames("white-red-white", false);
  Server server("1024x768x24");
  TestClient client(server);
  // With no arguments the hack opens a window of its own instead of drawing on one it was given.
  ChildProcess hack(hack_with({}), on(server));
  std::optional<Window> window;
  // The window appears some time after the start, so it is looked for by name until found. The
  // lambda also stores it in window, which is safe to read below because a failure stops the test.
  ASSERT_TRUE(eventually([&] { return (window = client.find_mapped_window("zavirok")).has_value(); }))
      << hack.error_output();
  // The position is the one that the resize test expects for a given window of 800 x 600.
  EXPECT_TRUE(shows_frames_in_order(client, *window, frames, {140, 120, 1, 550, 340}, 3, kDefaultTick))
      << hack.error_output();
  // Listed before the key or message is sent, for the hack may be gone right after it.
  const std::vector<int> segments = attached_segments(hack.pid());
  switch (GetParam()) {
    case Ending::q_key:
      client.press_key(*window, XK_q);
      break;
    case Ending::escape_key:
      client.press_key(*window, XK_Escape);
      break;
    case Ending::window_manager_close:
      client.ask_window_manager_close(*window);
      break;
  }
  const std::optional<int> status = hack.wait_for_exit(10s);
  ASSERT_TRUE(status.has_value()) << "still running 10 s after being asked to close";
  EXPECT_EQ(*status, 0) << hack.error_output();
  EXPECT_EQ(existing_segments(segments), std::vector<int>{});
  EXPECT_FALSE(client.find_mapped_window("zavirok").has_value());
}

INSTANTIATE_TEST_SUITE_P(HackOnXvfb, OwnWindow,
                         ::testing::Values(Ending::q_key, Ending::escape_key, Ending::window_manager_close),
                         [](const ::testing::TestParamInfo<Ending>& parameter) { return name_of(parameter.param); });

TEST(HackOnXvfb, a_16_bit_visual_is_refused_with_status_1_and_a_message_saying_so) {
  Server server("1024x768x16");
  TestClient client(server);
  // The root's pixels before any run, compared at the end to show that a refusal leaves the screen
  // untouched.
  const WindowPixels before = client.read(client.root());
  // The visual has to be refused both for a window that already exists and for one the hack would
  // open itself.
  for (const char* target : {"-root", "-window"}) {
    ChildProcess hack(hack_with({target}), on(server));
    const std::optional<int> status = hack.wait_for_exit(10s);
    ASSERT_TRUE(status.has_value()) << target;
    EXPECT_EQ(*status, 1) << target;
    // The whole output is compared, so the reason from pixel_layout_for must arrive with the
    // program's name before it, a line end after it and nothing else.
    EXPECT_EQ(hack.error_output(),
              "zavirok: the window's visual is 16-bit TrueColor (red 0xf800, green 0x7e0, blue 0x1f); zavirok draws "
              "only on 24- and 32-bit TrueColor visuals with 8 bits for each colour\n")
        << target;
    EXPECT_EQ(shared_memory_segments_of(hack.pid()), 0);
  }
  EXPECT_EQ(client.read(client.root()).pixels, before.pixels) << "something was drawn";
  EXPECT_FALSE(client.find_mapped_window("zavirok").has_value());
}

TEST(HackOnXvfb, a_bad_command_line_prints_the_usage_ends_with_status_2_and_draws_nothing) {
  Server server("1024x768x24");
  TestClient client(server);
  const WindowPixels before = client.read(client.root());
  // Each line has one mistake: a speed out of range, an unknown style, an option without its
  // value, an unknown option, and a stray word.
  const std::vector<std::vector<std::string>> command_lines = {
      {"-root", "-speed", "0"}, {"--root", "--style", "blue"}, {"-window-id"}, {"-root", "-fps"}, {"--root", "now"}};
  for (const std::vector<std::string>& arguments : command_lines) {
    ChildProcess hack(hack_with(arguments), on(server));
    const std::optional<int> status = hack.wait_for_exit(10s);
    ASSERT_TRUE(status.has_value());
    // Status 2 sets a bad command line apart from status 1, which the hack gives when it
    // understood the options but cannot draw.
    EXPECT_EQ(*status, 2) << testing::PrintToString(arguments);
    // The line break before the usage shows that something, the complaint, was printed ahead of
    // it.
    EXPECT_NE(hack.error_output().find("\nusage: zavirok [-root | -window | -window-id ID]"), std::string::npos)
        << hack.error_output();
  }
  EXPECT_EQ(client.read(client.root()).pixels, before.pixels) << "something was drawn";
}

TEST(HackOnXvfb, what_stops_it_from_drawing_ends_it_with_status_1_and_says_what) {
  Server server("1024x768x24");
  // Each case has its own environment because some failures come from the variables and not from
  // the options. In the case of display :65000 the variable names a working server, so the message
  // also shows that -display wins over it.
  const struct {
    std::vector<std::string> arguments;
    Environment environment;
    std::string message;
  } cases[] = {
      {{"-window-id", "0x1fffffff"}, on(server), "zavirok: there is no window 0x1fffffff on the display\n"},
      {{"-root"},
       {{"DISPLAY", server.display_name()}, {"XSCREENSAVER_WINDOW", "screen"}},
       "zavirok: XSCREENSAVER_WINDOW is 'screen', not a window id\n"},
      {{"-root"},
       {{"DISPLAY", server.display_name()}, {"XSCREENSAVER_WINDOW", "0x1ffffffe"}},
       "zavirok: there is no window 0x1ffffffe on the display\n"},
      {{"-root", "-display", ":65000"}, on(server), "zavirok: cannot open the X display ':65000'\n"},
      {{"-root"}, {{"DISPLAY", std::nullopt}}, "zavirok: cannot open the X display: DISPLAY is not set\n"},
  };
  for (const auto& failing : cases) {
    ChildProcess hack(hack_with(failing.arguments), failing.environment);
    const std::optional<int> status = hack.wait_for_exit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1) << failing.message;
    // The full text is compared, so neither a usage text nor a message from the X library may come
    // with it.
    EXPECT_EQ(hack.error_output(), failing.message);
  }
}

}  // namespace
}  // namespace xvfb
