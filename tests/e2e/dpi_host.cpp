// A Windows program on the real Win32 backend that is told its DPI changed, as Windows tells a
// window moved onto a monitor of another DPI (Wine, whose monitors share one DPI, never does): a
// form at (100, 100) with a speed bar whose tooltip has a text. It sends its form WM_DPICHANGED
// for twice the system's DPI with a suggested frame at (160, 130), then checks that the form
// stands there and that the tooltip writes in the status font scaled to that DPI. Exit status: 0
// when both hold, 2 when there is no tooltip, 3 when its font did not follow, 4 when the form did
// not take the suggested place.
#include <windows.h>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/scroll_bar.h"
#include "ui/win32/backend.h"

namespace {

HWND tooltip_of_this_thread() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) {
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        if (lstrcmpiA(name, "tooltips_class32") != 0) return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

int font_height_of(HWND window) {
  LOGFONTA font{};
  auto handle = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  if (handle == nullptr || GetObjectA(handle, sizeof font, &font) == 0) return 0;
  return font.lfHeight;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  ui::win32::Win32Backend backend(instance);
  ui::Application application(backend);
  ui::Form& form = application.create_form<ui::Form>();
  form.set_caption("DPI host");
  form.set_border_style(ui::BorderStyle::single);
  form.set_bounds(100, 100, 200, 100);
  ui::ScrollBar bar(application, &form);
  bar.set_parent(&form);
  bar.set_bounds(8, 8, 153, 16);
  bar.set_hint("Speed");
  bar.set_show_hint(true);
  form.show();
  application.process_messages();

  HWND tooltip = tooltip_of_this_thread();
  if (tooltip == nullptr) return 2;
  HDC screen = GetDC(nullptr);
  const int system_dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);

  const auto window = reinterpret_cast<HWND>(form.handle());
  RECT frame{};
  GetWindowRect(window, &frame);
  RECT suggested{160, 130, 160 + 2 * (frame.right - frame.left), 130 + 2 * (frame.bottom - frame.top)};
  SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(2 * system_dpi, 2 * system_dpi), reinterpret_cast<LPARAM>(&suggested));
  application.process_messages();

  if (font_height_of(tooltip) != MulDiv(metrics.lfStatusFont.lfHeight, 2, 1)) return 3;
  GetWindowRect(window, &frame);
  if (frame.left != 160 || frame.top != 130) return 4;
  return 0;
}
