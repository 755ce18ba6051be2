// The real preview under Wine: a host program (preview_host.cpp) owns a window of 152 x 112 client
// pixels and starts Zavirok.scr with its handle; the saver draws into that window from its own
// process. The host cannot read those pixels back from its window, so the test reads them from
// the screen, where they show exactly.
//
// The expected frames are computed in this program by the renderer itself (flag_frames.h), with
// the steps zavirok-frames --preview takes; a native test holds them against the exporter's output.
#include "flag_frames.h"

#include "desktop_test.h"
#include "registry.h"
#include "saver_process.h"
#include "unix_shell.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef ZAVIROK_PREVIEW_HOST_PATH
#error "the build passes ZAVIROK_PREVIEW_HOST_PATH, the path of zavirok_preview_host.exe"
#endif

namespace zavirok::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kHostWidth = 152;
constexpr int kHostHeight = 112;

// Where Wine writes the debug traces of the processes that a Unix shell starts for this test: a
// file in the test run's Wine environment (or in /tmp), removed when the object goes.
class TraceFile {
 public:
  TraceFile() {
    const char* folder = std::getenv("ZAVIROK_WINE_ENV");
    unix_path_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/preview-trace-" +
                 std::to_string(GetCurrentProcessId()) + ".log";
  }
  ~TraceFile() { DeleteFileA(windows_path(unix_path_).c_str()); }
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  const std::string& unix_path() const { return unix_path_; }
  std::string text() const {
    std::ifstream file(windows_path(unix_path_), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

 private:
  std::string unix_path_;
};

// The host program, its window and the saver it started. The host ends when its window goes.
class PreviewHost {
 public:
  explicit PreviewHost(const std::string& saver_switch) {
    child_.emplace(windows_path(ZAVIROK_PREVIEW_HOST_PATH), saver_switch + " \"" + saver_path() + "\"");
    find_window_and_saver();
  }

  // The host started by the Unix shell, its standard error, which the saver it starts inherits,
  // sent to the trace file, and Wine's debug channels set for both. Wine writes its traces to the
  // Unix standard error of a process, not to the Windows handle that CreateProcess can give it, so
  // only the shell can send them to a file. Wine runs the Unix program that CreateProcess names,
  // but hands back no handle to it: the host is found by its window.
  PreviewHost(const std::string& saver_switch, const std::string& debug_channels, const TraceFile& trace) {
    const std::string script = "WINEDEBUG=" + shell_quoted(debug_channels) + " exec wine " +
                               shell_quoted(ZAVIROK_PREVIEW_HOST_PATH) + " " + shell_quoted(saver_switch) + " " +
                               shell_quoted(saver_path()) + " 2>" + shell_quoted(trace.unix_path());
    start_unix_shell(script);
    find_window_and_saver();
  }

  ~PreviewHost() {
    if (window_ != nullptr && IsWindow(window_)) destroy_window();
    // A host still running then is ended.
    if (host_process() != nullptr && WaitForSingleObject(host_process(), 5000) == WAIT_TIMEOUT)
      TerminateProcess(host_process(), 99);
  }
  PreviewHost(const PreviewHost&) = delete;
  PreviewHost& operator=(const PreviewHost&) = delete;

  bool ready() const { return window_ != nullptr && saver_.get() != nullptr; }
  HWND window() const { return window_; }
  DWORD saver_id() const { return saver_id_; }
  bool saver_running() const { return WaitForSingleObject(saver_.get(), 0) == WAIT_TIMEOUT; }

  // The host destroys its window; returns once it has.
  void destroy_window() {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window_, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &result);
  }

  // The saver's exit status and how long after the call it ended, if it did within the time.
  struct Exit {
    DWORD status = 0;
    Milliseconds after{};
  };
  std::optional<Exit> wait_for_saver_exit(Milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
    if (WaitForSingleObject(saver_.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
    Exit exit;
    exit.after = std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - start);
    GetExitCodeProcess(saver_.get(), &exit.status);
    return exit;
  }

 private:
  // The host's window and the saver the host started, polled for 10 s. A host that the shell
  // started is known by its window alone.
  void find_window_and_saver() {
    wait_until(
        [this] {
          window_ = FindWindowA("ZavirokPreviewHost", nullptr);
          if (window_ == nullptr) return false;
          DWORD host_id = 0;
          GetWindowThreadProcessId(window_, &host_id);
          if (child_.has_value() && host_id != child_->id()) return false;
          if (host_process() == nullptr)
            shell_started_host_ = UniqueHandle(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, host_id));
          const std::vector<DWORD> savers = savers_started_by(host_id);
          if (!savers.empty()) {
            saver_id_ = savers.front();
            saver_ = UniqueHandle(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, saver_id_));
          }
          return saver_.get() != nullptr;
        },
        10s);
  }

