#include "ui/convert.h"

#include "ui/types.h"

namespace ui {
namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// Hexadecimal digits up to the end of the text, at most FFFFFFFF, as a signed bit pattern.
std::optional<std::int32_t> parse_hex_digits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    int digit = hex_digit_value(c);
    if (digit < 0) return std::nullopt;
    if (value > 0x0FFFFFFFu) return std::nullopt;  // one more digit would pass FFFFFFFF
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return static_cast<std::int32_t>(value);
}

// Decimal digits up to the end of the text, within the signed 32-bit range given the sign.
std::optional<std::int32_t> parse_decimal_digits(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
  std::uint32_t magnitude = 0;
  for (char c : digits) {
    if (!is_decimal_digit(c)) return std::nullopt;
    auto digit = static_cast<std::uint32_t>(c - '0');
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (negative) return static_cast<std::int32_t>(0u - magnitude);
  return static_cast<std::int32_t>(magnitude);
}

}  // namespace

std::optional<std::int32_t> parse_integer(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(start);

  if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') return parse_hex_digits(rest.substr(1));
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    return parse_hex_digits(rest.substr(2));
  }
  if (rest[0] == '+') return parse_decimal_digits(rest.substr(1), false);
  if (rest[0] == '-') return parse_decimal_digits(rest.substr(1), true);
  return parse_decimal_digits(rest, false);
}

std::int32_t parse_integer_or(std::string_view text, std::int32_t default_value) {
  return parse_integer(text).value_or(default_value);
}

std::int32_t parse_integer_or_throw(std::string_view text) {
  if (auto value = parse_integer(text)) return *value;
  std::string message = "'";
  message.append(text);
  message += "' is not a valid integer value";
  throw Error(message);
}

std::string decimal_text(std::int32_t value) {
  // Digits of the magnitude, worked in unsigned arithmetic so that the lowest value has one too.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char digits[11];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::string text;
  if (value < 0) text += '-';
  while (count > 0) text += digits[--count];
  return text;
}

}  // namespace ui
