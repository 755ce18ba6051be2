/*
 * Tests how stored registry text becomes a form position, a timer interval and a flag style, and
 * how these are written back. The rule tests call plain functions. The load and save tests use
 * World, whose simulated registry the test fills or makes fail before calling the store. The
 * program tests go through ProgramRun: input and registry are prepared first, run returns when the
 * program has ended, and the registry, message boxes and journal of system calls are examined
 * after that. A key that cannot be opened gives defaults on a load but an error on a save.
 */
#include "settings/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/saver_run.h"
#include "ui/application.h"
#include "ui/screen.h"
#include "ui/sim/desktop.h"
#include "ui/sim/sim_registry.h"
#include "ui/types.h"

namespace {

// The simulated registry takes root and subkey as one path; the journal shows the program passing
// them to RegCreateKeyExA as two arguments.
constexpr const char* kKey = "HKEY_CURRENT_USER\\Zavirok";
constexpr render::FlagStyle kRedGreen = render::FlagStyle::red_green;
constexpr render::FlagStyle kWhiteRedWhite = render::FlagStyle::white_red_white;

// The bytes include the closing NUL: sz("-15") equals '-', '1', '5', 0, as the first save test
// spells out by hand.
sim::StoredValue sz(std::string_view text) { return {ui::kRegSz, sim::sz_bytes(text)}; }

// --- The rules, apart from the registry ---------------------------------------------------------

TEST(SettingsRules, edge_is_accepted_strictly_between_zero_and_the_screen) {
  EXPECT_FALSE(settings::edge_accepted(0, 1024));
  EXPECT_TRUE(settings::edge_accepted(1, 1024));
  EXPECT_TRUE(settings::edge_accepted(1023, 1024));
  // On a screen 1024 wide the last column is 1023, so an edge equal to the width would already lie
  // outside.
  EXPECT_FALSE(settings::edge_accepted(1024, 1024));
  EXPECT_FALSE(settings::edge_accepted(-15, 1024));
}

TEST(SettingsRules, style_and_style_list_order_come_from_the_exact_name) {
  // The match is exact, so a change of case or a blank at either end counts as a different name.
  // Whatever is not "Red-Green", the empty name included, falls back to white-red-white instead of
  // failing.
  const struct {
    const char* name;
    render::FlagStyle style;
    std::string_view entries;
  } rows[] = {
      {"Red-Green", kRedGreen, settings::kRedGreenFirstEntries},
      {"red-green", kWhiteRedWhite, settings::kWhiteRedWhiteFirstEntries},
      {"Red-Green ", kWhiteRedWhite, settings::kWhiteRedWhiteFirstEntries},
      {" Red-Green", kWhiteRedWhite, settings::kWhiteRedWhiteFirstEntries},
      {"1", kWhiteRedWhite, settings::kWhiteRedWhiteFirstEntries},
      {"White-Red-White", kWhiteRedWhite, settings::kWhiteRedWhiteFirstEntries},
      {"", kWhiteRedWhite, settings::kWhiteRedWhiteFirstEntries},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(settings::style_from_name(row.name), row.style);
    // The list order follows from the style, not from the raw name, so an unknown name gets the
    // list that starts with the fallback style.
    EXPECT_EQ(settings::style_entries_for(settings::style_from_name(row.name)), row.entries);
  }
  // The fields come in pairs for each entry, and the current style's pair is first. The save test
  // further down takes the second field of the first pair as the value to store.
  EXPECT_EQ(settings::kRedGreenFirstEntries, "Red-Green|Red-Green|White-Red-White|White-Red-White");
  EXPECT_EQ(settings::kWhiteRedWhiteFirstEntries, "White-Red-White|White-Red-White|Red-Green|Red-Green");
}

// --- The operations on the simulated desktop ----------------------------------------------------

// The loaded values start as the form resource has them (left 201, top 119, interval 55) and an
// empty style, on a desktop whose registry the test fills; each load takes its value where the
// store gives one, as the start-up sequence does.
struct World {
  // Declared first, so it is destroyed last, after the application and the store that are built on
  // it.
  sim::Desktop desktop;
  sim::SimRegistry* registry = nullptr;  // owned by the desktop
  // Optional, like the store, so that the constructor can set the display before either of them
  // exists.
  std::optional<ui::Application> application;
  std::optional<settings::SettingsStore> store;
  int left = 201;
  int top = 119;
  unsigned interval = 55;
  // Empty until load has run; an empty style equals no expected style, so a test that forgot to
  // load would fail.
  std::optional<render::FlagStyle> style;