  HANDLE host_process() const { return child_.has_value() ? child_->handle() : shell_started_host_.get(); }

  std::optional<ChildProcess> child_;  // the host when this test started it itself
  UniqueHandle shell_started_host_;    // or when the Unix shell did
  HWND window_ = nullptr;              // not owned: the host's
  UniqueHandle saver_;
  DWORD saver_id_ = 0;
};

// The host's client area as the screen shows it.
std::vector<std::uint8_t> host_area_on_screen(HWND host) {
  POINT origin{0, 0};
  ClientToScreen(host, &origin);
  return capture_screen(RECT{origin.x, origin.y, origin.x + kHostWidth, origin.y + kHostHeight}).bytes;
}

// The top-left 152 x 112 pixels of the 40 preview frames of the style.
std::vector<std::vector<std::uint8_t>> expected_host_areas(render::FlagStyle style) {
  std::vector<std::vector<std::uint8_t>> areas;
  for (const flag_frames::Frame& frame : flag_frames::rendered_frames(style, flag_frames::Kind::preview))
    areas.push_back(flag_frames::top_left(frame, kHostWidth, kHostHeight));
  return areas;
}

// Grabs the host's area until it shows one of the frames and then until it shows another; a grab
// taken while the saver copies a frame (it does every 20 ms or so) may show parts of two, so one grab
// is not enough. Between grabs wait_until pauses 10 ms; a grab of the small area takes a few ms
// more. Returns the frames seen (numbers 1 to 40), at most two.
std::vector<int> preview_frames_seen(HWND host, const std::vector<std::vector<std::uint8_t>>& areas,
                                     Milliseconds timeout) {
  std::vector<int> seen;
  wait_until(
      [&] {
        const int frame = flag_frames::matching_frame(areas, host_area_on_screen(host));
        if (frame != 0 && (seen.empty() || seen.back() != frame)) seen.push_back(frame);
        return seen.size() >= 2;
      },
      timeout);
  return seen;
}

class PreviewOnScreen : public DesktopTest {};

struct StyleCase {
  const char* name;
  std::optional<std::string> stored_style;
  render::FlagStyle drawn;
};
void PrintTo(const StyleCase& style_case, std::ostream* out) { *out << style_case.name; }

class PreviewStyleOnScreen : public PreviewOnScreen, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(PreviewStyleOnScreen, p_draws_the_style_into_the_host_and_ends_within_100_ms_of_the_host_window_going) {
  const ScopedSetting style("Zavirok_tip", GetParam().stored_style);
  const auto areas = expected_host_areas(GetParam().drawn);

  PreviewHost host("/p");
  ASSERT_TRUE(host.ready()) << "no host window or no saver within 10 s";
  const std::vector<int> seen = preview_frames_seen(host.window(), areas, 10s);
  EXPECT_GE(seen.size(), 1u) << "the host's area never showed a preview frame of the style";
  EXPECT_GE(seen.size(), 2u) << "the preview did not move";
  EXPECT_EQ(visible_windows_of(host.saver_id()), std::vector<HWND>{}) << "the saver showed a window";
  ASSERT_TRUE(host.saver_running());

