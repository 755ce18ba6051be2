// Conversions between texts and 32-bit integers.
//
// Accepted spellings: leading spaces (the space character only), then either an optional single
// '+' or '-' followed by decimal digits, or, without a sign, a hexadecimal number introduced by
// '$', 'x', 'X', "0x" or "0X" followed by hexadecimal digits in either case. Nothing may follow the
// digits, not even a blank. A decimal number must lie within the signed 32-bit range; a
// hexadecimal one may be at most FFFFFFFF and stands for the signed 32-bit value of that bit
// pattern ($FFFFFFFF is -1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The value of `text`, or nothing when it is not an accepted spelling or overflows.
std::optional<std::int32_t> parse_integer(std::string_view text);

// The value of `text`, or `default_value` when it is empty, not accepted, or overflows.
std::int32_t parse_integer_or(std::string_view text, std::int32_t default_value);

// The value of `text`; raises ui::Error ("'abc' is not a valid integer value") otherwise.
std::int32_t parse_integer_or_throw(std::string_view text);

// Plain decimal: a '-' before negative numbers, no leading zeros, no blanks.
std::string decimal_text(std::int32_t value);

}  // namespace ui
