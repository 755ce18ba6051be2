// The configuration dialog on the simulated desktop: what it shows at start-up, what scrolling,
// picking and the buttons do, and what ends up in the registry.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "saver/main_form.h"
#include "support/config_run.h"
#include "ui/application.h"
#include "ui/sim/desktop.h"
#include "ui/sim/sim_registry.h"

namespace {

constexpr const char* kKey = "HKEY_CURRENT_USER\\Zavirok";

std::optional<sim::StoredValue> sz(const char* text) { return sim::StoredValue{ui::kRegSz, sim::sz_bytes(text)}; }

// The program in config mode, with what the tests of the dialog read and do.
class Dialog : public testing_support::ConfigRun {
 public:
  sim::SimRegistry& registry = desktop.sim_registry();

  sim::SimControls& controls() { return desktop.controls(); }
  ui::Handle bar() const { return form->dialog().speed_bar().handle(); }
  ui::Handle selector() const { return form->dialog().style_list().handle(); }
  const sim::Child& bar_child() { return controls().child(bar()); }
  const sim::Child& selector_child() { return controls().child(selector()); }
  std::string label() const { return form->dialog().speed_label().caption(); }

  // A point of the form's client area on the screen.
  ui::Point screen(int x, int y) const {
    const ui::Point origin = window().client_origin;
    return {origin.x + x, origin.y + y};
  }
  // Real clicks on the two buttons, or a key, at a virtual time.
  void click_at(std::uint64_t time, int x, int y) {
    desktop.at(time, [this, x, y] { desktop.click(screen(x, y)); });
  }
  void click_ok_at(std::uint64_t time) { click_at(time, 88 + 37, 88 + 12); }
  void click_close_at(std::uint64_t time) { click_at(time, 8 + 37, 88 + 12); }
  void key_at(std::uint64_t time, int key) {
    desktop.at(time, [this, key] { desktop.key_down(key); });
  }
  void act_at(std::uint64_t time, std::function<void()> action) { desktop.at(time, std::move(action)); }

  std::optional<sim::StoredValue> stored(const char* name) const { return registry.value(kKey, name); }

  // The texts the scroll bar's tooltip was given, in order.
  std::vector<std::string> bar_tooltips() const {
    std::vector<std::string> texts;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "0x%llX, \"", static_cast<unsigned long long>(bar()));
    for (const std::string& entry : desktop.journal().calls({"SendMessageA"})) {
      const auto at = entry.find(prefix);
      if (entry.find("tooltip") == std::string::npos || at == std::string::npos) continue;
      const std::size_t start = at + std::string(prefix).size();
      texts.push_back(entry.substr(start, entry.rfind('"') - start));
    }
    return texts;
  }
};

// --- Start-up -----------------------------------------------------------------------------------