  explicit World(sim::DisplayMode screen = {1024, 768, 32}) {
    desktop.set_display(screen, {screen});
    // The test keeps the simulation's own type, which can inject faults and count open keys, while
    // the store is given what registry() returns.
    registry = &desktop.sim_registry();
    application.emplace(desktop);
    store.emplace(desktop.registry());
  }

  // An empty result means that the edge was refused, and the field then keeps its form value. A
  // missing value is different: the store supplies 300, which goes through the same range check.
  // So x of "0" leaves 201, while no x at all gives 300 on the standard screen.
  void load_position() {
    const ui::Screen screen(desktop);
    if (const std::optional<int> loaded = store->load_left_edge(screen)) left = *loaded;
    if (const std::optional<int> loaded = store->load_top_edge(screen)) top = *loaded;
  }

  void load() {
    load_position();
    // Counted here as well as at the end, so that a handle leaked by an edge load is told apart
    // from one leaked by the interval or the style.
    EXPECT_EQ(registry->open_key_count(), 0u);
    interval = store->load_tick_interval();
    style = store->load_style();
    EXPECT_EQ(registry->open_key_count(), 0u);
    EXPECT_FALSE(store->access_in_progress());
  }
};

// One registry content with the fields World must hold after load, on the default 1024 by 768
// screen.
struct LoadCase {
  const char* what;
  std::vector<std::pair<const char*, const char*>> stored;  // REG_SZ values; none: nothing stored
  // For the edges, 300 means that the store's default was used, and 201 or 119 means that the edge
  // was refused and the form's own value stayed.
  int left;
  int top;
  unsigned interval;
  render::FlagStyle style;
};

// Text that is not a number and a number out of range part ways for the edges: x of "abc" counts
// as missing and gives 300, while x of "1024" is refused and leaves 201. For the speed both end at
// 55. Accepted speeds run from 1 to 100, leading blanks and a plus sign are allowed, a trailing
// blank is not, and "$10" is read as hexadecimal, giving 16.
const LoadCase kLoadCases[] = {
    {"nothing stored", {}, 300, 300, 55, kWhiteRedWhite},
    {"x of 0", {{"Zavirok_x", "0"}}, 201, 300, 55, kWhiteRedWhite},
    {"x of -15", {{"Zavirok_x", "-15"}}, 201, 300, 55, kWhiteRedWhite},
    {"x of the screen width", {{"Zavirok_x", "1024"}}, 201, 300, 55, kWhiteRedWhite},
    {"x of the screen width - 1", {{"Zavirok_x", "1023"}}, 1023, 300, 55, kWhiteRedWhite},
    {"x of letters", {{"Zavirok_x", "abc"}}, 300, 300, 55, kWhiteRedWhite},
    {"x empty", {{"Zavirok_x", ""}}, 300, 300, 55, kWhiteRedWhite},
    {"y of 0 with a valid x", {{"Zavirok_x", "40"}, {"Zavirok_y", "0"}}, 40, 119, 55, kWhiteRedWhite},
    {"y of the screen height", {{"Zavirok_y", "768"}}, 300, 119, 55, kWhiteRedWhite},
    {"y of the screen height - 1", {{"Zavirok_y", "767"}}, 300, 767, 55, kWhiteRedWhite},
    {"speed 100", {{"Zavirok_speed", "100"}}, 300, 300, 100, kWhiteRedWhite},
    {"speed 1", {{"Zavirok_speed", "1"}}, 300, 300, 1, kWhiteRedWhite},
    {"speed 0", {{"Zavirok_speed", "0"}}, 300, 300, 55, kWhiteRedWhite},
    {"speed 101", {{"Zavirok_speed", "101"}}, 300, 300, 55, kWhiteRedWhite},
    {"speed -5", {{"Zavirok_speed", "-5"}}, 300, 300, 55, kWhiteRedWhite},
    {"speed 12 after two spaces", {{"Zavirok_speed", "  12"}}, 300, 300, 12, kWhiteRedWhite},
    {"speed +7", {{"Zavirok_speed", "+7"}}, 300, 300, 7, kWhiteRedWhite},
    {"speed $10", {{"Zavirok_speed", "$10"}}, 300, 300, 16, kWhiteRedWhite},
    {"speed digits then a letter", {{"Zavirok_speed", "12a"}}, 300, 300, 55, kWhiteRedWhite},
    {"speed digits then a blank", {{"Zavirok_speed", "12 "}}, 300, 300, 55, kWhiteRedWhite},
    {"speed empty", {{"Zavirok_speed", ""}}, 300, 300, 55, kWhiteRedWhite},
    {"style Red-Green", {{"Zavirok_tip", "Red-Green"}}, 300, 300, 55, kRedGreen},
    {"style red-green", {{"Zavirok_tip", "red-green"}}, 300, 300, 55, kWhiteRedWhite},
    {"style Red-Green and a blank", {{"Zavirok_tip", "Red-Green "}}, 300, 300, 55, kWhiteRedWhite},
    {"style 1", {{"Zavirok_tip", "1"}}, 300, 300, 55, kWhiteRedWhite},
    {"style White-Red-White", {{"Zavirok_tip", "White-Red-White"}}, 300, 300, 55, kWhiteRedWhite},
    {"everything stored",
     {{"Zavirok_x", "10"}, {"Zavirok_y", "20"}, {"Zavirok_speed", "30"}, {"Zavirok_tip", "Red-Green"}},
     10,
     20,
     30,
     kRedGreen},
};

TEST(SettingsLoad, registry_contents_give_position_interval_and_style) {
  for (const auto& row : kLoadCases) {
    SCOPED_TRACE(row.what);
    // A new world for each row, so that no value or open key carries over from the row before.
    World world;
    for (const auto& [name, text] : row.stored) world.registry->set_string(kKey, name, text);
    world.load();
    // Holds for the row with nothing stored too, because the load opens the key with a call that
    // creates it when it is absent.
    EXPECT_TRUE(world.registry->has_key(kKey));
    EXPECT_EQ(world.left, row.left);
    EXPECT_EQ(world.top, row.top);
    EXPECT_EQ(world.interval, row.interval);
    EXPECT_EQ(world.style, row.style);
    // The count also proves that defaults are not written back: with x of "0" stored, one value is
    // there before and after the load.
    EXPECT_EQ(world.registry->value_count(kKey), row.stored.size()) << "a load writes nothing";
  }
}

TEST(SettingsLoad, first_start_creates_the_empty_key) {
  World world;
  // Building the world must not create the key, or the check after the load would prove nothing.
  ASSERT_FALSE(world.registry->has_key(kKey));
  world.load();
  EXPECT_TRUE(world.registry->has_key(kKey));
  EXPECT_EQ(world.registry->value_count(kKey), 0u);
}

TEST(SettingsLoad, small_screen_refuses_the_default_position) {
  // The default of 300 is neither below the width of 300 nor below the height of 200, so both
  // edges are refused and the form values 201 and 119 stay.
  World world({300, 200, 32});
  world.load();
  EXPECT_EQ(world.left, 201);
  EXPECT_EQ(world.top, 119);
}

TEST(SettingsLoad, each_value_is_one_access_with_full_access_and_creation) {
  World world;
  world.registry->set_string(kKey, "Zavirok_x", "5");
  // Drops whatever the set-up logged, so that the list below starts with the store's first call.
  world.desktop.journal().clear();
  world.load_position();
  std::vector<std::string> calls;
  for (const auto& entry : world.desktop.journal().entries()) {
    // A search that may match only at position 0 is a prefix test; entries of other kinds are left
    // out of the comparison.
    if (entry.rfind("Reg", 0) == 0 || entry.rfind("GetSystemMetrics", 0) == 0) calls.push_back(entry);
  }
  // Each edge opens the key, reads, closes, and only then asks for the screen size. The second
  // access gets a handle of its own, 0x1004 after 0x1000. The query for y returns 2, value not
  // found, and the key is closed all the same.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "RegCreateKeyExA(HKEY_CURRENT_USER, \"Zavirok\", KEY_ALL_ACCESS) = 0 [0x1000]",
                       "RegQueryValueExA(0x1000, \"Zavirok_x\") = 0 REG_SZ \"5\\0\"",
                       "RegCloseKey(0x1000) = 0",
                       "GetSystemMetrics(SM_CXSCREEN, SM_CYSCREEN) = 1024, 768",
                       "RegCreateKeyExA(HKEY_CURRENT_USER, \"Zavirok\", KEY_ALL_ACCESS) = 0 [0x1004]",
                       "RegQueryValueExA(0x1004, \"Zavirok_y\") = 2",
                       "RegCloseKey(0x1004) = 0",
                       "GetSystemMetrics(SM_CXSCREEN, SM_CYSCREEN) = 1024, 768",
                   }));
}

