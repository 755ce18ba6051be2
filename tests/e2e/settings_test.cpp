// Zavirok.scr and its settings in HKEY_CURRENT_USER\Zavirok: what stored values change, what the
// program writes back (the dialog's position, only after the dialog ran), and what it shows when the
// registry refuses it.
#include "flag_frames.h"

#include "desktop_test.h"
#include "registry.h"
#include "saver_process.h"
#include "stand_in_taskbar.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zavirok::e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* kValueNames[] = {"Zavirok_x", "Zavirok_y", "Zavirok_speed", "Zavirok_tip"};
constexpr RECT kFrameArea{140, 120, 140 + 550, 120 + 340};

void write_dword_setting(const char* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Zavirok", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// The type of a stored value; REG_NONE when it is missing.
DWORD setting_type(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Zavirok", 0, KEY_READ, &key) != ERROR_SUCCESS) return REG_NONE;
  DWORD type = REG_NONE;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) type = REG_NONE;
  RegCloseKey(key);
  return type;
}

std::string window_text(HWND window) {
  char text[512] = {};
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
  return text;
}

// A message box of the program once it shows, looked for every 10 ms; nullptr when none showed in
// time. The system makes a box's controls and lays them out before it shows the box, which it
// creates hidden, so a visible box has its text and buttons.
HWND wait_for_message_box(Milliseconds timeout) {
  HWND box = nullptr;
  const bool shown = wait_until(
      [&] {
        box = FindWindowA("#32770", "Zavirok");
        return box != nullptr && IsWindowVisible(box);
      },
      timeout);
  return shown ? box : nullptr;
}

void click_ok(HWND box) { PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }

// A message box of the program: its text, then dismissed with its OK button.
std::optional<std::string> dismiss_message_box(Milliseconds timeout) {
  const HWND box = wait_for_message_box(timeout);
  if (box == nullptr) return std::nullopt;
  const std::string text = window_text(GetDlgItem(box, 0xFFFF));
  click_ok(box);
  return text;
}

// What a message box shows, read from its visible controls: the text, the captions of the buttons,
// and how many controls show an icon. Wine keeps an empty icon control in a box without an icon, so
// a control shows an icon when STM_GETICON gives one, not because it is there.
struct MessageBoxContents {
  std::string text;
  std::vector<std::string> buttons;
  int icons = 0;
};

MessageBoxContents contents_of(HWND box) {
  MessageBoxContents contents;
  contents.text = window_text(GetDlgItem(box, 0xFFFF));
  std::vector<HWND> controls;
  EnumChildWindows(
      box,
      [](HWND control, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(control);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&controls));
  for (HWND control : controls) {
    if (!IsWindowVisible(control)) continue;
    char class_name[64] = {};
    GetClassNameA(control, class_name, sizeof class_name);
    if (_stricmp(class_name, "Button") == 0) contents.buttons.push_back(window_text(control));
    DWORD_PTR icon = 0;
    if (_stricmp(class_name, "Static") == 0 &&
        SendMessageTimeoutA(control, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &icon) != 0 && icon != 0)
      ++contents.icons;
  }
  return contents;
}

// Pixels of the frame whose green clearly outweighs red and blue: only Red-Green draws them.
int green_pixels_in_frame() {
  const ScreenPixels pixels = capture_screen(kFrameArea);
  int green = 0;
  for (int y = kFrameArea.top; y < kFrameArea.bottom; ++y)
    for (int x = kFrameArea.left; x < kFrameArea.right; ++x) {
      const std::uint32_t rgb = pixels.rgb_at(x, y);
      const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
      if (g > r + 64 && g > b + 64) ++green;
    }
  return green;
}

// Whether the frame area shows, byte for byte, a frame of the style within 10 s. The area is grabbed
// about every 25 ms (10 ms pause and the grab itself); a grab that falls while the saver copies a
// frame can show parts of two, so the grabs go on until one matches.
bool shows_a_frame_of(render::FlagStyle style) {
  const std::vector<flag_frames::Frame> frames = flag_frames::rendered_frames(style, flag_frames::Kind::full_screen);
  return wait_until([&] { return flag_frames::matching_frame(frames, capture_screen(kFrameArea).bytes) != 0; }, 10s);
}

// /s as a user ends it: the saver shows, takes the foreground, and Escape ends it with status 0.
void run_saver_and_press_escape() {
  SaverProcess saver("/s");
  ASSERT_NE(saver.wait_for_visible_window(10s), nullptr);
  ASSERT_TRUE(wait_until([&] { return saver.running() && GetForegroundWindow() != nullptr; }, 3s));
  pump_messages_for(300ms);
  press_key(VK_ESCAPE);
  EXPECT_EQ(saver.wait_for_exit(5s), std::optional<DWORD>(0));
}