TEST(DialogStartUp, first_start_opens_at_300_300_with_the_thumb_at_55_speed_46_and_white_red_white_selected) {
  Dialog dialog;
  dialog.start();
  dialog.act_at(100, [&] {
    EXPECT_EQ(dialog.desktop.window(dialog.form->handle())->frame.left, 300);
    EXPECT_EQ(dialog.desktop.window(dialog.form->handle())->frame.top, 300);
    EXPECT_EQ(dialog.bar_child().position, 55);
    EXPECT_EQ(dialog.bar_child().minimum, 1);
    EXPECT_EQ(dialog.bar_child().maximum, 100);
    EXPECT_TRUE(dialog.bar_child().visible);
    EXPECT_EQ(dialog.label(), "Speed - 46");
    EXPECT_EQ(dialog.bar_child().tooltip, "Speed - 46");
    EXPECT_EQ(dialog.selector_child().items, (std::vector<std::string>{"White-Red-White", "Red-Green"}));
    EXPECT_EQ(dialog.selector_child().selection, 0);
    EXPECT_TRUE(dialog.selector_child().visible);
    EXPECT_EQ(dialog.selector_child().tooltip, "type - 'White-Red-White'");
    EXPECT_EQ(dialog.form->dialog().style_list().selected_value(), "White-Red-White");
    EXPECT_TRUE(dialog.form->dialog().speed_label().visible());
    EXPECT_TRUE(dialog.form->dialog().ok_button().visible());
    EXPECT_TRUE(dialog.form->dialog().close_button().visible());
    EXPECT_FALSE(dialog.form->animation().tick_timer().enabled());
    EXPECT_TRUE(dialog.form->dialog().speed_bar().focused()) << "the scroll bar has the focus when the dialog opens";

    // The pointer rests on the scroll bar, then on the selector, then on the label.
    dialog.desktop.set_cursor_pos(dialog.screen(80, 15));
    EXPECT_EQ(dialog.controls().tooltip_shown(), "Speed - 46");
    dialog.desktop.set_cursor_pos(dialog.screen(80, 60));
    EXPECT_EQ(dialog.controls().tooltip_shown(), "type - 'White-Red-White'");
    dialog.desktop.set_cursor_pos(dialog.screen(12, 36));
    EXPECT_EQ(dialog.controls().tooltip_shown(), std::nullopt);
  });
  dialog.click_close_at(200);
  dialog.loop();
  EXPECT_EQ(dialog.finish(), 0);
}

// The face shows between the controls: the four corners of the client area, the gap between the
// label and the style list, and the strip under the buttons.
TEST(DialogStartUp, the_face_around_the_controls_is_D8E9EC) {
  Dialog dialog;
  dialog.start();
  dialog.act_at(100, [&] {
    const sim::Window& form = *dialog.desktop.window(dialog.form->handle());
    ASSERT_EQ(form.client, (ui::Size{171, 120}));
    for (const ui::Point at : {ui::Point{0, 0}, ui::Point{170, 0}, ui::Point{0, 119}, ui::Point{170, 119},
                               ui::Point{100, 50}, ui::Point{85, 116}, ui::Point{4, 100}}) {
      const std::size_t index = static_cast<std::size_t>(at.y) * 171 + static_cast<std::size_t>(at.x);
      EXPECT_EQ(form.pixels[index], 0x00D8E9ECu) << at.x << ", " << at.y;
    }
  });
  dialog.click_close_at(200);
  dialog.loop();
  EXPECT_EQ(dialog.finish(), 0);
}

TEST(DialogStartUp, stored_red_green_is_listed_first_and_selected_with_its_hint) {
  Dialog dialog;
  dialog.registry.set_string(kKey, "Zavirok_tip", "Red-Green");
  dialog.start();
  EXPECT_EQ(dialog.selector_child().items, (std::vector<std::string>{"Red-Green", "White-Red-White"}));
  EXPECT_EQ(dialog.selector_child().selection, 0);
  EXPECT_EQ(dialog.selector_child().tooltip, "type - 'Red-Green'");
  EXPECT_EQ(dialog.form->animation().style(), render::FlagStyle::red_green);
  dialog.finish();
}