// The two loads are called one by one here, because the second must throw while the result of the
// first is still checked. The key has to be closed on the way out of the exception as well.
TEST(SettingsLoad, style_of_another_type_fails_after_the_interval_was_loaded) {
  World world;
  world.registry->set_string(kKey, "Zavirok_speed", "20");
  world.registry->set_value(kKey, "Zavirok_tip", ui::kRegBinary, {1, 2});
  EXPECT_EQ(world.store->load_tick_interval(), 20u);
  EXPECT_THROW(world.store->load_style(), ui::Error);
  EXPECT_EQ(world.registry->open_key_count(), 0u);
  EXPECT_FALSE(world.store->access_in_progress());
}

TEST(SettingsLoad, position_of_another_type_fails_with_its_name) {
  World world;
  // A value of the wrong type is an error, unlike text that is not a number, which gives the
  // default.
  world.registry->set_dword(kKey, "Zavirok_y", 5);
  try {
    world.load_position();
    FAIL() << "no error";
  } catch (const ui::Error& error) {
    EXPECT_STREQ(error.what(), "Invalid data type for 'Zavirok_y'");
  }
  // The field started at 201, so 300 shows that the left edge was loaded and assigned before the
  // top edge threw.
  EXPECT_EQ(world.left, 300) << "the left edge was loaded before";
  EXPECT_EQ(world.registry->open_key_count(), 0u);
}

