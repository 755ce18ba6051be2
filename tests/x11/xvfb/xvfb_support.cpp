/*
 * Runs the processes the tests need and judges what they show and leave behind. Server starts a
 * private Xvfb and learns its display number through a pipe; ChildProcess starts other programs
 * and keeps their standard error in a file; both end and reap their child on destruction.
 * ServerWait watches over a blocking X call from a second thread. ExpectedFrames has the exporter
 * write the 40 reference frames, and frame_shown looks for one of them in a window's pixels. The
 * last functions find a process's shared memory segments and tell which still exist.
 */
#include "xvfb_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace xvfb {

namespace {

// The pointers lead into `texts`, which must stay alive and unchanged until the spawn call has
// returned. The null at the end is what marks the end of argv and envp.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A name with a value is set and one with nullopt is removed: {A: "1", B: nullopt} gives A=1 and
// no B. Inherited entries for changed names are dropped first, so no name ends up with both an old
// and a new value.
std::vector<std::string> environment_with(const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (changes.count(name) == 0) result.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

// Waits up to `limit` for the child `pid` to end: its waitpid status, or nullopt if it still runs.
std::optional<int> end_of_child(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    // Success also reaps the child, so its status can be had just once and the caller must keep
    // it. A limit of 0 still makes this one check.
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
}

}  // namespace

TemporaryFolder::TemporaryFolder() : TemporaryFolder(std::filesystem::temp_directory_path().string()) {}

TemporaryFolder::TemporaryFolder(const std::string& parent) {
  std::string pattern = (std::filesystem::path(parent) / "zavirok-x11-test.XXXXXX").string();
  // mkdtemp writes the name it chose over the X's, so it needs a buffer it may change.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // With an error_code a failed removal does not throw, which a destructor must not do.
  std::filesystem::remove_all(path_, ignored);
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::optional<std::string>>& environment) {
  // A file rather than a pipe: the child cannot block on a full pipe that nobody reads, and the
  // text can be read while it runs and after it ended.
  char pattern[] = "/tmp/zavirok-x11-stderr.XXXXXX";
  const int error_descriptor = mkstemp(pattern);
  if (error_descriptor < 0) throw std::runtime_error("mkstemp: " + std::string(std::strerror(errno)));
  error_file_ = pattern;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, error_descriptor, 2);
  std::vector<std::string> argument_texts = arguments;
  std::vector<std::string> environment_texts = environment_with(environment);
  std::vector<char*> argv = pointers_to(argument_texts);
  std::vector<char*> envp = pointers_to(environment_texts);
  const int result = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(error_descriptor);
  // posix_spawnp returns its error number, so the message comes from `result`, not errno.
  if (result != 0) throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(result));
}

ChildProcess::~ChildProcess() {
  // SIGTERM first: runuser passes it on to the program it runs, SIGKILL it could not.
  if (running()) kill(pid_, SIGTERM);
  // Five seconds to end in order, then SIGKILL, with a second wait that reaps the child. The error
  // file goes last, when the child no longer needs it.
  if (!wait_for_exit(5s)) {
    kill(pid_, SIGKILL);
    wait_for_exit(10s);
  }
  std::remove(error_file_.c_str());
}

// A wait of 0 ms is a single check, which also reaps an ended child and records its status.
bool ChildProcess::running() { return !wait_for_exit(0ms); }

void ChildProcess::signal(int number) {
  // Once the child is reaped its pid may belong to another process, so nothing is sent then.
  if (running()) kill(pid_, number);
}

// The exit code, or the negated signal number: exit(3) gives 3, death by SIGTERM gives -15, and
// nullopt means still running. The result is kept, since waitpid delivers it once.
std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds limit) {
  if (status_) return status_;
  if (const std::optional<int> status = end_of_child(pid_, limit)) {
    status_ = WIFEXITED(*status) ? WEXITSTATUS(*status) : -WTERMSIG(*status);
  }
  return status_;
}

