// What the hack's tests on a private X server need: the server itself, child processes, the
// exporter's frames, reading a window back, and the shared-memory segments a process made.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace xvfb {

using namespace std::chrono_literals;

// A program run by a test. The destructor ends it if it still runs (SIGTERM, then SIGKILL).
class ChildProcess {
 public:
  // `environment` entries replace or add variables; a value of nullopt removes one.
  ChildProcess(const std::vector<std::string>& arguments,
               const std::map<std::string, std::optional<std::string>>& environment);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  void signal(int number);
  // The exit status, or nullopt if it has not ended within `limit`; -signal if a signal ended it.
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
  // Everything it wrote on stderr so far.
  std::string error_output() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string error_file_;
};

// An Xvfb on a display of its own, chosen by the server (-displayfd), ended with the object
// (SIGTERM; SIGKILL, and a failed test, if it has not ended 10 s later).
class Server {
 public:
  // `screen` as Xvfb takes it ("1024x768x24"); `extra` arguments follow, e.g. "-extension MIT-SHM".
  // Throws if the server has not taken connections within 30 s.
  explicit Server(const std::string& screen, const std::vector<std::string>& extra = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  const std::string& display_name() const { return display_name_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string display_name_;
};

// A limit on a wait for the server's answer, while this object lives: should `limit` pass first,
// it says on stderr what was waited for and kills the server, so that the wait ends with the lost
// connection's error (which ends the test) instead of hanging it.
class ServerWait {
 public:
  ServerWait(pid_t server, std::string what, std::chrono::seconds limit = 60s);

 private:
  std::jthread watcher_;
};

// The exporter's 40 frames of one style and picture, 340 rows of 550 x 3 bytes each (blue, green,
// red); frame k (1 to 40) is the frame after k ticks.
class ExpectedFrames {
 public:
  ExpectedFrames(const std::string& style, bool preview);
  // 0xRRGGBB of pixel (x, y) of frame k.
  std::uint32_t rgb(int frame, int x, int y) const {
    const std::uint8_t* pixel =
        &bytes_[((static_cast<std::size_t>(frame - 1) * 340 + static_cast<std::size_t>(y)) * 550 +
                 static_cast<std::size_t>(x)) *
                3];
    return static_cast<std::uint32_t>(pixel[2]) << 16 | static_cast<std::uint32_t>(pixel[1]) << 8 | pixel[0];
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The pixels of a window as the server holds them, as 0xRRGGBB (plus any bits beyond the colour
// masks, such as the alpha of a 32-bit visual).
struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// Where the frame is expected in the window.
struct Placement {
  int left;
  int top;
  int scale;
  int source_width;   // 550 on the stage, 152 for the preview
  int source_height;  // 340 or 112
};

// The frame (1 to 40) that the window shows at `placement` with every other pixel black, or
// nullopt. `extra_bits` are set in every pixel the window holds (the alpha of a 32-bit visual).
std::optional<int> frame_shown(const WindowPixels& window, const ExpectedFrames& frames, const Placement& placement,
                               std::uint32_t extra_bits = 0);

// The shared-memory segments whose creator is `pid`, as `ipcs -m -p` lists them.
int shared_memory_segments_of(pid_t pid);

// The ids of the System V shared-memory segments that the running process `pid` has attached.
std::vector<int> attached_segments(pid_t pid);

// Those of `ids` that still exist on the system.
std::vector<int> existing_segments(const std::vector<int>& ids);

// Paths of the programs under test: the hack is the build's own, or the one that the environment
// variable ZAVIROK_HACK_UNDER_TEST names.
std::string hack_path();

// A fresh folder, removed with the object: under the system's temporary folder, or under `parent`.
class TemporaryFolder {
 public:
  TemporaryFolder();
  explicit TemporaryFolder(const std::string& parent);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace xvfb