TEST(SettingsLoad, key_that_cannot_be_opened_gives_the_defaults) {
  World world;
  world.registry->set_string(kKey, "Zavirok_speed", "10");
  // The value is stored before the key is locked, so the 55 below shows that the stored 10 was not
  // reached, not that it was missing.
  world.registry->deny_key(kKey);
  world.load();
  EXPECT_EQ(world.left, 300);
  EXPECT_EQ(world.top, 300);
  EXPECT_EQ(world.interval, 55u);
  EXPECT_EQ(world.style, kWhiteRedWhite);
  // When opening fails, the load goes straight to the default without trying a read.
  EXPECT_EQ(world.desktop.journal().count("RegQueryValueExA"), 0u);
}

TEST(SettingsSave, each_edge_is_written_as_reg_sz_text_with_one_nul_by_an_access_of_its_own) {
  World world;
  // A save does no range check: -15 is written as it is, although a later load on this screen
  // would refuse it, and the same goes for 12345 below.
  world.store->save_left_edge(-15);
  EXPECT_FALSE(world.store->access_in_progress());
  EXPECT_EQ(world.registry->open_key_count(), 0u);
  // The bytes are written out instead of using sz, so that the NUL is checked independently of the
  // helper.
  EXPECT_EQ(world.registry->value(kKey, "Zavirok_x"), (sim::StoredValue{ui::kRegSz, {'-', '1', '5', 0}}));
  EXPECT_FALSE(world.registry->value(kKey, "Zavirok_y")) << "the top edge is a save of its own";
  world.store->save_top_edge(12345);
  // Looked at again, since the second save must not disturb the value written by the first.
  EXPECT_EQ(world.registry->value(kKey, "Zavirok_x"), sz("-15"));
  EXPECT_EQ(world.registry->value(kKey, "Zavirok_y"), sz("12345"));
  EXPECT_EQ(world.registry->open_key_count(), 0u);
}

