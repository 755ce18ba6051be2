// The same session makes the same OS calls on the simulated desktop and as the real Zavirok.scr
// under Wine. Each session of the table runs twice in this program: once as the program code on the
// simulated desktop, scripted with the input a user gives, and once as the real Zavirok.scr, given
// that input for real, with Wine's relay trace recording every call it makes into user32, gdi32,
// advapi32 and kernel32 (and Wine's +system channel the display-mode records it hands
// ChangeDisplaySettingsA). The two lists of calls are compared after handles are named in the order
// they appear; the first call that differs fails the session. Where Wine and the simulated desktop
// rightly differ, the table of allowances below says so, once, with the reason.
#include "os_calls.h"

#include "desktop_test.h"
#include "registry.h"
#include "saver_process.h"
#include "unix_shell.h"

#include "saver/main.h"
#include "ui/sim/desktop.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#ifndef ZAVIROK_PREVIEW_HOST_PATH
#error "the build passes ZAVIROK_PREVIEW_HOST_PATH, the path of zavirok_preview_host.exe"
#endif
#ifndef ZAVIROK_SESSION_SCREEN
#error "the build passes ZAVIROK_SESSION_SCREEN: 1024, 800 or 2, the screen this program's sessions need"
#endif

namespace zavirok::e2e {
namespace {

using namespace std::chrono_literals;

// --- Allowances ---------------------------------------------------------------------------------

// Every right difference between the two sides, each with its reason. A call that one of these
// drops is left out of that side's list before the lists are compared.
const std::vector<Allowance>& allowances() {
  static const std::vector<Allowance> kAllowances = {
      {"the simulated message loop's own entries", Sides::simulated,
       "The simulated loop writes each message it waits for (GetMessageA), each look at the queue before "
       "idle work (PeekMessageA) and where the program asks it to end (PostQuitMessage). How many messages "
       "the real loop gets depends on the system's own (paint, ticks in real time, the X server's), so "
       "the trace leaves the loop out and the Win32 loop ends on a flag.",
       [](const OsCall& call) {
         return call.function == "GetMessageA" || call.function == "PeekMessageA" || call.function == "PostQuitMessage";
       }},
      {"messages the simulated controls send their form", Sides::simulated,
       "The simulated scroll bar and list write the notifications they send (WM_HSCROLL, CBN_SELCHANGE); "
       "they are messages, not calls of the program.",
       [](const OsCall& call) { return call.function == "WM_HSCROLL" || call.function == "CBN_SELCHANGE"; }},
      {"the DPI of the dialog's monitor", Sides::simulated,
       "The simulated desktop writes the question as one entry; the Win32 backend asks shcore's "
       "GetDpiForMonitor, a library the trace does not follow. The layout it gives is compared call by call.",
       [](const OsCall& call) { return call.function == "GetDpiForMonitor"; }},
      {"the timers' message-only window", Sides::wine,
       "The Win32 backend keeps its timers on a message-only window of class TZavirokTimers, made at its "
       "start and destroyed at its end; the simulated desktop runs timers without a window.",
       [](const OsCall& call) { return call.subject == "timer window"; }},
      {"text measured on the screen", Sides::wine,
       "The Win32 backend measures the controls' texts on the screen's device context (GetDC(NULL)); the "
       "simulated desktop measures them with its own font.",
       [](const OsCall& call) {
         return call.subject == "screen" && (call.function == "GetDC" || call.function == "ReleaseDC");
       }},
      {"the fonts' GDI objects", Sides::wine,
       "The Win32 backend deletes the fonts it made for the dialog's texts; the simulated desktop draws "
       "text with a built-in font and has no objects to delete.",
       [](const OsCall& call) { return call.text == "DeleteObject(other)"; }},
      {"the size of a maximized form", Sides::wine,
       "Windows asks a form that is being maximized for its largest size (WM_GETMINMAXINFO) and the "
       "backend answers with the primary screen's size; the simulated desktop maximizes a form itself.",
       [](const OsCall& call) { return call.in_message == "WM_GETMINMAXINFO"; }},
      {"the pointer polled between messages", Sides::both,
       "While a windowless control shows, the form library asks where the pointer is after each message "
       "(GetCursorPos, WindowFromPoint, ScreenToClient). How many messages come before a given input, "
       "and where the pointer is then, depends on the real clock and the X server, not on the program.",
       [](const OsCall& call) {
         return call.function == "GetCursorPos" || call.function == "WindowFromPoint" ||
                call.function == "ScreenToClient";
       }},
      {"a value's size asked first", Sides::wine,
       "The Win32 backend reads a value in two calls, its size first and then its data; the simulated "
       "registry answers the one read the program makes in one.",
       [](const OsCall& call) { return call.subject == "size query"; }},
      {"the runtime's own locks", Sides::wine,
       "The MinGW runtime (winpthreads) makes unnamed events and semaphores for its own locks, for one "
       "when an exception is first thrown; every kernel object of the program has a name.",
       [](const OsCall& call) { return call.subject == "unnamed object"; }},
      {"the tooltip's own window", Sides::wine,
       "The Win32 backend makes one comctl32 tooltip window for a form's tools when the first is added; the "
       "simulated desktop shows a child's tip itself, without a window, and writes only the tools.",
       [](const OsCall& call) { return call.function == "CreateWindowExA" && call.subject == "tooltip"; }},
      {"a form's window tied to its object", Sides::wine,
       "The Win32 backend keeps a pointer to the form's object in the window's user data (GWLP_USERDATA) for its "
       "window procedure; the simulated desktop keeps the form's sink in its own record.",
       [](const OsCall& call) {
         return call.function == "SetWindowLongPtrA" && call.text.find("GWLP_USERDATA") != std::string::npos;
       }},
  };
  return kAllowances;
}

// --- Sessions -----------------------------------------------------------------------------------

// What the registry holds when the session starts.
enum class Stored { nothing, key_locked, settings };

// The settings of the session that starts with settings stored: each valid, so each is used.
constexpr std::pair<const char*, const char*> kStoredSettings[] = {
    {"Zavirok_x", "150"}, {"Zavirok_y", "170"}, {"Zavirok_speed", "20"}, {"Zavirok_tip", "Red-Green"}};

// How the session ends, the same input on both sides.
enum class Ending {
  by_itself,           // nothing to do: the program ends during its start
  key,                 // the key A once the first frame is drawn
  seventh_move,        // the pointer drifts right from (0, 0) one pixel a move, until the saver ends
  ok_button,           // the pointer onto the Ok button, then a click
  close_button,        // the pointer onto the Close button, then a click
  host_destroyed,      // the preview host destroys its window once the first frame is drawn
  close_box_then_box,  // the dialog's close box, then Ok on the message box that comes
};

struct Session {
  const char* name;
  int screen;             // 1024 or 800 pixels wide, or 2 for two monitors
  const char* arguments;  // "<host>" stands for the preview host's handle
  Stored stored;
  Ending ending;
};

const Session kSessions[] = {
    {"s_ended_by_a_key", 1024, "/s", Stored::nothing, Ending::key},
    {"s_ended_by_the_seventh_move", 1024, "/s", Stored::nothing, Ending::seventh_move},
    {"c_with_ok", 1024, "/c", Stored::nothing, Ending::ok_button},
    {"c_with_close", 1024, "/c", Stored::nothing, Ending::close_button},
    {"c_with_ok_over_stored_settings", 1024, "/c", Stored::settings, Ending::ok_button},
    {"p_with_the_host_destroyed", 1024, "/p <host>", Stored::nothing, Ending::host_destroyed},
    {"a_refused_switch", 1024, "/x", Stored::nothing, Ending::by_itself},
    {"c_closed_with_the_key_locked", 1024, "/c", Stored::key_locked, Ending::close_box_then_box},
    {"s_on_a_screen_800_wide", 800, "/s", Stored::nothing, Ending::key},
    {"s_on_two_monitors", 2, "/s", Stored::nothing, Ending::key},
};

constexpr int kHostLeft = 600;  // where zavirok_preview_host puts its window
constexpr int kHostTop = 300;
constexpr ui::Rect kOkButton{88, 88, 163, 113};  // client coordinates of the dialog
constexpr ui::Rect kCloseButton{8, 88, 83, 113};

ui::Point centre(const ui::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

std::string with_host(std::string arguments, const std::string& host) {
  const std::size_t at = arguments.find("<host>");
  if (at != std::string::npos) arguments.replace(at, 6, host);
  return arguments;
}

// The four settings after a run; none for a missing one.
using Settings = std::map<std::string, std::optional<std::string>>;
constexpr const char* kSettingNames[] = {"Zavirok_x", "Zavirok_y", "Zavirok_speed", "Zavirok_tip"};

struct SessionRun {
  std::vector<OsCall> calls;
  int status = -1;
  Settings settings;
};

// --- The simulated desktop ----------------------------------------------------------------------

// The desktop as Wine gives it in this stage: Xvfb offers only the size it started with (at 32,
// 16 and 8 bits), and Xephyr's two monitors no mode at all. Without the "shell" desktop of the
// one-monitor sessions, Wine's Shell_TrayWnd exists but is not shown. The pointer starts at (0, 0),
// where the e2e tests leave it.
void set_up_simulated_desktop(sim::Desktop& desktop, int screen) {
  if (screen == 2) {
    desktop.set_display({1024, 768, 32}, {});
    desktop.set_monitors({{{0, 0, 1024, 768}, true}, {{1024, 0, 1824, 600}, false}});
    desktop.set_foreign_visible(desktop.taskbar(), false);
  } else {
    const int height = screen == 800 ? 600 : 768;
    desktop.set_display({screen, height, 32}, {{screen, height, 32}, {screen, height, 16}, {screen, height, 8}});
  }
  desktop.set_cursor_pos({0, 0});
}

SessionRun run_simulated(const Session& session) {
  sim::Desktop desktop;
  desktop.set_time_limit(60 * 1000);
  set_up_simulated_desktop(desktop, session.screen);
  if (session.stored == Stored::key_locked) desktop.sim_registry().deny_key("HKEY_CURRENT_USER\\Zavirok");
  if (session.stored == Stored::settings) {
    for (const auto& [name, text] : kStoredSettings)
      desktop.sim_registry().set_string("HKEY_CURRENT_USER\\Zavirok", name, text);
  }

  std::string arguments = session.arguments;
  if (session.ending == Ending::host_destroyed) {
    const ui::WindowHandle host =
        desktop.add_foreign_window("ZavirokPreviewHost", {kHostLeft, kHostTop, kHostLeft + 152, kHostTop + 112}, true);
    arguments = with_host(arguments, std::to_string(host));
    desktop.at(500, [&desktop, host] { desktop.destroy_foreign_window(host); });
  }
  auto form = [&desktop]() -> const sim::Window* {
    for (ui::WindowHandle handle : desktop.own_windows()) {
      const sim::Window* window = desktop.window(handle);
      if (window != nullptr && window->visible && window->style.border == ui::BorderStyle::single) return window;
    }
    return nullptr;
  };
  auto on_form = [form](ui::Point client) {
    const sim::Window* window = form();
    return window == nullptr ? client
                             : ui::Point{window->client_origin.x + client.x, window->client_origin.y + client.y};
  };
  switch (session.ending) {
    case Ending::by_itself:
    case Ending::host_destroyed:
      break;
    case Ending::key:
      desktop.at(500, [&desktop] { desktop.key_down('A'); });
      break;
    case Ending::seventh_move:
      for (int x = 1; x <= 28; ++x)
        desktop.at(500 + 10 * static_cast<std::uint64_t>(x), [&desktop, x] { desktop.move_mouse({x, 0}); });
      break;
    case Ending::ok_button:
    case Ending::close_button: {
      const ui::Point target = centre(session.ending == Ending::ok_button ? kOkButton : kCloseButton);
      desktop.at(500, [&desktop, on_form, target] { desktop.move_mouse(on_form(target)); });
      desktop.at(700, [&desktop, on_form, target] { desktop.click(on_form(target)); });
      break;
    }
    case Ending::close_box_then_box:
      desktop.at(500, [&desktop] {
        for (ui::WindowHandle window : desktop.own_windows()) desktop.close_window(window);
      });
      break;
  }
  desktop.set_command_line("C:\\windows\\system32\\Zavirok.scr " + arguments);

  SessionRun run;
  try {
    run.status = saver::run_program(desktop);
  } catch (const sim::Stalled& stalled) {
    throw std::runtime_error("the simulated run could not go on: " + stalled.message);
  }
  run.calls = calls_of_journal(desktop.journal().entries());
  for (const char* name : kSettingNames) {
    const auto value = desktop.sim_registry().value("HKEY_CURRENT_USER\\Zavirok", name);
    if (value && value->type == ui::kRegSz) {
      std::string text(value->data.begin(), value->data.end());
      if (!text.empty() && text.back() == '\0') text.pop_back();
      run.settings[name] = text;
    } else {
      run.settings[name] = std::nullopt;
    }
  }
  return run;
}

// --- The real program under Wine ----------------------------------------------------------------

std::string read_file(const std::string& windows_file) {
  std::ifstream file(windows_file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Wine's relay trace kept to the functions the comparison knows, for the processes that start while
// the object lives; the setting is put back as it was when it goes.
class RelayInclude {
 public:
  RelayInclude() {
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Debug", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS)
      throw std::runtime_error("cannot open HKCU\\Software\\Wine\\Debug");
    char before[4096] = {};
    DWORD size = sizeof before - 1;
    DWORD type = REG_NONE;
    if (RegQueryValueExA(key_, "RelayInclude", nullptr, &type, reinterpret_cast<BYTE*>(before), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ)
      before_ = std::string(before);
    const std::string list = relay_include_list();
    RegSetValueExA(key_, "RelayInclude", 0, REG_SZ, reinterpret_cast<const BYTE*>(list.c_str()),
                   static_cast<DWORD>(list.size() + 1));
  }
  ~RelayInclude() {
    if (before_) {
      RegSetValueExA(key_, "RelayInclude", 0, REG_SZ, reinterpret_cast<const BYTE*>(before_->c_str()),
                     static_cast<DWORD>(before_->size() + 1));
    } else {
      RegDeleteValueA(key_, "RelayInclude");
    }
    RegCloseKey(key_);
  }
  RelayInclude(const RelayInclude&) = delete;
  RelayInclude& operator=(const RelayInclude&) = delete;

 private:
  HKEY key_ = nullptr;
  std::optional<std::string> before_;
};

// The key HKEY_CURRENT_USER\Zavirok with a DACL that refuses everyone, given back its default access
// when the object goes.
class LockedKey {
 public:
  LockedKey() {
    if (!set_key_dacl(true)) throw std::runtime_error("cannot lock HKCU\\Zavirok");
  }
  ~LockedKey() { set_key_dacl(false); }
  LockedKey(const LockedKey&) = delete;
  LockedKey& operator=(const LockedKey&) = delete;
};

// The size of the image that a program file loads as (its optional header's SizeOfImage).
std::uint64_t image_size(const std::string& windows_file) {
  const std::string bytes = read_file(windows_file);
  auto word = [&](std::size_t at) {
    if (at + 4 > bytes.size()) throw std::runtime_error("not a program file: " + windows_file);
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
      value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
  };
  const std::uint32_t header = word(0x3C);
  return word(header + 24 + 56);
}

// The saver started by the Unix shell with Wine's relay trace on, its standard error (where Wine
// writes its traces) sent to a file in the test run's Wine environment. For a preview the shell
// starts the preview host, which starts the saver; the trace then holds both, each under its
// process id.
class TracedSaver {
 public:
  TracedSaver(const std::string& arguments, bool through_preview_host) {
    const char* folder = std::getenv("ZAVIROK_WINE_ENV");
    trace_path_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/same-calls-" +
                  std::to_string(GetCurrentProcessId()) + ".log";
    std::string command = "WINEDEBUG=+pid,+relay,+loaddll,+system exec wine ";
    if (through_preview_host) {
      command += shell_quoted(ZAVIROK_PREVIEW_HOST_PATH) + " /p " + shell_quoted(saver_path());
    } else {
      command += shell_quoted(saver_path()) + " " + arguments;
    }
    command += " 2>" + shell_quoted(trace_path_);
    start_unix_shell(command);
    // Wine hands back no handle to the Windows process the shell's wine starts: it is found by name.
    std::vector<DWORD> savers;
    if (!wait_until([&] { return !(savers = running_savers()).empty(); }, 10s))
      throw std::runtime_error("Zavirok.scr did not start within 10 s");
    process_ = UniqueHandle(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, savers[0]));
    id_ = savers[0];
    if (process_.get() == nullptr) throw std::runtime_error("cannot open the saver's process");
  }
  ~TracedSaver() {
    if (running()) {
      TerminateProcess(process_.get(), 99);
      WaitForSingleObject(process_.get(), 5000);
    }
    DeleteFileA(windows_path(trace_path_).c_str());
  }
  TracedSaver(const TracedSaver&) = delete;
  TracedSaver& operator=(const TracedSaver&) = delete;

  DWORD id() const { return id_; }
  bool running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }
  std::optional<DWORD> wait_for_exit(Milliseconds timeout) const {
    if (!wait_until([this] { return !running(); }, timeout)) return std::nullopt;
    DWORD status = 0;
    GetExitCodeProcess(process_.get(), &status);
    return status;
  }
  std::string trace() const { return read_file(windows_path(trace_path_)); }
  // Whether the saver has copied a frame to a window (the first tick, or the first preview frame).
  bool drew_a_frame() const { return trace().find(".BitBlt(") != std::string::npos; }
  bool owns(HWND window) const {
    DWORD owner = 0;
    return window != nullptr && GetWindowThreadProcessId(window, &owner) != 0 && owner == id_;
  }
  HWND visible_window() const {
    const std::vector<HWND> windows = visible_windows_of(id_);
    return windows.empty() ? nullptr : windows.front();
  }

 private:
  std::string trace_path_;
  UniqueHandle process_;
  DWORD id_ = 0;
};

// Moves the pointer and waits until it is there.
bool pointer_to(int x, int y) {
  move_mouse_to(x, y);
  return wait_until(
      [&] {
        const POINT at = cursor_position();
        return at.x == x && at.y == y;
      },
      2s);
}

void give_the_ending(const Session& session, TracedSaver& saver) {
  auto wait_for = [](const std::function<bool()>& condition, const char* what) {
    if (!wait_until(condition, 15s)) throw std::runtime_error(std::string("waited in vain for ") + what);
  };
  switch (session.ending) {
    case Ending::by_itself:
      return;
    case Ending::key:
      wait_for([&] { return saver.drew_a_frame(); }, "the first frame");
      wait_for([&] { return saver.owns(GetForegroundWindow()); }, "the saver in the foreground");
      press_key('A');
      return;
    case Ending::seventh_move:
      wait_for([&] { return saver.drew_a_frame(); }, "the first frame");
      // One-pixel steps: Wine echoes a move from another process back to the old position and
      // forward again, and the echo stays within 3 pixels of the last counted position.
      for (int x = 1; x <= 200 && saver.running(); ++x) {
        if (!pointer_to(x, 0)) throw std::runtime_error("the pointer did not reach (" + std::to_string(x) + ", 0)");
      }
      return;
    case Ending::ok_button:
    case Ending::close_button: {
      HWND form = nullptr;
      wait_for([&] { return (form = saver.visible_window()) != nullptr && GetForegroundWindow() == form; },
               "the dialog in the foreground");
      const ui::Point target = centre(session.ending == Ending::ok_button ? kOkButton : kCloseButton);
      POINT at{target.x, target.y};
      ClientToScreen(form, &at);
      if (!pointer_to(at.x, at.y)) throw std::runtime_error("the pointer did not reach the button");
      click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
      return;
    }
    case Ending::host_destroyed: {
      HWND host = nullptr;
      wait_for([&] { return (host = FindWindowA("ZavirokPreviewHost", nullptr)) != nullptr; }, "the preview host");
      wait_for([&] { return saver.drew_a_frame(); }, "the first preview frame");
      DWORD_PTR result = 0;
      SendMessageTimeoutA(host, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &result);
      return;
    }
    case Ending::close_box_then_box: {
      HWND form = nullptr;
      wait_for([&] { return (form = saver.visible_window()) != nullptr; }, "the dialog");
      PostMessageA(form, WM_CLOSE, 0, 0);
      HWND box = nullptr;
      wait_for([&] { return (box = FindWindowA("#32770", "Zavirok")) != nullptr && GetDlgItem(box, IDOK) != nullptr; },
               "the message box");
      PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
      return;
    }
  }
}

SessionRun run_under_wine(const Session& session) {
  for (const char* name : kSettingNames) delete_setting(name);
  const RelayInclude relay;
  std::optional<LockedKey> locked;
  if (session.stored == Stored::key_locked) locked.emplace();
  if (session.stored == Stored::settings) {
    for (const auto& [name, text] : kStoredSettings) write_setting(name, text);
  }
  TracedSaver saver(session.arguments, session.ending == Ending::host_destroyed);
  give_the_ending(session, saver);
  SessionRun run;
  const std::optional<DWORD> status = saver.wait_for_exit(20s);
  if (!status) throw std::runtime_error("the saver did not end within 20 s of its last input");
  run.status = static_cast<int>(*status);
  locked.reset();

  const std::string trace = saver.trace();
  const std::optional<LoadedModule> module = loaded_module(trace, "Zavirok.scr");
  if (!module) throw std::runtime_error("Wine's trace does not say where it loaded Zavirok.scr");
  run.calls = calls_of_relay_trace(trace, module->process_id, module->base, image_size(saver_path()));
  for (const char* name : kSettingNames) run.settings[name] = read_setting(name);
  for (const char* name : kSettingNames) delete_setting(name);
  return run;
}

// --- The comparison -----------------------------------------------------------------------------

class SameCalls : public DesktopTest, public ::testing::WithParamInterface<Session> {};

TEST_P(SameCalls, on_the_simulated_desktop_and_under_wine) {
  const Session& session = GetParam();
  const SessionRun simulated = run_simulated(session);
  const SessionRun wine = run_under_wine(session);

  const std::vector<OsCall> simulated_calls = compared_calls(simulated.calls, Side::simulated, allowances());
  const std::vector<OsCall> wine_calls = compared_calls(wine.calls, Side::wine, allowances());
  const std::string difference = first_difference(simulated_calls, wine_calls);
  EXPECT_EQ(difference, "");
  EXPECT_EQ(simulated.status, wine.status) << "the exit status";
  EXPECT_EQ(simulated.settings, wine.settings) << "the settings after the run";
}

std::vector<Session> sessions_of_this_screen() {
  std::vector<Session> sessions;
  for (const Session& session : kSessions) {
    if (session.screen == ZAVIROK_SESSION_SCREEN) sessions.push_back(session);
  }
  return sessions;
}

INSTANTIATE_TEST_SUITE_P(Sessions, SameCalls, ::testing::ValuesIn(sessions_of_this_screen()),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace zavirok::e2e
