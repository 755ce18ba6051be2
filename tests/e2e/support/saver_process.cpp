/*
 * Starts programs with CreateProcessA and follows them by handle and id. The window lists come
 * from an EnumWindows pass filtered by process id, the saver lists from a process snapshot
 * filtered by file name. Each list is a picture of one moment, so an entry may be gone when the
 * caller uses it. ChildProcess asks its handle whether the process runs and how it ended, and uses
 * its id to find its windows; RunningSaver adds the waits for start-up.
 */
#include "saver_process.h"

#include <tlhelp32.h>

#include <stdexcept>

#ifndef ZAVIROK_SCR_PATH
#error "the build passes ZAVIROK_SCR_PATH, the path of Zavirok.scr"
#endif

namespace zavirok::e2e {

// "/tmp/a.scr" becomes "Z:\tmp\a.scr"; a path without a leading slash gets no drive and only has
// its slashes turned.
std::string windows_path(std::string path) {
  if (!path.empty() && path.front() == '/') path = "Z:" + path;
  for (char& character : path)
    if (character == '/') character = '\\';
  return path;
}

std::string saver_path() { return windows_path(ZAVIROK_SCR_PATH); }

WindowFacts facts_of(HWND window) {
  WindowFacts facts;
  facts.handle = window;
  GetWindowRect(window, &facts.rect);
  facts.style = GetWindowLongA(window, GWL_STYLE);
  facts.extended_style = GetWindowLongA(window, GWL_EXSTYLE);
  facts.visible = IsWindowVisible(window) != FALSE;
  facts.topmost = (facts.extended_style & WS_EX_TOPMOST) != 0;
  return facts;
}

namespace {

struct WindowSearch {
  DWORD process_id;
  bool visible_only;
  std::vector<HWND> found;
};

BOOL CALLBACK collect_window(HWND window, LPARAM parameter) {
  // The search lives on the stack of collect_windows, which is valid here because EnumWindows
  // returns only after its last callback.
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search.process_id && (!search.visible_only || IsWindowVisible(window))) search.found.push_back(window);
  // FALSE would stop the enumeration at this window.
  return TRUE;
}

std::vector<HWND> collect_windows(DWORD process_id, bool visible_only) {
  WindowSearch search{process_id, visible_only, {}};
  EnumWindows(collect_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The running processes of Zavirok.scr, each with its parent.
std::vector<PROCESSENTRY32> saver_entries() {
  std::vector<PROCESSENTRY32> found;
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  // A failed snapshot is INVALID_HANDLE_VALUE, not null. The caller then gets an empty list, the
  // same as when no saver runs.
  if (snapshot.get() == INVALID_HANDLE_VALUE) {
    snapshot.release();
    return found;
  }
  PROCESSENTRY32 entry{};
  // Process32First fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry))
    if (_stricmp(entry.szExeFile, "Zavirok.scr") == 0) found.push_back(entry);
  return found;
}

}  // namespace

std::vector<HWND> windows_of(DWORD process_id) { return collect_windows(process_id, false); }

std::vector<HWND> visible_windows_of(DWORD process_id) { return collect_windows(process_id, true); }

std::vector<DWORD> running_savers() {
  std::vector<DWORD> found;
  for (const PROCESSENTRY32& entry : saver_entries()) found.push_back(entry.th32ProcessID);
  return found;
}

// Finds direct children only: a saver started by a child of `parent` is not in the list.
std::vector<DWORD> savers_started_by(DWORD parent) {
  std::vector<DWORD> found;
  for (const PROCESSENTRY32& entry : saver_entries())
    if (entry.th32ParentProcessID == parent) found.push_back(entry.th32ProcessID);
  return found;
}

ChildProcess::ChildProcess(const std::string& program, const std::string& arguments) {
  // With no application name passed, CreateProcessA takes the program from the start of the
  // command line, so the quotes keep a path with spaces whole.
  std::string command_line = "\"" + program + "\"";
  if (!arguments.empty()) command_line += " " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION information{};
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &information))
    throw std::runtime_error("cannot start " + command_line + ": error " + std::to_string(GetLastError()));
  CloseHandle(information.hThread);
  // While this handle is open, Windows does not give the process id to another process, so id_
  // keeps naming this one.
  process_ = UniqueHandle(information.hProcess);
  id_ = information.dwProcessId;
}

ChildProcess::~ChildProcess() {
  if (running()) {
    TerminateProcess(process_.get(), 99);
    // TerminateProcess returns before the process is gone; the wait, 5 s at most, keeps it from
    // lingering into what the test does next.
    WaitForSingleObject(process_.get(), 5000);
  }
}

// A process handle is signalled once the process ends, so a wait of 0 ms polls it without
// blocking.
bool ChildProcess::running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

std::optional<DWORD> ChildProcess::wait_for_exit(Milliseconds timeout) {
  if (!wait_until([this] { return !running(); }, timeout)) return std::nullopt;
  // Read only after the end, since a running process would give STILL_ACTIVE here.
  DWORD status = 0;
  GetExitCodeProcess(process_.get(), &status);
  return status;
}

std::vector<HWND> ChildProcess::windows() const { return windows_of(id_); }

std::vector<HWND> ChildProcess::visible_windows() const { return visible_windows_of(id_); }

HWND ChildProcess::wait_for_visible_window(Milliseconds timeout) const {
  HWND window = nullptr;
  wait_until(
      [&] {
        const auto found = visible_windows();
        window = found.empty() ? nullptr : found.front();
        return window != nullptr;
      },
      timeout);
  return window;
}

RunningSaver::RunningSaver(const std::string& arguments) : process(arguments) {
  using namespace std::chrono_literals;
  form = process.wait_for_visible_window(10s);
  if (form == nullptr) return;
  // A miss is only recorded: the pause below still follows, and the test decides whether the
  // foreground matters.
  in_foreground = wait_until([this] { return GetForegroundWindow() == form; }, 3s);
  pump_messages_for(300ms);
}

}  // namespace zavirok::e2e