TEST(SettingsSave, failed_left_edge_write_names_the_value_and_writes_nothing) {
  World world;
  // Writes are counted from 1, so the very next one fails.
  world.registry->fail_nth_write(1, ui::kErrorAccessDenied);
  try {
    world.store->save_left_edge(201);
    FAIL() << "no error";
  } catch (const ui::Error& error) {
    EXPECT_STREQ(error.what(), "Failed to set data for 'Zavirok_x'");
  }
  EXPECT_EQ(world.registry->value_count(kKey), 0u);
  EXPECT_EQ(world.registry->open_key_count(), 0u);
}

TEST(SettingsSave, ok_after_a_default_start_writes_55_and_white_red_white) {
  World world;
  world.load();
  // What the dialog hands over: the scroll bar set from the interval, the selector's first entry.
  const std::string filter(settings::style_entries_for(*world.style));
  // Cuts out the text between the first and the second bar. In
  // "White-Red-White|White-Red-White|..." the bars are at 15 and 31, so this takes 15 characters
  // from position 16, which is the value half of the first pair.
  const std::string first_value =
      filter.substr(filter.find('|') + 1, filter.find('|', filter.find('|') + 1) - filter.find('|') - 1);
  world.store->save_speed_and_style(static_cast<int>(world.interval), first_value);
  EXPECT_EQ(world.registry->value(kKey, "Zavirok_speed"), sz("55"));
  EXPECT_EQ(world.registry->value(kKey, "Zavirok_tip"), sz("White-Red-White"));
  EXPECT_EQ(world.registry->open_key_count(), 0u);
}

TEST(SettingsSave, failed_second_write_leaves_the_first_written) {
  World world;
  world.registry->set_string(kKey, "Zavirok_tip", "Red-Green");
  // The speed is written first and the style second, so this lets the speed through and fails the
  // style.
  world.registry->fail_nth_write(2, ui::kErrorAccessDenied);
  try {
    world.store->save_speed_and_style(7, "White-Red-White");
    FAIL() << "no error";
  } catch (const ui::Error& error) {
    EXPECT_STREQ(error.what(), "Failed to set data for 'Zavirok_tip'");
  }
  // The pair is not written as a unit: the new speed 7 stays beside the old style, and nothing is
  // rolled back.
  EXPECT_EQ(world.registry->value(kKey, "Zavirok_speed"), sz("7"));
  EXPECT_EQ(world.registry->value(kKey, "Zavirok_tip"), sz("Red-Green"));
  EXPECT_EQ(world.registry->open_key_count(), 0u);
  EXPECT_FALSE(world.store->access_in_progress());
}

TEST(SettingsSave, key_that_cannot_be_opened_fails_every_write) {
  World world;
  world.registry->deny_key(kKey);
  // Where a load hides a locked key behind defaults, a save has to report it, or the user's choice
  // would be lost without a word.
  EXPECT_THROW(world.store->save_speed_and_style(7, "Red-Green"), ui::Error);
  EXPECT_THROW(world.store->save_left_edge(201), ui::Error);
  EXPECT_THROW(world.store->save_top_edge(119), ui::Error);
  EXPECT_EQ(world.desktop.journal().count("RegSetValueExA"), 0u);
  EXPECT_EQ(world.registry->open_key_count(), 0u);
}

// --- The whole program ------------------------------------------------------------------------

struct ProgramRun : testing_support::SaverRun {
  sim::SimRegistry* registry = nullptr;  // owned by the desktop
  // The base class is constructed before this body runs, so its desktop already exists here.
  ProgramRun() { registry = &desktop.sim_registry(); }
  // Empty when the value is absent, which lets the tests tell "never written" from "written as
  // empty text".
  std::optional<sim::StoredValue> stored(const char* name) const { return registry->value(kKey, name); }
};

