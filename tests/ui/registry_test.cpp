/*
 * Drives the registry accessor against a simulated registry and checks both what it returns and
 * which system calls it causes. The fixture gives each test a fresh journal and registry; the
 * accessor opens a key, reads or writes strings in it and closes it, while the simulation records
 * the calls as text. Failures are set up by denying a key, making it read-only or refusing writes,
 * and they surface as false, an empty string or a ui::Error. The last tests call the simulation
 * directly, since the accessor's tests depend on its behaviour.
 */
#include "ui/registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/sim/journal.h"
#include "ui/sim/sim_registry.h"
#include "ui/types.h"

namespace {

constexpr const char* kKey = "HKEY_CURRENT_USER\\Zavirok";

// Copies by the view's length, so NULs inside the data survive when the caller gives that length;
// a view made from a plain literal ends before its first NUL.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

class RegistryAccessor : public ::testing::Test {
 protected:
  sim::Journal journal;
  sim::SimRegistry registry{journal};

  // Turns a ui::Error into its message so that a test can compare text. The fixed "no error" makes
  // a missing exception fail the comparison; an exception of another type passes through to the
  // test framework.
  std::string error_text(const std::function<void()>& action) {
    try {
      action();
    } catch (const ui::Error& error) {
      return error.what();
    }
    return "no error";
  }
};

TEST_F(RegistryAccessor, fresh_accessor_has_current_user_root_full_access_and_no_key) {
  ui::Registry reg(registry);
  EXPECT_EQ(reg.root_key(), ui::kHkeyCurrentUser);
  EXPECT_EQ(reg.access(), ui::kKeyAllAccess);
  EXPECT_EQ(reg.current_key(), 0u);
  // Building the accessor and asking for its properties makes no registry call; the first one
  // comes with opening a key.
  EXPECT_TRUE(journal.entries().empty());
}

TEST_F(RegistryAccessor, open_with_leading_backslash_creates_the_key_below_the_root) {
  {
    ui::Registry reg(registry);
    reg.set_root_key(ui::kHkeyCurrentUser);
    EXPECT_TRUE(reg.open_key("\\Zavirok", true));
    EXPECT_EQ(registry.open_key_count(), 1u);
    // The key is closed by hand here, so the destructor at the end of the block has nothing left
    // to close: the journal below holds a single RegCloseKey.
    reg.close_key();
    EXPECT_EQ(registry.open_key_count(), 0u);
  }
  EXPECT_TRUE(registry.has_key(kKey));
  // The leading backslash is gone from the name passed on, because the simulated registry refuses
  // a name that starts with one.
  EXPECT_EQ(journal.entries(), (std::vector<std::string>{
                                   "RegCreateKeyExA(HKEY_CURRENT_USER, \"Zavirok\", KEY_ALL_ACCESS) = 0 [0x1000]",
                                   "RegCloseKey(0x1000) = 0",
                               }));
}

TEST_F(RegistryAccessor, key_names_compare_without_letter_case) {
  // Both the key and the value name are stored in capitals, so the open and the read below each
  // have to match without regard to case.
  registry.set_string("HKEY_CURRENT_USER\\ZAVIROK", "ZAVIROK_X", "17");
  ui::Registry reg(registry);
  ASSERT_TRUE(reg.open_key("\\Zavirok", true));
  EXPECT_EQ(reg.read_string("Zavirok_x"), "17");
}

TEST_F(RegistryAccessor, path_without_backslash_is_below_the_open_key) {
  ui::Registry reg(registry);
  ASSERT_TRUE(reg.open_key("\\Zavirok", true));
  ASSERT_TRUE(reg.open_key("Inner", true));
  EXPECT_TRUE(registry.has_key("HKEY_CURRENT_USER\\Zavirok\\Inner"));
  EXPECT_EQ(registry.open_key_count(), 1u) << "the new key replaces the open one";
  // A leading backslash starts again from the root, so this key lands beside Zavirok and not below
  // Zavirok\Inner.
  ASSERT_TRUE(reg.open_key("\\Other", true));
  EXPECT_TRUE(registry.has_key("HKEY_CURRENT_USER\\Other"));
  EXPECT_EQ(registry.open_key_count(), 1u);
}

TEST_F(RegistryAccessor, set_root_key_closes_the_open_key) {
  ui::Registry reg(registry);
  ASSERT_TRUE(reg.open_key("\\Zavirok", true));
  // The root set here is the one already in use, and the open key is closed all the same.
  reg.set_root_key(ui::kHkeyCurrentUser);
  EXPECT_EQ(registry.open_key_count(), 0u);
  EXPECT_EQ(reg.current_key(), 0u);
}

TEST_F(RegistryAccessor, plain_open_does_not_create) {
  ui::Registry reg(registry);
  EXPECT_FALSE(reg.open_key("\\Zavirok", false));
  EXPECT_FALSE(registry.has_key(kKey));
  registry.add_key(kKey);
  EXPECT_TRUE(reg.open_key("\\Zavirok", false));
}

TEST_F(RegistryAccessor, key_that_cannot_be_opened_leaves_no_key_open) {
  registry.deny_key(kKey);
  ui::Registry reg(registry);
  EXPECT_FALSE(reg.open_key("\\Zavirok", true));
  EXPECT_FALSE(registry.has_key(kKey));
  EXPECT_EQ(reg.current_key(), 0u);
  EXPECT_EQ(registry.open_key_count(), 0u);
  // With no key open a read gives an empty string while a write raises. Neither reaches the
  // registry, as the two counts of 0 below show.
  EXPECT_EQ(reg.read_string("Zavirok_x"), "");
  EXPECT_EQ(error_text([&] { reg.write_string("Zavirok_x", "1"); }), "Failed to set data for 'Zavirok_x'");
  EXPECT_EQ(journal.count("RegQueryValueExA"), 0u);
  EXPECT_EQ(journal.count("RegSetValueExA"), 0u);
}

TEST_F(RegistryAccessor, read_only_key_refuses_full_access) {
  registry.add_key(kKey);
  registry.make_read_only(kKey);
  ui::Registry reg(registry);
  // The accessor asks for full access by default, so a key that allows reading alone cannot be
  // opened this way, even though it exists.
  EXPECT_FALSE(reg.open_key("\\Zavirok", true));
  EXPECT_EQ(registry.open_key_count(), 0u);
}

// One stored value and what reading it must give; when fails is set, the read has to raise and
// text is not looked at.
struct ReadCase {
  const char* what;
  std::optional<sim::StoredValue> stored;  // nothing: no such value
  std::string text;                        // read result when it reads
  bool fails;
};

TEST_F(RegistryAccessor, read_string_by_type_and_data) {
  // Empty data reads as an empty string whatever the type. Data of a string type is cut at its
  // first NUL, so the eight bytes of "12\0junk\0" read as "12", and a missing NUL does no harm.
  // Data of another type raises, even where its bytes would look like text, such as the single
  // byte 0x31.
  const ReadCase cases[] = {
      {"absent", std::nullopt, "", false},
      {"REG_SZ with NUL", sim::StoredValue{ui::kRegSz, bytes(std::string_view("300\0", 4))}, "300", false},
      {"REG_SZ without NUL", sim::StoredValue{ui::kRegSz, bytes("300")}, "300", false},
      {"REG_SZ cut at first NUL", sim::StoredValue{ui::kRegSz, bytes(std::string_view("12\0junk\0", 8))}, "12", false},
      {"REG_SZ only NUL", sim::StoredValue{ui::kRegSz, bytes(std::string_view("\0", 1))}, "", false},
      {"REG_SZ no data", sim::StoredValue{ui::kRegSz, {}}, "", false},
      {"REG_EXPAND_SZ not expanded", sim::StoredValue{ui::kRegExpandSz, bytes(std::string_view("%TEMP%\0", 7))},
       "%TEMP%", false},
      {"REG_DWORD no data", sim::StoredValue{ui::kRegDword, {}}, "", false},
      {"REG_BINARY no data", sim::StoredValue{ui::kRegBinary, {}}, "", false},
      {"REG_NONE no data", sim::StoredValue{ui::kRegNone, {}}, "", false},
      {"REG_DWORD", sim::StoredValue{ui::kRegDword, {55, 0, 0, 0}}, "", true},
      {"REG_BINARY one byte", sim::StoredValue{ui::kRegBinary, {0x31}}, "", true},
      {"REG_NONE with data", sim::StoredValue{ui::kRegNone, bytes(std::string_view("5\0", 2))}, "", true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // A registry for each row keeps a value stored by one row from being found by the next, which
    // matters most for the absent value.
    sim::Journal case_journal;
    sim::SimRegistry case_registry(case_journal);
    case_registry.add_key(kKey);
    if (row.stored) case_registry.set_value(kKey, "Zavirok_speed", row.stored->type, row.stored->data);
    {
      // The accessor lives in this inner block so that its destructor has run before the open keys
      // are counted below.
      ui::Registry reg(case_registry);
      ASSERT_TRUE(reg.open_key("\\Zavirok", true));
      if (row.fails) {
        try {
          reg.read_string("Zavirok_speed");
          // Reached when the read returns normally; it records a failure without throwing, so the
          // handler below is not entered.
          ADD_FAILURE() << "no error";
        } catch (const ui::Error& error) {
          EXPECT_STREQ(error.what(), "Invalid data type for 'Zavirok_speed'");
        }
      } else {
        EXPECT_EQ(reg.read_string("Zavirok_speed"), row.text);
      }
    }
    EXPECT_EQ(case_registry.open_key_count(), 0u) << "the accessor closed its key also after a failure";
  }
}

TEST_F(RegistryAccessor, write_string_stores_reg_sz_with_one_nul_replacing_any_type) {
  registry.set_dword(kKey, "Zavirok_speed", 55);
  ui::Registry reg(registry);
  ASSERT_TRUE(reg.open_key("\\Zavirok", true));
  reg.write_string("Zavirok_speed", "-15");
  reg.write_string("Zavirok_tip", "");
  // The text is stored with its closing NUL, so "-15" takes four bytes and an empty string takes
  // one. The number stored before under the same name loses its type as well as its data.
  EXPECT_EQ(registry.value(kKey, "Zavirok_speed"), (sim::StoredValue{ui::kRegSz, {'-', '1', '5', 0}}));
  EXPECT_EQ(registry.value(kKey, "Zavirok_tip"), (sim::StoredValue{ui::kRegSz, {0}}));
}

TEST_F(RegistryAccessor, refused_write_raises_with_the_value_name) {
  registry.fail_writes(ui::kErrorAccessDenied);
  ui::Registry reg(registry);
  ASSERT_TRUE(reg.open_key("\\Zavirok", true));
  EXPECT_EQ(error_text([&] { reg.write_string("Zavirok_y", "5"); }), "Failed to set data for 'Zavirok_y'");
  // The key itself opens normally; just the write is refused, and it must leave no value behind.
  EXPECT_FALSE(registry.value(kKey, "Zavirok_y"));
}

TEST_F(RegistryAccessor, write_without_open_key_raises) {
  ui::Registry reg(registry);
  EXPECT_EQ(error_text([&] { reg.write_string("Zavirok_x", "5"); }), "Failed to set data for 'Zavirok_x'");
}

TEST_F(RegistryAccessor, destructor_closes_the_open_key) {
  {
    ui::Registry reg(registry);
    ASSERT_TRUE(reg.open_key("\\Zavirok", true));
  }
  EXPECT_EQ(registry.open_key_count(), 0u);
  EXPECT_EQ(journal.count("RegCloseKey"), 1u);
}

// The simulated registry itself: what the tests of the settings rely on.
TEST(SimulatedRegistry, nth_write_fails_and_the_others_work) {
  sim::Journal journal;
  sim::SimRegistry registry(journal);
  // Writes are counted from 1: a is stored, b is refused and c is stored again, which leaves two
  // values.
  registry.fail_nth_write(2, ui::kErrorAccessDenied);
  const ui::Handle key = registry.create_key(ui::kHkeyCurrentUser, "Zavirok", ui::kKeyAllAccess).key;
  EXPECT_EQ(registry.set_value(key, "a", ui::kRegSz, {0}), 0);
  EXPECT_EQ(registry.set_value(key, "b", ui::kRegSz, {0}), ui::kErrorAccessDenied);
  EXPECT_EQ(registry.set_value(key, "c", ui::kRegSz, {0}), 0);
  EXPECT_EQ(registry.value_count(kKey), 2u);
  registry.close_key(key);
}

TEST(SimulatedRegistry, refuses_a_leading_backslash_and_unknown_handles) {
  sim::Journal journal;
  sim::SimRegistry registry(journal);
  // The simulation takes names relative to a root, so the accessor has to drop the backslash
  // before it calls.
  EXPECT_EQ(registry.create_key(ui::kHkeyCurrentUser, "\\Zavirok", ui::kKeyAllAccess).status, 161);
  EXPECT_EQ(registry.query_value(0x1234, "x").status, 6);
  EXPECT_EQ(registry.close_key(0x1234), 6);
  EXPECT_EQ(registry.open_key_count(), 0u);
}

TEST(SimulatedRegistry, read_only_key_opens_for_reading_and_refuses_writes) {
  sim::Journal journal;
  sim::SimRegistry registry(journal);
  // The value is put in before the key becomes read-only, so there is something to read and to
  // leave unchanged.
  registry.set_string(kKey, "Zavirok_x", "5");
  registry.make_read_only(kKey);
  EXPECT_EQ(registry.create_key(ui::kHkeyCurrentUser, "Zavirok", ui::kKeyAllAccess).status, 5);
  const ui::OpenedKey opened = registry.create_key(ui::kHkeyCurrentUser, "Zavirok", ui::kKeyRead);
  ASSERT_EQ(opened.status, 0);
  EXPECT_EQ(registry.query_value(opened.key, "Zavirok_x").data, sim::sz_bytes("5"));
  EXPECT_EQ(registry.set_value(opened.key, "Zavirok_x", ui::kRegSz, sim::sz_bytes("6")), 5);
  EXPECT_EQ(registry.value(kKey, "Zavirok_x")->data, sim::sz_bytes("5"));
  registry.close_key(opened.key);
  // The handle is the first one the simulation gives out, so the refused open above used none up.
  EXPECT_EQ(journal.entries().back(),
            "RegCloseKey("
            "0x1000"
            ") = 0");
}

}  // namespace
