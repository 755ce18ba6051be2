// Times programs from their launch to their black window: for each round it starts each command
// in turn, waits for a visible topmost window of that process that covers the whole screen while
// the screen shows black at two corners, then asks the window to close and waits for the process
// to end. Odd rounds go through the commands in reverse, so that neither is always the first
// after a pause. One line per launch on standard output: the round, the command's index and the
// milliseconds from CreateProcess to the black window. Round 0 warms the caches and is not printed.
//
//   launch_timer ROUNDS COMMAND...
//       each COMMAND is one argument, a whole command line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct WindowSearch {
  DWORD process_id = 0;
  RECT screen{};
  HWND found = nullptr;
};

BOOL CALLBACK find_cover(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.process_id || !IsWindowVisible(window)) return TRUE;
  if ((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0) return TRUE;
  RECT r{};
  GetWindowRect(window, &r);
  if (r.left > search.screen.left || r.top > search.screen.top || r.right < search.screen.right ||
      r.bottom < search.screen.bottom) {
    return TRUE;
  }
  search.found = window;
  return FALSE;
}

// The process's black window, once it is on the screen.
HWND black_window(DWORD process_id, HDC screen_dc) {
  WindowSearch search;
  search.process_id = process_id;
  search.screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EnumWindows(&find_cover, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return nullptr;
  const COLORREF top_left = GetPixel(screen_dc, 8, 8);
  const COLORREF bottom_right = GetPixel(screen_dc, search.screen.right - 8, search.screen.bottom - 8);
  return top_left == RGB(0, 0, 0) && bottom_right == RGB(0, 0, 0) ? search.found : nullptr;
}

double seconds_since(LARGE_INTEGER start, LARGE_INTEGER frequency) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds from the launch to the black window, or a negative number if it never came.
double time_launch(const std::string& command, HDC screen_dc) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::string line = command;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "launch_timer: cannot start %s: error %lu\n", command.c_str(), GetLastError());
    return -1;
  }
  CloseHandle(process.hThread);
  HWND window = nullptr;
  double elapsed = 0;
  while (window == nullptr && elapsed < 10) {
    window = black_window(process.dwProcessId, screen_dc);
    elapsed = seconds_since(start, frequency);
    if (window == nullptr) Sleep(1);
  }
  if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "launch_timer: %s did not end on a close request\n", command.c_str());
    TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, 5000);
    window = nullptr;
  }
  CloseHandle(process.hProcess);
  if (window == nullptr) {
    std::fprintf(stderr, "launch_timer: %s showed no black window\n", command.c_str());
    return -1;
  }
  return elapsed * 1000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: launch_timer ROUNDS COMMAND...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const std::vector<std::string> commands(argv + 2, argv + argc);
  HDC screen_dc = GetDC(nullptr);
  int status = 0;
  for (int round = 0; round <= rounds; ++round) {
    for (std::size_t turn = 0; turn < commands.size(); ++turn) {
      const std::size_t index = round % 2 == 1 ? commands.size() - 1 - turn : turn;
      const double milliseconds = time_launch(commands[index], screen_dc);
      if (milliseconds < 0) status = 1;
      if (round > 0 && milliseconds >= 0) std::printf("%d %zu %.1f\n", round, index, milliseconds);
      std::fflush(stdout);
      Sleep(300);
    }
  }
  ReleaseDC(nullptr, screen_dc);
  return status;
}