TEST(SettingsInProgram, speed_stored_as_a_number_shows_the_registry_error_and_ends_with_status_1) {
  ProgramRun run;
  run.registry->set_dword(kKey, "Zavirok_speed", 20);
  // Ends the run should the message loop start after all; loop_ran below shows that it did not.
  run.key_at(500);
  EXPECT_EQ(run.run("/s"), 1);
  ASSERT_EQ(run.desktop.message_boxes().size(), 1u);
  EXPECT_EQ(run.desktop.message_boxes()[0].text, "Error on work with registry");
  EXPECT_EQ(run.desktop.message_boxes()[0].caption, "Zavirok");
  // A speed of the wrong type gets a plain box with a fixed text, whereas a position of the wrong
  // type, in the next test, gets an error box with the exception's own text.
  EXPECT_EQ(run.desktop.message_boxes()[0].kind, ui::SystemServices::BoxKind::plain);
  EXPECT_FALSE(run.loop_ran());
  EXPECT_EQ(run.desktop.journal().count("ChangeDisplaySettingsA"), 1u) << "only the restore at shutdown";
  EXPECT_EQ(run.stored("Zavirok_x"), std::nullopt) << "the saver writes no position";
  EXPECT_EQ(run.stored("Zavirok_y"), std::nullopt);
  // A DWORD is held lowest byte first, so 20 is 20, 0, 0, 0; the bad value is neither repaired nor
  // removed.
  EXPECT_EQ(run.stored("Zavirok_speed"), (sim::StoredValue{ui::kRegDword, {20, 0, 0, 0}}));
  EXPECT_EQ(run.registry->open_key_count(), 0u);
}

TEST(SettingsInProgram, position_stored_as_a_number_is_shown_and_ends_with_status_1) {
  ProgramRun run;
  run.registry->set_dword(kKey, "Zavirok_x", 20);
  EXPECT_EQ(run.run("/s"), 1);
  ASSERT_EQ(run.desktop.message_boxes().size(), 1u);
  EXPECT_EQ(run.desktop.message_boxes()[0].text, "Invalid data type for 'Zavirok_x'");
  EXPECT_EQ(run.desktop.message_boxes()[0].kind, ui::SystemServices::BoxKind::error);
  EXPECT_FALSE(run.loop_ran());
  // The left edge is the first value read, so a single query means that the top edge, the speed
  // and the style were not asked for.
  EXPECT_EQ(run.desktop.journal().count("RegQueryValueExA"), 1u) << "nothing after the failed read";
  EXPECT_EQ(run.stored("Zavirok_x"), (sim::StoredValue{ui::kRegDword, {20, 0, 0, 0}})) << "the value stays as it was";
  EXPECT_EQ(run.stored("Zavirok_y"), std::nullopt) << "and the other edge is not written";
  EXPECT_EQ(run.registry->open_key_count(), 0u);
}

TEST(SettingsInProgram, dialog_run_writes_back_its_position) {
  ProgramRun run;
  run.registry->set_string(kKey, "Zavirok_x", "400");
  run.registry->set_string(kKey, "Zavirok_y", "250");
  run.close_at(100);
  // With no arguments the program opens the dialog, just as with "/c".
  EXPECT_EQ(run.run(""), 0);
  EXPECT_EQ(run.stored("Zavirok_x"), sz("400"));
  EXPECT_EQ(run.stored("Zavirok_y"), sz("250"));
  EXPECT_FALSE(run.stored("Zavirok_speed")) << "closing the dialog stores no speed";
  EXPECT_EQ(run.registry->open_key_count(), 0u);
}

