// A stand-in for the display-settings page: a program that owns a visible window of 152 x 112
// client pixels and starts the saver to preview in it, as the system does.
//
//   zavirok_preview_host SWITCH SAVER_PATH
//
// The window (class "ZavirokPreviewHost", no border, stay-on-top, at screen (600, 300)) paints
// nothing itself: no background erase, no drawing, so what the saver draws into it stays on the
// screen. The saver is started as `"SAVER_PATH" SWITCH <handle in decimal>`. The program ends
// when its window is destroyed (WM_CLOSE), after the saver has ended or 10 s have passed; its exit
// status is 0, or 2 when the window or the saver could not be made.
#include <windows.h>

#include <cstdint>
#include <string>

namespace {

constexpr char kClassName[] = "ZavirokPreviewHost";
constexpr int kLeft = 600;
constexpr int kTop = 300;
constexpr int kWidth = 152;
constexpr int kHeight = 112;

LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      ValidateRect(window, nullptr);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

// The saver's process, waited for and closed when the host ends.
class SaverProcess {
 public:
  explicit SaverProcess(HANDLE process) : process_(process) {}
  ~SaverProcess() {
    WaitForSingleObject(process_, 10000);
    CloseHandle(process_);
  }
  SaverProcess(const SaverProcess&) = delete;
  SaverProcess& operator=(const SaverProcess&) = delete;

 private:
  HANDLE process_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  const std::string arguments = command_line;
  const std::size_t space = arguments.find(' ');
  if (space == std::string::npos) return 2;
  const std::string saver_switch = arguments.substr(0, space);
  std::string saver = arguments.substr(space + 1);
  if (saver.size() >= 2 && saver.front() == '"' && saver.back() == '"') saver = saver.substr(1, saver.size() - 2);

  WNDCLASSA window_class{};
  window_class.lpfnWndProc = HostProcedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.lpszClassName = kClassName;
  if (RegisterClassA(&window_class) == 0) return 2;
  HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, "Preview host", WS_POPUP | WS_VISIBLE,
                                kLeft, kTop, kWidth, kHeight, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 2;
  RECT client{};
  GetClientRect(window, &client);
  if (client.right != kWidth || client.bottom != kHeight) return 2;

  std::string saver_command = "\"" + saver + "\" " + saver_switch + " " +
                              std::to_string(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, saver_command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return 2;
  CloseHandle(process.hThread);
  const SaverProcess running_saver(process.hProcess);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
