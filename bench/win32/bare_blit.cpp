// The floor the saver's CPU share and start-up are measured against: a black, borderless,
// topmost window over the whole screen that copies a 550 x 340 DIB section to (140, 120) every
// INTERVAL milliseconds and does nothing else. A key, a mouse button or a close request ends it.
//
//   bare_blit [INTERVAL]
//       INTERVAL defaults to 55; 0 shows the black window alone, with no bitmap and no timer.
#include <windows.h>

#include <cstdlib>

namespace {

constexpr const char* kClassName = "ZavirokBareBlit";
constexpr int kFrameWidth = 550;
constexpr int kFrameHeight = 340;
constexpr int kFrameLeft = 140;
constexpr int kFrameTop = 120;
constexpr UINT_PTR kTimerId = 1;

// The window's state; it lives on WinMain's stack and the window finds it in GWLP_USERDATA.
struct BareBlit {
  HDC window_dc = nullptr;  // the class's own DC, kept for the window's life
  HDC frame_dc = nullptr;
  HBITMAP frame = nullptr;
  HGDIOBJ previous = nullptr;
};

// Some pixels to copy: the copy costs the same whatever they are, but a blank frame might not.
bool make_frame(BareBlit& state) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kFrameWidth;
  info.bmiHeader.biHeight = -kFrameHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  state.frame = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (state.frame == nullptr) return false;
  const int stride = (kFrameWidth * 3 + 3) & ~3;
  auto* pixels = static_cast<unsigned char*>(bits);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth * 3; ++x) pixels[y * stride + x] = static_cast<unsigned char>((x + y) * 7);
  }
  state.frame_dc = CreateCompatibleDC(nullptr);
  if (state.frame_dc == nullptr) return false;
  state.previous = SelectObject(state.frame_dc, state.frame);
  return true;
}

void free_frame(BareBlit& state) {
  if (state.frame_dc != nullptr) {
    SelectObject(state.frame_dc, state.previous);
    DeleteDC(state.frame_dc);
  }
  if (state.frame != nullptr) DeleteObject(state.frame);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* state = reinterpret_cast<BareBlit*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_TIMER:
      BitBlt(state->window_dc, kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight, state->frame_dc, 0, 0, SRCCOPY);
      return 0;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  const int interval = *command_line != '\0' ? std::atoi(command_line) : 55;

  BareBlit state;
  if (interval > 0 && !make_frame(state)) return 2;

  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_OWNDC;
  window_class.lpfnWndProc = &window_procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = kClassName;
  if (RegisterClassExA(&window_class) == 0) return 2;

  HWND window = CreateWindowExA(WS_EX_TOPMOST, kClassName, "", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, &state);
  if (window == nullptr) return 2;
  state.window_dc = GetDC(window);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  UpdateWindow(window);
  if (interval > 0) SetTimer(window, kTimerId, static_cast<UINT>(interval), nullptr);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  free_frame(state);
  return 0;
}