// Only the dialog has a place of the user's to keep: the full-screen form, a preview's hidden form
// and a run that ends during start-up leave the stored position as it was.
TEST(SettingsInProgram, runs_without_the_dialog_leave_the_stored_position_alone) {
  for (const char* arguments : {"/s", "/p", "/x", "/p 1234", "/c 1234"}) {
    SCOPED_TRACE(arguments);
    ProgramRun run;
    run.registry->set_string(kKey, "Zavirok_x", "150");
    run.registry->set_string(kKey, "Zavirok_y", "119");
    // The key press ends the runs that reach a message loop; the others finish by themselves
    // before it is due.
    run.key_at(200);
    EXPECT_EQ(run.run(arguments), 0);
    EXPECT_EQ(run.stored("Zavirok_x"), sz("150"));
    EXPECT_EQ(run.stored("Zavirok_y"), sz("119"));
    // Equal values alone could also come from writing the same text again; the count rules that
    // out.
    EXPECT_EQ(run.desktop.journal().count("RegSetValueExA"), 0u);
    EXPECT_EQ(run.registry->open_key_count(), 0u);
  }
}

// Each run is a process of its own on a desktop of its own; the settings are what passes from one
// to the next.
void carry_settings(const ProgramRun& from, ProgramRun& to) {
  for (const char* name : {"Zavirok_x", "Zavirok_y", "Zavirok_speed", "Zavirok_tip"}) {
    // A value absent from the earlier run stays absent, so the next program falls back to its
    // default just as it would on a real system. Type and bytes are copied unchanged.
    if (const std::optional<sim::StoredValue> value = from.stored(name)) {
      to.registry->set_value(kKey, name, value->type, value->data);
    }
  }
}

// The dialog left at (150, 119), then a saver run: the next dialog opens where the user left it.
TEST(SettingsInProgram, the_dialog_opens_where_it_was_left_after_a_saver_run) {
  ProgramRun dialog;
  dialog.registry->set_string(kKey, "Zavirok_x", "150");
  dialog.registry->set_string(kKey, "Zavirok_y", "119");
  dialog.close_at(100);
  EXPECT_EQ(dialog.run("/c"), 0);

  ProgramRun saver;
  carry_settings(dialog, saver);
  saver.key_at(100);
  EXPECT_EQ(saver.run("/s"), 0);

  ProgramRun next_dialog;
  carry_settings(saver, next_dialog);
  // Filled by the scheduled callback, because the window no longer exists once run has returned.
  // It must outlive the run, since the callback holds it by reference.
  std::optional<ui::Rect> frame;
  // Taken at 100, after the window is up and before the close at 200.
  next_dialog.desktop.at(100,
                         [&] { frame = next_dialog.desktop.window(next_dialog.desktop.own_windows().front())->frame; });
  next_dialog.close_at(200);
  EXPECT_EQ(next_dialog.run("/c"), 0);
  // Stays empty if the callback never ran; stopping here keeps the lines below from reading an
  // empty optional.
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->left, 150);
  EXPECT_EQ(frame->top, 119);
}

// The whole program in config mode: a refused edge leaves the dialog where its design places it,
// whatever the other edge is, through the style changes that make the form topmost.
TEST(SettingsInProgram, a_refused_edge_leaves_the_shown_dialog_where_its_design_places_it) {
  struct PlaceCase {
    const char* x;
    const char* y;
    int left;
    int top;
  };
  // The edges are judged separately: "150" with "0" keeps 150 and replaces only the top by 119.
  // "1024" and "768" equal the screen size and are both refused, while "1023" is the largest left
  // edge accepted.
  for (const PlaceCase& row :
       {PlaceCase{"150", "0", 150, 119}, PlaceCase{"0", "170", 201, 170}, PlaceCase{"0", "0", 201, 119},
        PlaceCase{"1024", "768", 201, 119}, PlaceCase{"1023", "-3", 1023, 119}}) {
    SCOPED_TRACE(std::string(row.x) + ", " + row.y);
    ProgramRun dialog;
    dialog.registry->set_string(kKey, "Zavirok_x", row.x);
    dialog.registry->set_string(kKey, "Zavirok_y", row.y);
    std::optional<ui::Rect> frame;
    dialog.desktop.at(100, [&] { frame = dialog.desktop.window(dialog.desktop.own_windows().front())->frame; });
    dialog.close_at(200);
    EXPECT_EQ(dialog.run("/c"), 0);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->left, row.left);
    EXPECT_EQ(frame->top, row.top);
    // Closing the dialog stores the place where it was shown, so a refused value is replaced: "0"
    // with "170" ends as "201" and "170".
    EXPECT_EQ(dialog.stored("Zavirok_x"), sz(std::to_string(row.left)));
    EXPECT_EQ(dialog.stored("Zavirok_y"), sz(std::to_string(row.top)));
  }
}