  host.destroy_window();
  const auto exit = host.wait_for_saver_exit(5s);
  ASSERT_TRUE(exit.has_value()) << "the saver did not end within 5 s of the host window going";
  EXPECT_EQ(exit->status, 0u);
  EXPECT_LE(exit->after.count(), 100) << "the saver ended " << exit->after.count() << " ms after the host window";
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PreviewStyleOnScreen,
    ::testing::Values(StyleCase{"red_green_stored", std::string("Red-Green"), render::FlagStyle::red_green},
                      StyleCase{"nothing_stored", std::nullopt, render::FlagStyle::white_red_white}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(PreviewOnScreen, c_with_a_handle_previews_and_shows_no_dialog) {
  const ScopedSetting style("Zavirok_tip", std::nullopt);
  PreviewHost host("/c");
  ASSERT_TRUE(host.ready()) << "no host window or no saver within 10 s";
  EXPECT_GE(preview_frames_seen(host.window(), expected_host_areas(render::FlagStyle::white_red_white), 10s).size(), 1u)
      << "the host's area never showed a preview frame";
  EXPECT_EQ(visible_windows_of(host.saver_id()), std::vector<HWND>{}) << "the saver showed a window";
  host.destroy_window();
  const auto exit = host.wait_for_saver_exit(5s);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->status, 0u);
}

TEST_F(PreviewOnScreen, a_second_preview_while_one_runs_ends_at_once_with_status_0) {
  const ScopedSetting style("Zavirok_tip", std::nullopt);
  const auto areas = expected_host_areas(render::FlagStyle::white_red_white);
  PreviewHost host("/p");
  ASSERT_TRUE(host.ready()) << "no host window or no saver within 10 s";
  ASSERT_GE(preview_frames_seen(host.window(), areas, 10s).size(), 1u);

  SaverProcess second("/p " + std::to_string(reinterpret_cast<std::uintptr_t>(host.window())));
  EXPECT_EQ(second.wait_for_exit(3s), std::optional<DWORD>(0));
  EXPECT_TRUE(host.saver_running()) << "the first preview ended";
  EXPECT_GE(preview_frames_seen(host.window(), areas, 5s).size(), 2u) << "the first preview stopped drawing";
}

TEST_F(PreviewOnScreen, a_preview_that_finds_the_guard_event_taken_ends_at_once_with_status_0_without_drawing) {
  // Another process holds the preview's guard event, not signalled, as a running preview does.
  const UniqueHandle guard(CreateEventA(nullptr, FALSE, FALSE, "Zavirok.Preview"));
  ASSERT_NE(guard.get(), nullptr);
  const ScopedSetting style("Zavirok_tip", std::nullopt);
  PreviewHost host("/p");
  ASSERT_TRUE(host.ready()) << "no host window or no saver within 10 s";
  const auto exit = host.wait_for_saver_exit(3s);
  ASSERT_TRUE(exit.has_value()) << "the saver did not end within 3 s";
  EXPECT_EQ(exit->status, 0u);
  EXPECT_EQ(flag_frames::matching_frame(expected_host_areas(render::FlagStyle::white_red_white),
                                        host_area_on_screen(host.window())),
            0)
      << "the host shows a preview frame";
}

// Another program in the session holds an event named "a", not signalled: it is not the preview's
// guard, and the preview draws.
TEST_F(PreviewOnScreen, an_event_named_a_held_by_another_program_leaves_the_preview_drawing) {
  const UniqueHandle other(CreateEventA(nullptr, FALSE, FALSE, "a"));
  ASSERT_NE(other.get(), nullptr);
  const ScopedSetting style("Zavirok_tip", std::nullopt);
  PreviewHost host("/p");
  ASSERT_TRUE(host.ready()) << "no host window or no saver within 10 s";
  EXPECT_GE(preview_frames_seen(host.window(), expected_host_areas(render::FlagStyle::white_red_white), 10s).size(), 2u)
      << "the preview did not draw";
  EXPECT_TRUE(host.saver_running());
}

// The device contexts of the host window that the saver took (GetDC) and gave back (ReleaseDC), in
// order, from Wine's trace. A device context lives in the process that took it: the host cannot see
// whether it was given back, GetGuiResources is a stub under Wine, and the saver ends right after
// the release, which would free a leaked one anyway. So the test reads the saver's own calls. With
// the channels below Wine writes them as
//   <pid>:<thread>:trace:win:NtUserGetDCEx (<window>,<region>,<flags>): returning <dc>
//   <pid>:<thread>:trace:win:release_dc <window> <dc>
// with the process id in four or more hex digits, the handles as 0x and hex digits.
constexpr char kDeviceContextChannels[] = "+pid,+win";

struct DeviceContextCalls {
  std::vector<std::string> taken;
  std::vector<std::string> given_back;
};

DeviceContextCalls device_context_calls(const std::string& trace, DWORD process, HWND window) {
  char process_prefix[16];
  std::snprintf(process_prefix, sizeof process_prefix, "%04lx:", static_cast<unsigned long>(process));
  char window_text[32];
  std::snprintf(window_text, sizeof window_text, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
  const std::string taken_marker = std::string(":trace:win:NtUserGetDCEx (") + window_text + ",";
  const std::string returning = "): returning ";
  const std::string given_back_marker = std::string(":trace:win:release_dc ") + window_text + " ";
  // The handle at the start of the text, up to a space or the end.
  const auto handle_at = [](const std::string& line, std::size_t start) {
    return line.substr(start, line.find(' ', start) - start);
  };

  DeviceContextCalls calls;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(process_prefix, 0) != 0) continue;
    if (line.find(taken_marker) != std::string::npos) {
      if (const std::size_t at = line.find(returning); at != std::string::npos)
        calls.taken.push_back(handle_at(line, at + returning.size()));
    } else if (const std::size_t at = line.find(given_back_marker); at != std::string::npos) {
      calls.given_back.push_back(handle_at(line, at + given_back_marker.size()));
    }
  }
  return calls;
}

