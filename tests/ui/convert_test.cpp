/*
 * Checks the conversion between text and 32-bit integers in both directions. A table of spellings
 * goes through the three parsing functions, which must agree on what is refused: one returns
 * nothing, one returns the caller's default and one throws ui::Error. Further tests cover the
 * default, the wording of the error and the decimal text of a number, which is parsed again to
 * close the circle.
 */
#include "ui/convert.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "ui/types.h"

namespace {

// No row of the table has this value, so a default cannot be mistaken for a parsed number.
constexpr int kDefault = 55;

struct Spelling {
  std::string text;
  std::optional<int> value;  // nothing: the text is refused and parse_integer_or gives the default
};

// Every row is also checked through parse_integer_or_throw, which must raise exactly where the default is given.
const Spelling kSpellings[] = {
    // plain decimal
    {"0", 0},
    {"7", 7},
    {"100", 100},
    {"007", 7},
    {"+7", 7},
    {"-5", -5},
    {"-0", 0},
    {"+0", 0},
    // 32-bit limits, and one past each
    {"2147483647", INT_MAX},
    {"+2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"4294967296", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"00000000002147483647", INT_MAX},
    // hexadecimal, every prefix, both cases of digits
    {"$10", 16},
    {"x10", 16},
    {"X10", 16},
    {"0x10", 16},
    {"0X10", 16},
    {"$aBcD", 0xABCD},
    {"$7FFFFFFF", INT_MAX},
    {"$80000000", INT_MIN},
    {"$FFFFFFFF", -1},
    {"$ffffffff", -1},
    {"$0000000001", 1},
    {"$100000000", std::nullopt},
    {"0x", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"$G", std::nullopt},
    {"-$1", std::nullopt},
    {"+$1", std::nullopt},
    {"-0x1", std::nullopt},
    {"00x1", std::nullopt},
    {"0x0x1", std::nullopt},
    {"$$1", std::nullopt},
    // blanks: only leading spaces are skipped
    {" 1", 1},
    {"  12", 12},
    {"   -3", -3},
    {"  $10", 16},
    {"1 ", std::nullopt},
    {"12 ", std::nullopt},
    {" ", std::nullopt},
    {"\t1", std::nullopt},
    {"- 1", std::nullopt},
    {"+ 1", std::nullopt},
    {"1 2", std::nullopt},
    // signs and other text
    {"", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"++1", std::nullopt},
    {"12a", std::nullopt},
    {"abc", std::nullopt},
    {"1.5", std::nullopt},
    {"1e3", std::nullopt},
    {"1,000", std::nullopt},
    {std::string("1\0", 2), std::nullopt},
    // the stored speeds
    {"101", 101},
    {"-15", -15},
    {"Red-Green", std::nullopt},
};

// Decimal text must fit the signed range, while hexadecimal text gives the 32 bits themselves. So
// 2147483648 is refused, but $80000000, the same number, gives INT_MIN, and $FFFFFFFF gives -1.
TEST(Convert, spellings_give_their_value_or_the_default) {
  for (const auto& row : kSpellings) {
    SCOPED_TRACE("text \"" + row.text + "\"");
    // A row without a value expects the default here, nothing from parse_integer and an exception
    // from the third function.
    EXPECT_EQ(ui::parse_integer_or(row.text, kDefault), row.value.value_or(kDefault));
    EXPECT_EQ(ui::parse_integer(row.text), row.value);
    if (row.value) {
      EXPECT_EQ(ui::parse_integer_or_throw(row.text), *row.value);
    } else {
      EXPECT_THROW(ui::parse_integer_or_throw(row.text), ui::Error);
    }
  }
}

TEST(Convert, refused_text_gives_whatever_default_is_asked_for) {
  EXPECT_EQ(ui::parse_integer_or("abc", 300), 300);
  // The default is handed back as it is, even when it is a value that text could also give. A
  // caller that must tell the two apart needs parse_integer.
  EXPECT_EQ(ui::parse_integer_or("abc", -1), -1);
  EXPECT_EQ(ui::parse_integer_or("", INT_MIN), INT_MIN);
}

TEST(Convert, str_to_int_error_names_the_text) {
  // The message is under test as well as the type of the error, so the exception is caught here by
  // hand.
  try {
    ui::parse_integer_or_throw("abc");
    FAIL() << "no error raised";
  } catch (const ui::Error& error) {
    EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
  }
}

TEST(Convert, int_to_str_is_plain_decimal) {
  const struct {
    int value;
    const char* text;
  } rows[] = {
      {0, "0"},
      {1, "1"},
      {55, "55"},
      {-15, "-15"},
      {300, "300"},
      {1024, "1024"},
      {INT_MAX, "2147483647"},
      {INT_MIN, "-2147483648"},
      {-1, "-1"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ui::decimal_text(row.value), row.text);
    // Parsing the text again must give the number back. INT_MIN is the delicate row, since its
    // magnitude does not fit an int.
    EXPECT_EQ(ui::parse_integer_or_throw(ui::decimal_text(row.value)), row.value);
  }
}

}  // namespace