TEST(SettingsInProgram, second_instance_writes_nothing) {
  ProgramRun run;
  // Holding the semaphore beforehand makes this run the second instance. It ends with status 0
  // before it opens the key, which would otherwise have created it.
  run.desktop.hold_semaphore("Zavirok");
  EXPECT_EQ(run.run("/s"), 0);
  EXPECT_FALSE(run.registry->has_key(kKey));
  EXPECT_EQ(run.desktop.journal().count("RegCreateKeyExA"), 0u);
}

TEST(SettingsInProgram, locked_key_gives_the_saver_its_defaults_and_writes_nothing) {
  ProgramRun run;
  run.registry->set_string(kKey, "Zavirok_speed", "10");
  run.registry->deny_key(kKey);
  run.key_at(200);
  EXPECT_EQ(run.run("/s"), 0);
  EXPECT_TRUE(run.desktop.message_boxes().empty());
  const auto timers = run.desktop.journal().calls({"SetTimer"});
  // The closing bracket is part of the prefix, so an interval such as 550 would not be counted as
  // 55.
  EXPECT_EQ(
      std::count_if(timers.begin(), timers.end(), [](const std::string& e) { return e.rfind("SetTimer(55)", 0) == 0; }),
      1)
      << "the stored speed of 10 is out of reach";
  const auto calls = run.desktop_calls();
  // Guards the index below, since size() - 3 is unsigned and would wrap round to a huge value for
  // a shorter list.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[calls.size() - 3], "ChangeDisplaySettingsA(NULL, 0) = 0");
  EXPECT_EQ(calls.back(), "ShowWindow(" + run.taskbar_handle() + ", 1)");
  EXPECT_EQ(run.registry->open_key_count(), 0u);
}

TEST(SettingsInProgram, locked_key_gives_the_dialog_its_defaults_and_shows_the_failed_write) {
  ProgramRun run;
  run.registry->set_string(kKey, "Zavirok_speed", "10");
  run.registry->deny_key(kKey);
  run.close_at(200);
  // The locked key does not stop the start, which uses defaults. The failure comes at closing,
  // when the left edge is to be stored, and turns the exit status into 1.
  EXPECT_EQ(run.run("/c"), 1);
  // One box only: the error on the left edge ends the saving, so the top edge is not tried and
  // reports nothing.
  ASSERT_EQ(run.desktop.message_boxes().size(), 1u);
  EXPECT_EQ(run.desktop.message_boxes()[0].text, "Failed to set data for 'Zavirok_x'");
  EXPECT_EQ(run.desktop.message_boxes()[0].kind, ui::SystemServices::BoxKind::error);
  EXPECT_TRUE(run.loop_ran());
  const auto timers = run.desktop.journal().calls({"SetTimer"});
  EXPECT_EQ(
      std::count_if(timers.begin(), timers.end(), [](const std::string& e) { return e.rfind("SetTimer(55)", 0) == 0; }),
      1)
      << "the stored speed of 10 is out of reach";
  EXPECT_EQ(
      std::count_if(timers.begin(), timers.end(), [](const std::string& e) { return e.rfind("SetTimer(10)", 0) == 0; }),
      0);
  EXPECT_EQ(run.desktop_calls(), (std::vector<std::string>{"FindWindowA(\"Shell_TrayWnd\", NULL) = 0x100",
                                                           "ShowWindow(" + run.taskbar_handle() + ", 1)"}))
      << "the taskbar is still shown";
  // The error names the value, yet no write was attempted, because the key could not be opened.
  EXPECT_EQ(run.desktop.journal().count("RegSetValueExA"), 0u);
  EXPECT_EQ(run.registry->open_key_count(), 0u);
}

}  // namespace