// The design's hint is "Speed"; an interval other than 1 moves the position, whose change sets the
// hint once, and the later step sets it again. The tooltip gets the texts as they reach its
// window: the children's windows are made during start-up, when the style list's selection is
// asked for, and the bar's window is then told the last hint it had, before the later step.
TEST(DialogStartUp, interval_1_moves_nothing_so_only_the_later_step_sets_speed_100) {
  struct Case {
    const char* stored;
    std::vector<std::string> tooltips;
    const char* label;
  };
  const Case cases[] = {
      {"1", {"Speed", "Speed - 100"}, "Speed - 100"},
      {"55", {"Speed - 46", "Speed - 46"}, "Speed - 46"},
      {"100", {"Speed - 1", "Speed - 1"}, "Speed - 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Dialog dialog;
    dialog.registry.set_string(kKey, "Zavirok_speed", c.stored);
    dialog.start();
    EXPECT_EQ(dialog.bar_tooltips(), c.tooltips);
    EXPECT_EQ(dialog.label(), c.label);
    EXPECT_EQ(dialog.bar_child().position, std::stoi(c.stored));
    dialog.finish();
  }
}

// The controls stay hidden, so their windows are never made: the saver makes no child window.
TEST(DialogStartUp, controls_are_made_in_the_saver_too_but_stay_hidden) {
  Dialog dialog;
  dialog.start("/s");
  EXPECT_FALSE(dialog.form->dialog().speed_bar().visible());
  EXPECT_FALSE(dialog.form->dialog().style_list().visible());
  EXPECT_FALSE(dialog.form->dialog().speed_label().visible());
  EXPECT_FALSE(dialog.form->dialog().ok_button().visible());
  EXPECT_EQ(dialog.controls().children(dialog.form->handle()), std::vector<ui::Handle>{});
  EXPECT_EQ(dialog.desktop.journal().calls({"CreateWindowExA"}).size(), 1u) << "the form's own window alone";
  EXPECT_EQ(dialog.form->dialog().speed_bar().hint(), "Speed - 46");
  EXPECT_EQ(dialog.label(), "Speed - 46");
  EXPECT_TRUE(dialog.form->animation().tick_timer().enabled());
  dialog.finish();
}

// --- Scrolling ----------------------------------------------------------------------------------

TEST(DialogScroll, dragging_the_thumb_to_either_end_shows_the_speed_and_ok_stores_the_interval) {
  struct Case {
    std::vector<int> drag;
    const char* label;
    const char* stored;
  };
  const Case cases[] = {
      {{40, 20, 1}, "Speed - 100", "1"},
      {{70, 90, 100}, "Speed - 1", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Dialog dialog;
    dialog.start();
    dialog.act_at(100, [&] {
      dialog.controls().scroll(dialog.bar(), ui::ScrollCode::thumb_track, c.drag[0]);
      EXPECT_EQ(dialog.label(), "Speed - " + std::to_string(101 - c.drag[0])) << "the label follows the drag";
      dialog.controls().drag_thumb(dialog.bar(), c.drag);
      EXPECT_EQ(dialog.label(), c.label);
      EXPECT_EQ(dialog.bar_child().tooltip, c.label);
      EXPECT_EQ(dialog.bar_child().position, std::stoi(c.stored));
    });
    dialog.click_ok_at(200);
    dialog.loop();
    EXPECT_EQ(dialog.finish(), 0);
    EXPECT_EQ(dialog.stored("Zavirok_speed"), sz(c.stored));
    EXPECT_EQ(dialog.stored("Zavirok_tip"), sz("White-Red-White"));
  }
}

TEST(DialogScroll, page_click_left_of_the_thumb_at_5_gives_1_not_minus_5) {
  Dialog dialog;
  dialog.registry.set_string(kKey, "Zavirok_speed", "5");
  dialog.start();
  // The press pages, the release ends the scrolling action; the label is read in between.
  dialog.act_at(100, [&] {
    const ui::Rect thumb = dialog.controls().thumb_rect(dialog.bar());
    const int arrow = dialog.form->dialog().speed_bar().height();
    ASSERT_GT(thumb.left, arrow) << "no page area left of the thumb";
    dialog.desktop.move_mouse(dialog.screen(8 + arrow + (thumb.left - arrow) / 2, 15));
    dialog.desktop.mouse_down(ui::MouseButton::left);
  });
  dialog.act_at(120, [&] {
    const auto steps = dialog.desktop.journal().calls({"WM_HSCROLL"});
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_NE(steps[0].find(", SB_PAGELEFT, 5)"), std::string::npos) << steps[0];
    EXPECT_EQ(dialog.form->dialog().speed_bar().position(), 1);
    EXPECT_EQ(dialog.label(), "Speed - 100");
    EXPECT_EQ(dialog.bar_child().tooltip, "Speed - 100");
    dialog.desktop.mouse_up(ui::MouseButton::left);
  });
  dialog.act_at(150, [&] { EXPECT_EQ(dialog.label(), "Speed - 100"); });
  dialog.click_ok_at(200);
  dialog.loop();
  dialog.finish();
  EXPECT_EQ(dialog.stored("Zavirok_speed"), sz("1"));
}

// Keys reach the scroll bar, which has the focus: arrows move by 1, Page Up and Down by 10, Home
// and End to the ends, always within 1 to 100.
TEST(DialogScroll, keys_on_the_scroll_bar_step_within_1_to_100) {
  struct Case {
    int start;
    int key;
    int position;
  };
  const Case cases[] = {
      {55, ui::kVkLeft, 54},  {55, ui::kVkRight, 56},   {55, ui::kVkPrior, 45}, {55, ui::kVkNext, 65},
      {55, ui::kVkHome, 1},   {55, ui::kVkEnd, 100},    {1, ui::kVkLeft, 1},    {5, ui::kVkPrior, 1},
      {95, ui::kVkNext, 100}, {100, ui::kVkRight, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " key " + std::to_string(c.key));
    Dialog dialog;
    dialog.registry.set_string(kKey, "Zavirok_speed", std::to_string(c.start));
    dialog.start();
    dialog.key_at(100, c.key);
    dialog.act_at(150, [&] {
      EXPECT_EQ(dialog.form->dialog().speed_bar().position(), c.position);
      EXPECT_EQ(dialog.bar_child().position, c.position);
      EXPECT_EQ(dialog.label(), "Speed - " + std::to_string(101 - c.position));
      EXPECT_EQ(dialog.bar_child().tooltip, "Speed - " + std::to_string(101 - c.position));
    });
    dialog.click_close_at(200);
    dialog.loop();
    dialog.finish();
  }
}

// --- Picking a style ----------------------------------------------------------------------------

TEST(DialogStyle, picking_white_red_white_changes_the_hint_not_the_order_and_ok_stores_it) {
  Dialog dialog;
  dialog.registry.set_string(kKey, "Zavirok_tip", "Red-Green");
  dialog.start();
  dialog.act_at(100, [&] {
    dialog.controls().pick(dialog.selector(), 1);
    EXPECT_EQ(dialog.selector_child().tooltip, "type - 'White-Red-White'");
    EXPECT_EQ(dialog.selector_child().items, (std::vector<std::string>{"Red-Green", "White-Red-White"}));
    EXPECT_EQ(dialog.form->dialog().style_list().selected_value(), "White-Red-White");
    EXPECT_EQ(dialog.form->animation().style(), render::FlagStyle::red_green)
        << "only the next start takes the new style";
  });
  dialog.click_ok_at(200);
  dialog.loop();
  EXPECT_EQ(dialog.finish(), 0);
  EXPECT_EQ(dialog.stored("Zavirok_tip"), sz("White-Red-White"));
  EXPECT_EQ(dialog.stored("Zavirok_speed"), sz("55"));
}

TEST(DialogStyle, tab_moves_the_focus_between_the_scroll_bar_and_the_selector_only) {
  Dialog dialog;
  dialog.start();
  dialog.act_at(100, [&] { EXPECT_TRUE(dialog.form->dialog().speed_bar().focused()); });
  dialog.key_at(110, ui::kVkTab);
  dialog.act_at(120, [&] { EXPECT_TRUE(dialog.form->dialog().style_list().focused()); });
  dialog.key_at(130, ui::kVkTab);
  dialog.act_at(140, [&] { EXPECT_TRUE(dialog.form->dialog().speed_bar().focused()); });
  // With the selector focused, the arrow keys pick the other entry and the hint follows.
  dialog.key_at(150, ui::kVkTab);
  dialog.key_at(160, 0x28);
  dialog.act_at(170, [&] {
    EXPECT_EQ(dialog.form->dialog().style_list().selected_value(), "Red-Green");
    EXPECT_EQ(dialog.selector_child().tooltip, "type - 'Red-Green'");
    EXPECT_EQ(dialog.form->dialog().speed_bar().position(), 55) << "the scroll bar heard nothing";
  });
  dialog.click_close_at(200);
  dialog.loop();
  dialog.finish();
}

// --- Ok and Close ---------------------------------------------------------------------------------

TEST(DialogOk, ok_without_changes_writes_back_what_was_loaded) {
  struct Case {
    const char* speed;  // nullptr: nothing stored
    const char* tip;
    const char* stored_speed;
    const char* stored_tip;
  };
  const Case cases[] = {
      {nullptr, nullptr, "55", "White-Red-White"},
      {"20", "Red-Green", "20", "Red-Green"},
      {"300", "red-green", "55", "White-Red-White"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored_speed);
    Dialog dialog;
    if (c.speed != nullptr) dialog.registry.set_string(kKey, "Zavirok_speed", c.speed);
    if (c.tip != nullptr) dialog.registry.set_string(kKey, "Zavirok_tip", c.tip);
    dialog.start();
    dialog.click_ok_at(200);
    dialog.loop();
    EXPECT_EQ(dialog.finish(), 0);
    EXPECT_EQ(dialog.stored("Zavirok_speed"), sz(c.stored_speed));
    EXPECT_EQ(dialog.stored("Zavirok_tip"), sz(c.stored_tip));
    EXPECT_TRUE(dialog.desktop.message_boxes().empty());
  }
}

// Close, the title bar's close box, the system menu's Close and Alt+F4 all end the dialog the same
// way; only the shutdown writes, and it writes the position.
TEST(DialogClose, close_and_the_window_close_store_only_the_position) {
  for (const bool by_button : {true, false}) {
    SCOPED_TRACE(by_button ? "Close" : "close box, system menu Close, Alt+F4");
    Dialog dialog;
    dialog.registry.set_string(kKey, "Zavirok_x", "120");
    dialog.registry.set_string(kKey, "Zavirok_y", "140");
    dialog.registry.set_string(kKey, "Zavirok_speed", "30");
    dialog.registry.set_string(kKey, "Zavirok_tip", "Red-Green");
    dialog.start();
    dialog.act_at(100, [&] {
      EXPECT_EQ(dialog.desktop.window(dialog.form->handle())->frame.left, 120);
      EXPECT_EQ(dialog.desktop.window(dialog.form->handle())->frame.top, 140);
      dialog.controls().drag_thumb(dialog.bar(), {80});
      dialog.controls().pick(dialog.selector(), 1);
    });
    if (by_button) {
      dialog.click_close_at(200);
    } else {
      dialog.act_at(200, [&] { dialog.desktop.close_window(dialog.form->handle()); });
    }
    dialog.loop();
    EXPECT_EQ(dialog.finish(), 0);
    EXPECT_EQ(dialog.stored("Zavirok_speed"), sz("30"));
    EXPECT_EQ(dialog.stored("Zavirok_tip"), sz("Red-Green"));
    EXPECT_EQ(dialog.stored("Zavirok_x"), sz("120"));
    EXPECT_EQ(dialog.stored("Zavirok_y"), sz("140"));
    const auto writes = dialog.desktop.journal().calls({"RegSetValueExA"});
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NE(writes[0].find("\"Zavirok_x\""), std::string::npos);
    EXPECT_NE(writes[1].find("\"Zavirok_y\""), std::string::npos);
  }
}

// The write of the speed (1st) or of the style (2nd) fails: the message, and once it is dismissed
// the dialog closes; a speed written before the failure stays written.
TEST(DialogOk, failing_write_on_ok_shows_the_registry_error_then_closes_with_status_1) {
  for (const int failing : {1, 2}) {
    SCOPED_TRACE(failing);
    Dialog dialog;
    dialog.registry.set_string(kKey, "Zavirok_speed", "30");
    dialog.start();
    dialog.act_at(100, [&] {
      dialog.controls().drag_thumb(dialog.bar(), {70});
      dialog.registry.fail_nth_write(failing, ui::kErrorAccessDenied);
    });
    dialog.click_ok_at(200);
    bool closed_while_shown = true;
    dialog.desktop.on_message_box = [&](const sim::MessageBoxRecord&) {
      closed_while_shown = dialog.application->terminated();
    };
    dialog.loop();
    EXPECT_FALSE(closed_while_shown) << "the dialog closes only after the message";
    ASSERT_EQ(dialog.desktop.message_boxes().size(), 1u);
    EXPECT_EQ(dialog.desktop.message_boxes()[0].text, "Error on work with registry");
    EXPECT_EQ(dialog.desktop.message_boxes()[0].caption, "Zavirok");
    EXPECT_EQ(dialog.desktop.message_boxes()[0].kind, ui::SystemServices::BoxKind::plain);
    EXPECT_EQ(dialog.finish(), 1);
    EXPECT_EQ(dialog.stored("Zavirok_speed"), sz(failing == 1 ? "30" : "70"));
    EXPECT_EQ(dialog.stored("Zavirok_tip"), std::nullopt);
    EXPECT_EQ(dialog.stored("Zavirok_x"), sz("300")) << "the shutdown still writes the position";
  }
}

TEST(DialogClose, keys_clicks_and_moves_on_the_form_close_nothing) {
  Dialog dialog;
  dialog.start();
  std::uint64_t time = 100;
  for (const int key : {ui::kVkReturn, ui::kVkEscape, int{'A'}, ui::kVkTab, ui::kVkReturn, ui::kVkEscape})
    dialog.key_at(time += 10, key);
  for (const auto& [x, y] : {std::pair{150, 40}, {2, 2}, {165, 80}, {100, 115}}) dialog.click_at(time += 10, x, y);
  for (int i = 0; i < 20; ++i) {
    dialog.act_at(time += 10,
                  [&dialog, i] { dialog.desktop.move_mouse(dialog.screen(10 + 7 * i, 30 + (i % 2) * 40)); });
  }
  dialog.act_at(2000, [&] {
    EXPECT_FALSE(dialog.application->terminated());
    EXPECT_TRUE(dialog.form->visible());
    EXPECT_EQ(dialog.form->dialog().speed_bar().position(), 55) << "Enter and Escape press nothing";
  });
  dialog.click_close_at(2100);
  dialog.loop();
  EXPECT_EQ(dialog.finish(), 0);
  EXPECT_EQ(dialog.stored("Zavirok_speed"), std::nullopt);
}

// The dialog closes when another form of the program takes the focus from it, and stays when the
// user activates a window of another program; the saver stays in both cases.
TEST(DialogClose, another_form_of_the_program_taking_the_focus_closes_the_dialog_only) {
  enum class Taker { own_form, foreign_window };
  const struct {
    const char* arguments;
    Taker taker;
    bool closes;
  } cases[] = {
      {"/c", Taker::own_form, true},
      {"/c", Taker::foreign_window, false},
      {"/s", Taker::own_form, false},
      {"/s", Taker::foreign_window, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.arguments) + (c.taker == Taker::own_form ? ", own form" : ", foreign window"));
    Dialog dialog;
    dialog.start(c.arguments);
    dialog.act_at(100, [&] {
      if (c.taker == Taker::own_form) {
        dialog.application->create_form<ui::Form>().show();
      } else {
        dialog.desktop.activate_window(dialog.desktop.add_foreign_window("Notepad", {10, 10, 200, 200}, true));
      }
    });
    bool open_after_the_activation = false;  // a loop that has ended runs no more actions
    dialog.act_at(150, [&] { open_after_the_activation = !dialog.application->terminated(); });
    dialog.act_at(200, [&] { dialog.desktop.close_window(dialog.form->handle()); });
    dialog.loop();
    EXPECT_EQ(!open_after_the_activation, c.closes);
    EXPECT_EQ(dialog.finish(), 0);
  }
}

}  // namespace