std::string ChildProcess::error_output() const {
  std::ifstream file(error_file_);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Server::Server(const std::string& screen, const std::vector<std::string>& extra) {
  int descriptors[2];
  // Close-on-exec leaves Xvfb with just descriptor 3, the copy made by dup2, which does not carry
  // the flag.
  if (pipe2(descriptors, O_CLOEXEC) != 0) throw std::runtime_error("pipe2: " + std::string(std::strerror(errno)));
  // The server writes its display number on descriptor 3 once it takes connections.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, descriptors[1], 3);
  // Without -noreset the server would start afresh whenever its last client disconnects, losing
  // what was set up between two clients.
  std::vector<std::string> arguments = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                                        screen, "-nolisten",  "tcp", "-noreset"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  std::vector<char*> argv = pointers_to(arguments);
  const int result = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this end still open here, the read below would not see end of file when Xvfb dies early,
  // and would wait out the full 30 s.
  close(descriptors[1]);
  if (result != 0) {
    close(descriptors[0]);
    throw std::runtime_error("cannot start Xvfb (scripts/setup installs it): " + std::string(std::strerror(result)));
  }
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{descriptors[0], POLLIN, 0};
    char c = 0;
    // Ends at the deadline, on a poll error or at end of file. The time left is worked out anew
    // for each byte, so the 30 s hold for the whole number. Reading "99" and a newline gives the
    // display ":99".
    if (left <= 0ms || poll(&ready, 1, static_cast<int>(left.count())) != 1 || read(descriptors[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  close(descriptors[0]);
  if (number.empty()) {
    // The destructor does not run for an object whose constructor throws, so the child is ended
    // and reaped here.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("Xvfb -screen 0 " + screen + " did not take connections within 30 s");
  }
  display_name_ = ":" + number;
}

Server::~Server() {
  kill(pid_, SIGTERM);
  // A server that a ServerWait has killed stays a zombie until it is reaped here, so its pid is
  // still its own and this returns at once.
  if (end_of_child(pid_, 10s)) return;
  ADD_FAILURE() << "Xvfb " << display_name_ << " still running 10 s after SIGTERM; killed";
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

// The thread has its own copies of the pid and the text. It sleeps until a stop is requested,
// which means the answer came, or until the limit has passed.
ServerWait::ServerWait(pid_t server, std::string what, std::chrono::seconds limit)
    : watcher_([server, what = std::move(what), limit](const std::stop_token& answered) {
        std::mutex mutex;
        std::condition_variable_any woken;
        std::unique_lock lock(mutex);
        // The predicate stays false, so a chance wake-up goes back to sleep; just a stop or the
        // limit ends the wait. The return value is false either way, hence the check that follows.
        woken.wait_for(lock, answered, limit, [] { return false; });
        if (answered.stop_requested()) return;
        std::fprintf(stderr, "%s: no answer from the X server in %lld s; killing it\n", what.c_str(),
                     static_cast<long long>(limit.count()));
        // The server's death breaks the connection, which ends the Xlib call that is blocked on
        // it.
        kill(server, SIGKILL);
      }) {}

ExpectedFrames::ExpectedFrames(const std::string& style, bool preview) {
  TemporaryFolder folder;
  const std::string output = folder.path() + "/frames.bgr";
  std::vector<std::string> arguments = {ZAVIROK_FRAMES_EXPORTER, "--style", style, "--frames", "40"};
  if (preview) arguments.push_back("--preview");
  arguments.push_back(output);
  ChildProcess exporter(arguments, {});
  // An exporter still running after 60 s yields nullopt, which also differs from 0, so a timeout
  // throws as well.
  if (exporter.wait_for_exit(60s) != 0) throw std::runtime_error("zavirok-frames failed: " + exporter.error_output());
  std::ifstream file(output, std::ios::binary);
  bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // 40 frames of 340 rows, 550 pixels and 3 bytes each: 22,440,000 bytes.
  if (bytes_.size() != 40u * 340u * 550u * 3u) throw std::runtime_error("zavirok-frames wrote a short file");
}

std::optional<int> frame_shown(const WindowPixels& window, const ExpectedFrames& frames, const Placement& placement,
                               std::uint32_t extra_bits) {
  // The frame first, from one window pixel of each frame pixel; then every pixel of the window.
  std::optional<int> found;
  for (int frame = 1; frame <= 40 && !found; ++frame) {
    bool same = true;
    for (int y = 0; y < placement.source_height && same; ++y) {
      for (int x = 0; x < placement.source_width && same; ++x) {
        const int window_x = placement.left + x * placement.scale;
        const int window_y = placement.top + y * placement.scale;
        // Frame pixels that fall outside the window are not compared, so a picture larger than the
        // window can still be recognised.
        if (window_x < 0 || window_y < 0 || window_x >= window.width || window_y >= window.height) continue;
        // `extra_bits` are expected in each pixel on top of the colour: 0xff000000 turns 0x123456
        // into 0xff123456.
        same = window.at(window_x, window_y) == (extra_bits | frames.rgb(frame, x, y));
      }
    }
    if (same) found = frame;
  }
  if (!found) return std::nullopt;
  // Each row of the window as it should be, made once for every frame row it shows.
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(window.width));
  // Starting at -2, which no row yields, makes the first row always be built, even one outside the
  // picture.
  int row_made = -2;  // the frame row `expected` holds; -1 for a row outside the picture
  for (int y = 0; y < window.height; ++y) {
    // At top 10 and scale 2, window rows 10 and 11 show frame row 0, rows 12 and 13 frame row 1.
    // The lower bound is needed because division rounds towards zero: row 9 would give 0 too.
    const int frame_row = y >= placement.top && y < placement.top + placement.source_height * placement.scale
                              ? (y - placement.top) / placement.scale
                              : -1;
    if (frame_row != row_made) {
      for (int x = 0; x < window.width; ++x) {
        const bool inside =
            frame_row >= 0 && x >= placement.left && x < placement.left + placement.source_width * placement.scale;
        // Around the picture the window must be black, with the extra bits set there too.
        expected[static_cast<std::size_t>(x)] =
            extra_bits | (inside ? frames.rgb(*found, (x - placement.left) / placement.scale, frame_row) : 0);
      }
      row_made = frame_row;
    }
    const auto row = window.pixels.begin() + static_cast<std::ptrdiff_t>(y) * window.width;
    if (!std::equal(expected.begin(), expected.end(), row)) return std::nullopt;
  }
  return found;
}

int shared_memory_segments_of(pid_t pid) {
  FILE* listing = popen("ipcs -m -p", "r");
  if (listing == nullptr) throw std::runtime_error("cannot run ipcs");
  int count = 0;
  char line[512];
  while (std::fgets(line, sizeof line, listing) != nullptr) {
    // shmid owner cpid lpid
    std::istringstream fields(line);
    std::string shmid, owner, creator;
    if (!(fields >> shmid >> owner >> creator)) continue;
    // The digits test drops the headings. The match is on the creator: "32769 user 4321 4400"
    // counts for pid 4321, not for 4400.
    if (shmid.find_first_not_of("0123456789") == std::string::npos && creator == std::to_string(pid)) ++count;
  }
  pclose(listing);
  return count;
}

std::vector<int> attached_segments(pid_t pid) {
  // A segment's mapping names /SYSV and its key; the inode field is the segment's id.
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<int> ids;
  for (std::string line; std::getline(maps, line);) {
    if (line.find(" /SYSV") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string range, permissions, offset, device;
    long inode = -1;
    // In "... rw-s 00000000 00:01 32769 /SYSV00000000" the id is 32769. A segment attached twice
    // is listed twice.
    if (fields >> range >> permissions >> offset >> device >> inode) ids.push_back(static_cast<int>(inode));
  }
  return ids;
}

// Takes ids noted while a process ran, such as those of attached_segments, and returns the ones
// the system still lists; empty means they are all gone.
std::vector<int> existing_segments(const std::vector<int>& ids) {
  std::ifstream table("/proc/sysvipc/shm");
  std::vector<int> found;
  std::string line;
  std::getline(table, line);  // the heading
  for (; std::getline(table, line);) {
    std::istringstream fields(line);
    long key = 0;
    int id = -1;
    if (!(fields >> key >> id)) continue;
    for (const int wanted : ids) {
      if (wanted == id) found.push_back(id);
    }
  }
  return found;
}

std::string hack_path() {
  // Another build of the hack, such as the one a package installed, is held to the same tests.
  if (const char* other = std::getenv("ZAVIROK_HACK_UNDER_TEST"); other != nullptr && *other != '\0') return other;
  return ZAVIROK_HACK;
}

}  // namespace xvfb
