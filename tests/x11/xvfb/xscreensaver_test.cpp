// The hack as the real XScreenSaver daemon runs it: Debian's xscreensaver in a private Xvfb, with
// a ~/.xscreensaver that names only zavirok. The daemon refuses to start hacks as root, so as
// root the daemon and its commands run as the unprivileged user nobody, with a home of the test's.
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "x_client.h"

namespace xvfb {
namespace {

// The daemon's user: nobody when the test runs as root, else the test's own.
class DaemonUser {
 public:
  explicit DaemonUser(const std::string& home) : home_(home) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr) throw std::runtime_error("no user nobody to run xscreensaver as");
      std::filesystem::permissions(home, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
      for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) throw std::runtime_error("chown");
      }
      if (chown(home.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) throw std::runtime_error("chown");
      as_nobody_ = true;
    }
  }

  std::vector<std::string> command(const std::string& display, std::vector<std::string> arguments) const {
    std::vector<std::string> line;
    if (as_nobody_) line = {"runuser", "-u", "nobody", "--"};
    line.insert(line.end(), {"env", "HOME=" + home_, "PATH=" + home_ + "/bin:/usr/bin:/bin", "DISPLAY=" + display});
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
  }

 private:
  std::string home_;
  bool as_nobody_ = false;
};

std::optional<int> run(const DaemonUser& user, const Server& server, const std::vector<std::string>& arguments) {
  ChildProcess command(user.command(server.display_name(), arguments), {});
  return command.wait_for_exit(30s);
}

// Whether the daemon says the screen is in `state` ("blanked" or "non-blanked"): its status, which
// it publishes once it watches the screen, not merely its version, which it shows from its start.
bool daemon_reports(const DaemonUser& user, const Server& server, const std::string& state) {
  return run(user, server, {"sh", "-c", "xscreensaver-command -time | grep -q 'screen " + state + " since'"}) == 0;
}

// The processes whose executable is `path`.
std::vector<pid_t> processes_of(const std::string& path) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path() / "exe", error) == path) found.push_back(std::stoi(name));
  }
  return found;
}

std::vector<std::string> null_separated(const std::string& file) {
  std::ifstream stream(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (std::string::size_type end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  return parts;
}

TEST(HackUnderXScreenSaver, activate_shows_the_flag_on_the_screen_and_deactivate_ends_the_hack) {
  ASSERT_EQ(system("command -v xscreensaver >/dev/null && command -v xscreensaver-command >/dev/null"), 0)
      << "xscreensaver is not installed; scripts/setup installs it";
  const ExpectedFrames frames("white-red-white", false);
  Server server("1024x768x24");
  TestClient client(server);

  // In /tmp, which every user may enter, whatever TMPDIR says.
  TemporaryFolder home("/tmp");
  std::filesystem::create_directory(home.path() + "/bin");
  const std::string hack = home.path() + "/bin/zavirok";
  std::filesystem::copy_file(hack_path(), hack);
  std::ofstream(home.path() + "/.xscreensaver") << "mode: one\n"
                                                   "selected: 0\n"
                                                   "programs: zavirok -root\n"
                                                   "timeout: 1:00:00\n"
                                                   "lock: False\n"
                                                   "fade: False\n"
                                                   "unfade: False\n"
                                                   "splash: False\n"
                                                   "dpmsEnabled: False\n";
  const DaemonUser user(home.path());

  // Verbose, so that a failure shows each step the daemon took.
  ChildProcess daemon(user.command(server.display_name(), {"xscreensaver", "-no-splash", "-verbose"}), {});
  ASSERT_TRUE(eventually([&] { return daemon_reports(user, server, "non-blanked"); }))
      << "the daemon did not report its state: " << daemon.error_output();
  ASSERT_EQ(run(user, server, {"xscreensaver-command", "-activate"}), 0);
  ASSERT_TRUE(eventually([&] { return daemon_reports(user, server, "blanked"); }))
      << "the daemon did not blank: " << daemon.error_output();

  // The daemon starts its hacks at a low priority, which a loaded machine serves last.
  std::vector<pid_t> hacks;
  ASSERT_TRUE(eventually([&] { return !(hacks = processes_of(hack)).empty(); }, 60s))
      << "the daemon started no zavirok: " << daemon.error_output();
  ASSERT_EQ(hacks.size(), 1u);
  const pid_t pid = hacks.front();
  const std::vector<std::string> command_line = null_separated("/proc/" + std::to_string(pid) + "/cmdline");
  ASSERT_GE(command_line.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(command_line.begin() + 1, command_line.end()), std::vector<std::string>{"--root"})
      << "the daemon's way of starting it has changed";
  bool has_window = false;
  for (const std::string& variable : null_separated("/proc/" + std::to_string(pid) + "/environ")) {
    has_window = has_window || variable.starts_with("XSCREENSAVER_WINDOW=0x");
  }
  EXPECT_TRUE(has_window) << "started without XSCREENSAVER_WINDOW";

  EXPECT_TRUE(shows_frames_in_order(client, client.root(), frames, {252, 204, 1, 550, 340}, 4, kDefaultTick))
      << daemon.error_output();
  const std::vector<int> segments = attached_segments(pid);
  EXPECT_GE(segments.size(), 1u);

  ASSERT_EQ(run(user, server, {"xscreensaver-command", "-deactivate"}), 0);
  EXPECT_TRUE(eventually([&] { return processes_of(hack).empty(); })) << "the hack did not end";
  EXPECT_EQ(existing_segments(segments), std::vector<int>{}) << "shared memory left behind";

  run(user, server, {"xscreensaver-command", "-exit"});
  EXPECT_TRUE(daemon.wait_for_exit(20s).has_value());
  const std::string log = daemon.error_output();
  // What the hack itself said: a line of its own, not the daemon's account of starting it.
  EXPECT_EQ(("\n" + log).find("\nzavirok:"), std::string::npos) << log;
}

}  // namespace
}  // namespace xvfb
