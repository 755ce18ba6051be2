// Zavirok.scr in config mode on the Wine desktop: the real dialog with its native scroll bar,
// drop-down list and tooltip, where the registry places it, and what Ok and Close store.
#include "desktop_test.h"
#include "registry.h"
#include "saver_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zavirok::e2e {
namespace {

using namespace std::chrono_literals;

// The buttons on the dialog's client area, and their colours as the screen shows them (0xRRGGBB).
constexpr RECT close_button{8, 88, 8 + 75, 88 + 25};
// Right and bottom are exclusive, as in any RECT: the button covers columns 88 to 162 and rows 88
// to 112, which is why widths and heights below are plain differences.
constexpr RECT ok_button{88, 88, 88 + 75, 88 + 25};
constexpr std::uint32_t black = 0x000000;
// The value after it is the same colour as a COLORREF, blue byte first: D8 E9 EC reversed gives EC
// E9 D8. Comparing a captured pixel needs the red-first form.
constexpr std::uint32_t dialog_colour = 0xECE9D8;  // $00D8E9EC
constexpr std::uint32_t resting_ring = 0xA6CAF0;   // $00F0CAA6

// The buffer starts zeroed, so a window that is already gone gives an empty name, not garbage.
std::string class_of(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// EnumChildWindows also walks into children of children, so the list holds all descendants. The
// callback can capture nothing, hence the vector passed through LPARAM; returning TRUE keeps the
// enumeration going.
std::vector<HWND> children_of(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

// The first match in enumeration order wins. Case is ignored because window class names are
// case-insensitive; nullptr means that no descendant has the class.
HWND child_of_class(HWND parent, const char* name) {
  for (HWND child : children_of(parent))
    if (_stricmp(class_of(child).c_str(), name) == 0) return child;
  return nullptr;
}

// WM_GETTEXT is sent outright because GetWindowText does not fetch a control's text from another
// process. Text beyond 255 characters is cut.
std::string text_of(HWND window) {
  char text[256] = {};
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// The list's entries. Asked for in UTF-16: Wine hands an ANSI CB_GETLBTEXT from another process
// back cut after its first character.
std::vector<std::string> entries_of(HWND combo) {
  std::vector<std::string> entries;
  // A failed count is CB_ERR, which is -1, so the loop does not run and the list comes back empty.
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    // CB_GETLBTEXT takes no buffer size, so the length is asked for first: 255 characters and the
    // terminator just fit. A longer entry ends the list there.
    if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= 256) break;
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    char narrow[512] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    entries.emplace_back(narrow);
  }
  return entries;
}

// The focus of the thread that owns the window, as another process sees it.
HWND focus_of(HWND window) {
  GUITHREADINFO info{};
  // GetGUIThreadInfo fails unless the size is filled in beforehand.
  info.cbSize = sizeof info;
  // GetFocus would only tell of the calling thread's own focus, so the owning thread is looked up
  // and asked about.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

POINT on_client(HWND window, int x, int y) {
  POINT at{x, y};
  ClientToScreen(window, &at);
  return at;
}

// Clicks the middle of an area given in client coordinates; ok_button gives (125, 100) before the
// shift to the screen. The click carries no position of its own, so the pointer must be there
// first, and the pause gives the dialog time to handle the move.
void click_on(HWND window, const RECT& area) {
  const POINT at = on_client(window, (area.left + area.right) / 2, (area.top + area.bottom) / 2);
  move_mouse_to(at.x, at.y);
  pump_messages_for(200ms);
  click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

using Dialog = DialogSettingsTest;

TEST_F(Dialog, c_and_no_argument_open_where_the_registry_says_with_the_stored_speed_and_style) {
  for (const char* arguments : {"/c", ""}) {
    SCOPED_TRACE(std::string("arguments '") + arguments + "'");
    // Written afresh in each round, because the dialog of the round before stores its own values
    // when it closes.
    write_setting("Zavirok_x", "150");
    write_setting("Zavirok_y", "170");
    write_setting("Zavirok_speed", "20");
    write_setting("Zavirok_tip", "Red-Green");
    RunningSaver dialog(arguments);
    ASSERT_NE(dialog.form, nullptr) << "no visible window within 10 s";

    const WindowFacts form = facts_of(dialog.form);
    EXPECT_EQ(form.rect.left, 150);
    EXPECT_EQ(form.rect.top, 170);
    RECT client{};
    GetClientRect(dialog.form, &client);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    EXPECT_EQ(client.right, 171);
    EXPECT_EQ(client.bottom, 120);
    const LONG icons = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // Compared with the whole mask: a non-zero result alone would pass with just one of the styles
    // set.
    EXPECT_EQ(form.style & icons, icons) << "caption, system menu and minimise box";
    EXPECT_EQ(form.style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0) << "not sizeable, no maximise box";
    EXPECT_TRUE(form.topmost);
    char caption[64] = {};
    GetWindowTextA(dialog.form, caption, sizeof caption);
    EXPECT_STREQ(caption, "Zavirok");

    HWND bar = child_of_class(dialog.form, "ScrollBar");
    HWND combo = child_of_class(dialog.form, "ComboBox");
    ASSERT_NE(bar, nullptr) << "no native scroll bar";
    ASSERT_NE(combo, nullptr) << "no native drop-down list";
    // SBS_HORZ is 0 and cannot be tested for, so the absence of SBS_VERT is checked.
    EXPECT_EQ(GetWindowLongA(bar, GWL_STYLE) & SBS_VERT, 0) << "the scroll bar is horizontal";
    // The kind of combo box is a number in the two lowest bits, not separate flags:
    // CBS_DROPDOWNLIST is 3, so testing one bit would also accept another kind.
    EXPECT_EQ(GetWindowLongA(combo, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_TRUE(IsWindowVisible(combo));
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 20);
    int minimum = 0;
    int maximum = 0;
    SendMessageA(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 100);
    EXPECT_EQ(text_of(combo), "Red-Green");
    EXPECT_EQ(entries_of(combo), (std::vector<std::string>{"Red-Green", "White-Red-White"}));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(focus_of(dialog.form), bar) << "the scroll bar has the focus when the dialog opens";

    // Posted, not sent, so that a dialog which hangs while closing fails the timed wait below and
    // does not block the test.
    PostMessageA(dialog.form, WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog.process.wait_for_exit(5s), std::optional<DWORD>(0));
    EXPECT_EQ(read_setting("Zavirok_speed"), std::optional<std::string>("20"));
    EXPECT_EQ(read_setting("Zavirok_x"), std::optional<std::string>("150"));
    EXPECT_EQ(read_setting("Zavirok_y"), std::optional<std::string>("170"));
  }
}

TEST_F(Dialog, the_scroll_bars_tooltip_shows_while_the_pointer_rests_on_it) {
  write_setting("Zavirok_speed", "20");
  RunningSaver dialog("/c");
  ASSERT_NE(dialog.form, nullptr);
  HWND bar = child_of_class(dialog.form, "ScrollBar");
  ASSERT_NE(bar, nullptr);
  RECT area{};
  GetWindowRect(bar, &area);
  move_mouse_to((area.left + area.right) / 2 + 30, (area.top + area.bottom) / 2);
  pump_messages_for(50ms);
  // One more pixel gives a second movement while the pointer is already on the bar.
  move_mouse_to((area.left + area.right) / 2 + 31, (area.top + area.bottom) / 2);

  // Polled every 10 ms for 3 s: the tooltip comes up after the pointer has rested.
  HWND tip = nullptr;
  // The tooltip is a top-level window, not a child of the dialog, so it is sought among the
  // process's visible windows.
  const bool shown = wait_until(
      [&] {
        for (HWND window : dialog.process.visible_windows())
          if (class_of(window) == "tooltips_class32") {
            tip = window;
            return true;
          }
        return false;
      },
      3s);
  ASSERT_TRUE(shown) << "no tooltip came up over the scroll bar";
  // The text runs against the bar's position: in the range 1 to 100, position 20 reads as 101 - 20
  // = 81.
  EXPECT_EQ(text_of(tip), "Speed - 81");

  PostMessageA(dialog.form, WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog.process.wait_for_exit(5s), std::optional<DWORD>(0));
}

TEST_F(Dialog, both_buttons_show_their_resting_look) {
  RunningSaver dialog("/c");
  ASSERT_NE(dialog.form, nullptr);
  pump_messages_for(300ms);
  for (const RECT& button : {close_button, ok_button}) {
    SCOPED_TRACE(button.left);
    const POINT origin = on_client(dialog.form, button.left, button.top);
    const int w = button.right - button.left;
    const int h = button.bottom - button.top;
    const ScreenPixels pixels = capture_screen({origin.x, origin.y, origin.x + w, origin.y + h});
    // Takes coordinates within the button and shifts them to the screen coordinates that the
    // capture is indexed by.
    const auto at = [&](int x, int y) { return pixels.rgb_at(origin.x + x, origin.y + y); };
    int wrong = 0;
    const auto expect = [&](int x, int y, std::uint32_t colour, const char* part) {
      // The counter rises only for a wrong pixel, and only the first five are reported one by one;
      // the total is checked after all parts.
      if (at(x, y) != colour && wrong++ < 5)
        ADD_FAILURE() << part << " pixel (" << x << ", " << y << ") is " << std::hex << at(x, y);
    };
    // With w = 75 and h = 25 the straight frame lines run over x 2 to 72 and y 2 to 22. The ends
    // are left out because the corners are rounded.
    for (int x = 2; x < w - 2; ++x) {
      expect(x, 0, black, "frame");
      expect(x, h - 1, black, "frame");
    }
    for (int y = 2; y < h - 2; ++y) {
      expect(0, y, black, "frame");
      expect(w - 1, y, black, "frame");
      expect(1, y, resting_ring, "ring");
      expect(2, y, resting_ring, "ring");
      expect(w - 2, y, resting_ring, "ring");
      expect(w - 3, y, resting_ring, "ring");
    }
    for (int x = 2; x < w - 2; ++x)
      for (int y : {1, 2})
        if (!(y == 1 && x == w - 2)) expect(x, y, resting_ring, "ring");
    for (int x = 2; x < w - 3; ++x) {
      expect(x, h - 3, resting_ring, "ring");
      expect(x, h - 2, resting_ring, "ring");
    }
    // Each corner is cut diagonally: the black pixel sits one step in, at (1, 1), and the
    // outermost pixel at (0, 0) shows the dialog behind.
    for (const auto& [x, y] : {std::pair{1, 1}, {w - 2, 1}, {w - 2, h - 2}, {1, h - 2}}) expect(x, y, black, "corner");
    for (const auto& [x, y] : {std::pair{0, 0}, {0, h - 1}, {w - 1, 0}, {w - 1, h - 1}})
      expect(x, y, dialog_colour, "background");
    // Only the two face rows directly below the ring are compared, rows 3 and 4.
    for (int x = 3; x < w - 3; ++x)
      for (int y = 3; y < 5; ++y) expect(x, y, dialog_colour, "face");
    EXPECT_EQ(wrong, 0);
  }
  PostMessageA(dialog.form, WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog.process.wait_for_exit(5s), std::optional<DWORD>(0));
}

TEST_F(Dialog, clicking_ok_stores_speed_and_style_and_ends_with_status_0) {
  struct Case {
    WORD key;  // pressed on the focused scroll bar first, or 0
    const char* speed;
  };
  // With nothing stored the bar starts at 55, so Ok without a key stores that; End takes it to its
  // maximum, 100.
  for (const Case& c : {Case{0, "55"}, Case{VK_END, "100"}}) {
    SCOPED_TRACE(c.speed);
    forget_dialog_settings();
    RunningSaver dialog("/c");
    ASSERT_NE(dialog.form, nullptr);
    // Simulated keys go to the foreground window, so without this the key could land elsewhere.
    ASSERT_TRUE(dialog.in_foreground);
    if (c.key != 0) {
      press_key(c.key);
      HWND bar = child_of_class(dialog.form, "ScrollBar");
      // Waiting for the new position keeps the click from being judged before the key has taken
      // effect.
      EXPECT_TRUE(wait_until([&] { return SendMessageA(bar, SBM_GETPOS, 0, 0) == 100; }, 2s))
          << "the key did not reach the scroll bar";
    }
    click_on(dialog.form, ok_button);
    EXPECT_EQ(dialog.process.wait_for_exit(5s), std::optional<DWORD>(0));
    EXPECT_EQ(read_setting("Zavirok_speed"), std::optional<std::string>(c.speed));
    // Nothing was stored or selected, so this is the style the dialog starts with.
    EXPECT_EQ(read_setting("Zavirok_tip"), std::optional<std::string>("White-Red-White"));
    EXPECT_EQ(read_setting("Zavirok_x"), std::optional<std::string>("300"));
    EXPECT_EQ(read_setting("Zavirok_y"), std::optional<std::string>("300"));
  }
}

// Alt held down while F4 goes down and up, as the keyboard gives it.
void press_alt_f4() {
  INPUT keys[4] = {};
  for (INPUT& key : keys) key.type = INPUT_KEYBOARD;
  keys[0].ki.wVk = VK_MENU;
  keys[1].ki.wVk = VK_F4;
  keys[2].ki.wVk = VK_F4;
  keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
  // Alt is released last; left down, it would alter the keys and clicks of later tests.
  keys[3].ki.wVk = VK_MENU;
  keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, keys, sizeof(INPUT));
}

// Home moves the focused scroll bar; Enter and Escape find no default or cancel button (End, pressed
// after them, moves the bar again once they have been handled). Then the dialog is closed by its
// Close button, or by Alt+F4 while the scroll bar or (after Tab) the style selector has the focus.
TEST_F(Dialog, close_and_alt_f4_store_neither_speed_nor_style) {
  enum class Closing { by_close_button, alt_f4_on_the_scroll_bar, alt_f4_on_the_selector };
  for (const Closing closing :
       {Closing::by_close_button, Closing::alt_f4_on_the_scroll_bar, Closing::alt_f4_on_the_selector}) {
    SCOPED_TRACE(static_cast<int>(closing));
    forget_dialog_settings();
    RunningSaver dialog("/c");
    ASSERT_NE(dialog.form, nullptr);
    ASSERT_TRUE(dialog.in_foreground);
    HWND bar = child_of_class(dialog.form, "ScrollBar");
    ASSERT_NE(bar, nullptr);
    const auto position = [bar] { return SendMessageA(bar, SBM_GETPOS, 0, 0); };
    press_key(VK_HOME);
    EXPECT_TRUE(wait_until([&] { return position() == 1; }, 3s)) << "Home did not reach the scroll bar";
    // The dialog handles its input in order: once End has moved the bar, Enter and Escape before it
    // have been handled.
    press_key(VK_RETURN);
    press_key(VK_ESCAPE);
    press_key(VK_END);
    // The wait also ends if the process does, and a destroyed bar answers 0, which is not 1
    // either. The running check after it tells a moved bar from a closed dialog.
    EXPECT_TRUE(wait_until([&] { return position() != 1 || !dialog.process.running(); }, 3s))
        << "End did not reach the scroll bar";
    EXPECT_TRUE(dialog.process.running()) << "Enter or Escape closed the dialog";
    if (closing == Closing::by_close_button) {
      click_on(dialog.form, close_button);
    } else {
      if (closing == Closing::alt_f4_on_the_selector) {
        press_key(VK_TAB);
        HWND combo = child_of_class(dialog.form, "ComboBox");
        // Alt+F4 must not be pressed before the focus has moved, or this case would repeat the
        // scroll bar's.
        EXPECT_TRUE(wait_until([&] { return focus_of(dialog.form) == combo; }, 2s)) << "Tab did not reach the selector";
      }
      press_alt_f4();
    }
    EXPECT_EQ(dialog.process.wait_for_exit(5s), std::optional<DWORD>(0));
    // The settings were deleted at the start and End has moved the bar, so a close that saved the
    // speed would leave a value here.
    EXPECT_EQ(read_setting("Zavirok_speed"), std::nullopt);
    EXPECT_EQ(read_setting("Zavirok_tip"), std::nullopt);
    // The place is stored on every way of closing tried here, unlike speed and style; 300 is what
    // an absent edge is taken as.
    EXPECT_EQ(read_setting("Zavirok_x"), std::optional<std::string>("300"));
    EXPECT_EQ(read_setting("Zavirok_y"), std::optional<std::string>("300"));
  }
}

}  // namespace
}  // namespace zavirok::e2e