// Each test starts with no settings stored and an open key, and leaves it so.
class Settings : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    clear();
  }
  void TearDown() override {
    clear();
    DesktopTest::TearDown();
  }
  static void clear() {
    set_key_dacl(false);
    for (const char* name : kValueNames) delete_setting(name);
  }
};

TEST_F(Settings, stored_position_places_the_dialog_and_is_written_back) {
  write_setting("Zavirok_x", "400");
  write_setting("Zavirok_y", "250");
  SaverProcess saver("");
  const HWND form = saver.wait_for_visible_window(10s);
  ASSERT_NE(form, nullptr) << "no dialog within 10 s";
  const WindowFacts facts = facts_of(form);
  EXPECT_EQ(facts.rect.left, 400);
  EXPECT_EQ(facts.rect.top, 250);
  PostMessageA(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(saver.wait_for_exit(5s), std::optional<DWORD>(0));
  EXPECT_EQ(read_setting("Zavirok_x"), std::optional<std::string>("400"));
  EXPECT_EQ(read_setting("Zavirok_y"), std::optional<std::string>("250"));
  EXPECT_EQ(read_setting("Zavirok_speed"), std::nullopt) << "closing the dialog stores no speed";
}

TEST_F(Settings, a_dialog_closed_while_minimized_stores_where_it_stood_before) {
  write_setting("Zavirok_x", "400");
  write_setting("Zavirok_y", "250");
  SaverProcess saver("");
  const HWND form = saver.wait_for_visible_window(10s);
  ASSERT_NE(form, nullptr) << "no dialog within 10 s";
  SendMessageA(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(IsIconic(form));
  PostMessageA(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(saver.wait_for_exit(5s), std::optional<DWORD>(0));
  EXPECT_EQ(read_setting("Zavirok_x"), std::optional<std::string>("400"));
  EXPECT_EQ(read_setting("Zavirok_y"), std::optional<std::string>("250"));
}

TEST_F(Settings, stored_red_green_style_draws_green_and_the_default_does_not) {
  for (const bool red_green : {true, false}) {
    SCOPED_TRACE(red_green ? "Red-Green stored" : "nothing stored");
    if (red_green)
      write_setting("Zavirok_tip", "Red-Green");
    else
      delete_setting("Zavirok_tip");
    SaverProcess saver("/s");
    ASSERT_NE(saver.wait_for_visible_window(10s), nullptr);
    EXPECT_TRUE(shows_a_frame_of(red_green ? render::FlagStyle::red_green : render::FlagStyle::white_red_white))
        << "no frame of the style showed within 10 s";
    const int green = green_pixels_in_frame();
    if (red_green)
      EXPECT_GT(green, 1000);
    else
      EXPECT_EQ(green, 0);
    press_key(VK_ESCAPE);
    EXPECT_EQ(saver.wait_for_exit(5s), std::optional<DWORD>(0));
  }
}

TEST_F(Settings, speed_stored_as_a_number_shows_the_registry_error_and_ends_with_status_1) {
  write_dword_setting("Zavirok_speed", 20);
  SaverProcess saver("/s");
  EXPECT_EQ(dismiss_message_box(10s), std::optional<std::string>("Error on work with registry"));
  EXPECT_EQ(saver.wait_for_exit(5s), std::optional<DWORD>(1));
  EXPECT_EQ(read_setting("Zavirok_x"), std::nullopt) << "the saver writes no position";
  EXPECT_EQ(read_setting("Zavirok_y"), std::nullopt);
  EXPECT_EQ(setting_type("Zavirok_speed"), static_cast<DWORD>(REG_DWORD)) << "the load changes nothing";
  EXPECT_EQ(current_display_mode(), mode_at_start_);
}

TEST_F(Settings, the_registry_error_comes_in_a_plain_box_the_text_and_one_ok_button_without_an_icon) {
  write_dword_setting("Zavirok_speed", 20);
  SaverProcess saver("/s");
  const HWND box = wait_for_message_box(10s);
  ASSERT_NE(box, nullptr) << "no message box within 10 s";
  const MessageBoxContents contents = contents_of(box);
  click_ok(box);
  EXPECT_EQ(contents.text, "Error on work with registry");
  EXPECT_EQ(contents.buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(contents.icons, 0) << "the box shows an icon";
  EXPECT_EQ(saver.wait_for_exit(5s), std::optional<DWORD>(1));
}

// The position is stored as "0123" and "045": a write of the loaded edges would give "123" and "45".
TEST_F(Settings, saver_run_leaves_the_stored_position_as_it_was) {
  write_setting("Zavirok_x", "0123");
  write_setting("Zavirok_y", "045");
  ASSERT_NO_FATAL_FAILURE(run_saver_and_press_escape());
  EXPECT_EQ(read_setting("Zavirok_x"), std::optional<std::string>("0123"));
  EXPECT_EQ(read_setting("Zavirok_y"), std::optional<std::string>("045"));
}

TEST_F(Settings, refused_switch_leaves_the_stored_position_as_it_was) {
  write_setting("Zavirok_x", "0123");
  write_setting("Zavirok_y", "045");
  SaverProcess saver("/x");
  EXPECT_EQ(saver.wait_for_exit(10s), std::optional<DWORD>(0));
  EXPECT_EQ(read_setting("Zavirok_x"), std::optional<std::string>("0123"));
  EXPECT_EQ(read_setting("Zavirok_y"), std::optional<std::string>("045"));
}

// The dialog left at (150, 119), a saver run ended by a key, and the next dialog opens there again.
TEST_F(Settings, the_dialog_opens_where_it_was_left_after_a_saver_run) {
  write_setting("Zavirok_x", "150");
  write_setting("Zavirok_y", "119");
  {
    SaverProcess dialog("/c");
    const HWND form = dialog.wait_for_visible_window(10s);
    ASSERT_NE(form, nullptr) << "no dialog within 10 s";
    PostMessageA(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog.wait_for_exit(5s), std::optional<DWORD>(0));
  }
  ASSERT_NO_FATAL_FAILURE(run_saver_and_press_escape());
  EXPECT_TRUE(wait_until([] { return cursor_showing(); }, 3s)) << "the cursor did not come back";
  SaverProcess dialog("/c");
  const HWND form = dialog.wait_for_visible_window(10s);
  ASSERT_NE(form, nullptr) << "no dialog within 10 s";
  const WindowFacts facts = facts_of(form);
  EXPECT_EQ(facts.rect.left, 150);
  EXPECT_EQ(facts.rect.top, 119);
  PostMessageA(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog.wait_for_exit(5s), std::optional<DWORD>(0));
}

TEST_F(Settings, locked_key_gives_the_saver_its_defaults_and_the_desktop_back_without_a_message) {
  write_setting("Zavirok_tip", "Red-Green");
  ASSERT_TRUE(set_key_dacl(true));
  HKEY probe = nullptr;
  const LONG opened =
      RegCreateKeyExA(HKEY_CURRENT_USER, "Zavirok", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &probe, nullptr);
  if (opened == ERROR_SUCCESS) RegCloseKey(probe);
  ASSERT_EQ(opened, ERROR_ACCESS_DENIED) << "the key is not locked";

  StandInTaskbar taskbar(Visibility::shown);
  SaverProcess saver("/s");
  ASSERT_NE(saver.wait_for_visible_window(10s), nullptr);
  EXPECT_TRUE(wait_until([&] { return !taskbar.visible(); }, 3s));
  EXPECT_TRUE(shows_a_frame_of(render::FlagStyle::white_red_white)) << "no frame of the default style within 10 s";
  EXPECT_EQ(green_pixels_in_frame(), 0) << "the stored Red-Green was read through the locked key";
  ASSERT_TRUE(wait_until([&] { return GetForegroundWindow() != nullptr; }, 3s));
  press_key(VK_ESCAPE);

  EXPECT_EQ(saver.wait_for_exit(5s), std::optional<DWORD>(0));
  EXPECT_EQ(FindWindowA("#32770", "Zavirok"), nullptr) << "a message box is up";
  EXPECT_TRUE(wait_until([&] { return taskbar.visible(); }, 3s)) << "the taskbar was not shown again";
  EXPECT_EQ(taskbar.changes(), (std::vector<Visibility>{Visibility::hidden, Visibility::shown}));
  EXPECT_EQ(current_display_mode(), mode_at_start_) << describe(current_display_mode());

  ASSERT_TRUE(set_key_dacl(false));
  EXPECT_EQ(read_setting("Zavirok_x"), std::nullopt);
  EXPECT_EQ(read_setting("Zavirok_tip"), std::optional<std::string>("Red-Green"));
}

TEST_F(Settings, locked_key_shows_the_dialog_s_failed_write_and_ends_with_status_1) {
  ASSERT_TRUE(set_key_dacl(true));
  SaverProcess saver("/c");
  const HWND form = saver.wait_for_visible_window(10s);
  ASSERT_NE(form, nullptr) << "no dialog within 10 s";
  PostMessageA(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(dismiss_message_box(10s), std::optional<std::string>("Failed to set data for 'Zavirok_x'"));
  EXPECT_EQ(saver.wait_for_exit(5s), std::optional<DWORD>(1));
  ASSERT_TRUE(set_key_dacl(false));
  EXPECT_EQ(read_setting("Zavirok_x"), std::nullopt);
}

}  // namespace
}  // namespace zavirok::e2e
