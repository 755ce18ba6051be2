// Zavirok.scr at the display's DPI under Wine (LogPixels; scripts/wine-env --dpi N, 96 without it):
// the dialog is its design scaled by dpi / 96, the caption fits its title bar, the buttons' looks
// at 144 dpi are those of a reviewed picture, and the full-screen frame stays in screen pixels.
#include "desktop_test.h"
#include "registry.h"
#include "saver_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zavirok::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t dialog_colour = 0xECE9D8;  // $00D8E9EC

// The DPI of the session, as scripts/wine-env set it.
int session_dpi() {
  const char* dpi = std::getenv("ZAVIROK_WINE_DPI");
  return dpi != nullptr && std::atoi(dpi) > 0 ? std::atoi(dpi) : 96;
}

// A design length at the session's DPI: times dpi / 96, to the nearest pixel, halves up.
int scaled(int length) { return (length * session_dpi() + 48) / 96; }
RECT scaled(RECT design) {
  const LONG left = scaled(design.left);
  const LONG top = scaled(design.top);
  return {left, top, left + scaled(design.right - design.left), top + scaled(design.bottom - design.top)};
}

std::string describe(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// Each edge within a pixel of the expected one.
::testing::AssertionResult within_a_pixel(const RECT& seen, const RECT& expected) {
  const auto close_to = [](LONG a, LONG b) { return a - b <= 1 && b - a <= 1; };
  if (close_to(seen.left, expected.left) && close_to(seen.top, expected.top) && close_to(seen.right, expected.right) &&
      close_to(seen.bottom, expected.bottom)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << describe(seen) << " where " << describe(expected) << " was expected";
}

HWND child_of_class(HWND parent, const char* name) {
  struct Search {
    const char* name;
    HWND found;
  } search{name, nullptr};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) {
        auto& s = *reinterpret_cast<Search*>(data);
        char class_name[64] = {};
        GetClassNameA(child, class_name, sizeof class_name);
        if (_stricmp(class_name, s.name) != 0) return TRUE;
        s.found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A child window's rectangle in its parent's client coordinates.
RECT client_rect_of(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The smallest rectangle, in client coordinates, that holds every pixel of `area` (client
// coordinates) that is not the dialog's face.
RECT painted_area(HWND form, const RECT& area) {
  POINT origin{0, 0};
  ClientToScreen(form, &origin);
  const ScreenPixels pixels =
      capture_screen({origin.x + area.left, origin.y + area.top, origin.x + area.right, origin.y + area.bottom});
  RECT painted{area.right, area.bottom, area.left, area.top};
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) {
      if (pixels.rgb_at(origin.x + x, origin.y + y) == dialog_colour) continue;
      painted.left = std::min(painted.left, x);
      painted.top = std::min(painted.top, y);
      painted.right = std::max(painted.right, x + 1);
      painted.bottom = std::max(painted.bottom, y + 1);
    }
  }
  return painted;
}

RECT widened(const RECT& r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

void forget_settings() {
  for (const char* name : {"Zavirok_x", "Zavirok_y", "Zavirok_speed", "Zavirok_tip"}) delete_setting(name);
}

class DialogAtDpi : public DesktopTest {
 protected:
  void SetUp() override {
    // This process reads the saver's windows in the screen's own pixels, unscaled.
    SetProcessDPIAware();
    DesktopTest::SetUp();
    forget_settings();
  }
  void TearDown() override {
    forget_settings();
    DesktopTest::TearDown();
  }

  static constexpr RECT close_button{8, 88, 8 + 75, 88 + 25};
  static constexpr RECT ok_button{88, 88, 88 + 75, 88 + 25};

  // Waits until both buttons are painted: the middle of each one's top frame line is black.
  static bool buttons_painted(HWND form) {
    return wait_until(
        [&] {
          for (const RECT& design : {close_button, ok_button}) {
            const RECT button = scaled(design);
            POINT at{(button.left + button.right) / 2, button.top};
            ClientToScreen(form, &at);
            if (capture_screen({at.x, at.y, at.x + 1, at.y + 1}).rgb_at(at.x, at.y) != 0) return false;
          }
          return true;
        },
        5s);
  }
};

TEST_F(DialogAtDpi, the_client_area_and_every_control_are_the_design_scaled) {
  SCOPED_TRACE(testing::Message() << session_dpi() << " dpi");
  RunningSaver dialog("/c");
  ASSERT_NE(dialog.form, nullptr) << "no visible window within 10 s";
  RECT client{};
  GetClientRect(dialog.form, &client);
  EXPECT_TRUE(within_a_pixel(client, {0, 0, scaled(171), scaled(120)})) << "client area";
  HWND bar = child_of_class(dialog.form, "ScrollBar");
  HWND list = child_of_class(dialog.form, "ComboBox");
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(within_a_pixel(client_rect_of(bar), scaled(RECT{8, 8, 8 + 153, 8 + 16}))) << "speed bar";
  EXPECT_TRUE(within_a_pixel(client_rect_of(list), scaled(RECT{8, 56, 8 + 153, 56 + 21}))) << "style list";
  ASSERT_TRUE(buttons_painted(dialog.form)) << "the buttons were not painted within 5 s";
  for (const RECT& design : {close_button, ok_button}) {
    SCOPED_TRACE(design.left);
    const RECT button = scaled(design);
    EXPECT_TRUE(within_a_pixel(painted_area(dialog.form, widened(button, 3)), button)) << "painted area";
  }
  PostMessageA(dialog.form, WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog.process.wait_for_exit(5s), std::optional<DWORD>(0));
}

// The columns of a pixel picture that hold the colour `ink`: the first and the last, or -1, -1.
std::pair<int, int> ink_columns(const ScreenPixels& pixels, std::uint32_t ink) {
  int first = -1;
  int last = -1;
  for (int x = pixels.left; x < pixels.left + pixels.width; ++x) {
    for (int y = pixels.top; y < pixels.top + pixels.height; ++y) {
      if (pixels.rgb_at(x, y) != ink) continue;
      if (first < 0) first = x - pixels.left;
      last = x - pixels.left;
      break;
    }
  }
  return {first, last};
}

std::uint32_t rgb_of(COLORREF c) {
  return static_cast<std::uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
}

// How many columns "Zavirok" spans in the caption's text colour when drawn whole in the system's
// caption font, on the active caption's colour, by the same font engine as the title bar's.
int whole_caption_span() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return -1;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  constexpr int width = 600;
  constexpr int height = 100;
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
  HGDIOBJ old_font = SelectObject(dc, font);
  RECT all{0, 0, width, height};
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
  FillRect(dc, &all, face);
  DeleteObject(face);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  TextOutA(dc, 10, 10, "Zavirok", 7);
  ScreenPixels pixels{0, 0, width, height, {}};
  pixels.bytes.resize(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
      pixels.bytes[at] = GetBValue(c);
      pixels.bytes[at + 1] = GetGValue(c);
      pixels.bytes[at + 2] = GetRValue(c);
    }
  }
  SelectObject(dc, old_font);
  DeleteObject(font);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  const auto [first, last] = ink_columns(pixels, rgb_of(GetSysColor(COLOR_CAPTIONTEXT)));
  return first < 0 ? -1 : last - first + 1;
}

// The caption "Zavirok" is drawn whole in the title bar: between the icon and the caption buttons,
// the columns in the caption's text colour span as many pixels as the whole word does in the
// system's caption font. A title bar too narrow for the font cuts it ("Zaviro").
TEST_F(DialogAtDpi, the_caption_is_drawn_whole_in_its_title_bar) {
  SCOPED_TRACE(testing::Message() << session_dpi() << " dpi");
  RunningSaver dialog("/c");
  ASSERT_NE(dialog.form, nullptr);
  ASSERT_TRUE(dialog.in_foreground);
  char caption[64] = {};
  GetWindowTextA(dialog.form, caption, sizeof caption);
  ASSERT_STREQ(caption, "Zavirok");
  const int whole = whole_caption_span();
  ASSERT_GT(whole, 0) << "the caption font drew nothing";

  RECT frame{};
  GetWindowRect(dialog.form, &frame);
  POINT client{0, 0};
  ClientToScreen(dialog.form, &client);
  const int border = client.x - frame.left;
  const RECT title_bar{frame.left + border + GetSystemMetrics(SM_CXSMICON) + 2, frame.top + border,
                       frame.right - border - 3 * GetSystemMetrics(SM_CXSIZE), client.y};
  const std::uint32_t ink = rgb_of(GetSysColor(COLOR_CAPTIONTEXT));
  // Polled every 10 ms for 5 s: the title bar is drawn once the window is active.
  int shown = 0;
  wait_until(
      [&] {
        const auto [first, last] = ink_columns(capture_screen(title_bar), ink);
        shown = first < 0 ? 0 : last - first + 1;
        return shown >= whole;
      },
      5s);
  EXPECT_EQ(shown, whole) << "columns of the caption in the title bar " << describe(title_bar);
  PostMessageA(dialog.form, WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog.process.wait_for_exit(5s), std::optional<DWORD>(0));
}

// The golden picture: both buttons at rest at 144 dpi, the band from the Close button's left to
// the Ok button's right, as a binary PPM. A run that differs writes what it saw beside the build.
TEST_F(DialogAtDpi, at_144_dpi_the_buttons_look_like_their_golden_picture) {
  if (session_dpi() != 144) GTEST_SKIP() << "the picture is of 144 dpi; this session is at " << session_dpi();
  RunningSaver dialog("/c");
  ASSERT_NE(dialog.form, nullptr);
  ASSERT_TRUE(buttons_painted(dialog.form)) << "the buttons were not painted within 5 s";
  const RECT band{scaled(close_button).left, scaled(close_button).top, scaled(ok_button).right,
                  scaled(ok_button).bottom};
  POINT origin{band.left, band.top};
  ClientToScreen(dialog.form, &origin);
  const int width = band.right - band.left;
  const int height = band.bottom - band.top;
  const ScreenPixels pixels = capture_screen({origin.x, origin.y, origin.x + width, origin.y + height});
  std::string seen = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = pixels.rgb_at(origin.x + x, origin.y + y);
      seen += static_cast<char>(rgb >> 16);
      seen += static_cast<char>(rgb >> 8);
      seen += static_cast<char>(rgb);
    }
  }
  std::ifstream file(windows_path(ZAVIROK_GOLDEN_BUTTONS_144), std::ios::binary);
  const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (seen != golden) {
    const std::string written = windows_path(ZAVIROK_SEEN_BUTTONS_144);
    std::ofstream(written, std::ios::binary) << seen;
    ADD_FAILURE() << "the buttons differ from " << ZAVIROK_GOLDEN_BUTTONS_144 << "; what the screen showed is in "
                  << ZAVIROK_SEEN_BUTTONS_144;
  }
  PostMessageA(dialog.form, WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog.process.wait_for_exit(5s), std::optional<DWORD>(0));
}

// WM_DPICHANGED, as Windows sends it when a window moves onto a monitor of another DPI: the form
// takes the suggested place and its tooltip the status font at the new DPI (dpi_host.cpp says
// what each exit status means).
TEST(DpiChange, the_form_takes_the_suggested_place_and_its_tooltip_follows_the_dpi) {
  ChildProcess host(windows_path(ZAVIROK_DPI_HOST_PATH), "");
  EXPECT_EQ(host.wait_for_exit(20s), std::optional<DWORD>(0))
      << "2: no tooltip, 3: the tooltip's font did not follow, 4: the form did not take the place";
}

}  // namespace
}  // namespace zavirok::e2e