// The preview takes the host's device context once and gives it back before it ends.
TEST_F(PreviewOnScreen, p_gives_back_the_device_context_of_the_host_window_when_it_ends) {
  const ScopedSetting style("Zavirok_tip", std::nullopt);
  const TraceFile trace;
  DWORD saver_id = 0;
  HWND window = nullptr;
  {
    PreviewHost host("/p", kDeviceContextChannels, trace);
    ASSERT_TRUE(host.ready()) << "no host window or no saver within 10 s";
    saver_id = host.saver_id();
    window = host.window();
    EXPECT_GE(preview_frames_seen(window, expected_host_areas(render::FlagStyle::white_red_white), 10s).size(), 1u)
        << "the host's area never showed a preview frame";
    host.destroy_window();
    const auto exit = host.wait_for_saver_exit(5s);
    ASSERT_TRUE(exit.has_value()) << "the saver did not end within 5 s of the host window going";
    EXPECT_EQ(exit->status, 0u);
  }
  const DeviceContextCalls calls = device_context_calls(trace.text(), saver_id, window);
  ASSERT_EQ(calls.taken.size(), 1u) << "GetDC calls of the saver for the host window in Wine's trace (none: the "
                                       "trace was not written, or Wine writes it in another form)";
  EXPECT_EQ(calls.given_back, calls.taken) << "the saver did not give back the device context it took";
}

// A window this test made and destroyed: a handle that is not a window any more.
std::string handle_of_a_destroyed_window() {
  HWND window = CreateWindowExA(0, "STATIC", "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(window));
  DestroyWindow(window);
  return handle;
}

TEST_F(PreviewOnScreen, a_handle_that_is_not_a_window_ends_at_once_with_status_0) {
  for (const std::string& handle : {handle_of_a_destroyed_window(), std::string("0")}) {
    SaverProcess saver("/p " + handle);
    EXPECT_EQ(saver.wait_for_exit(3s), std::optional<DWORD>(0)) << "handle " << handle;
    EXPECT_EQ(saver.visible_windows(), std::vector<HWND>{}) << "handle " << handle;
  }
}

}  // namespace
}  // namespace zavirok::e2e
