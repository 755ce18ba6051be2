// Checks parse_integer_or, parse_integer_or_throw and decimal_text against a plain second reading of the spelling rule.
// Any disagreement or crash ends the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/convert.h"
#include "ui/types.h"

namespace {

struct Reading {
  bool accepted = false;
  std::int32_t value = 0;
};

// Written apart from the product's code: one pass over the characters with a 64-bit value that
// stops growing once it is far out of range.
Reading reference(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;

  bool negative = false;
  unsigned base = 10;
  // A sign and a hex prefix exclude each other: after the minus of "-$1" the base stays 10, so the
  // $ is no digit and the text is rejected.
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  } else if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Blanks alone, a lone sign or a bare prefix such as "0x" leave no digits and are rejected.
  if (i == n) return {};

  static const char kDigits[] = "0123456789abcdef";
  std::uint64_t value = 0;
  for (; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    unsigned digit = 0;
    while (digit < base && kDigits[digit] != c) ++digit;
    if (digit == base) return {};
    value = value * base + digit;
    // The cap lies above both ranges checked below, and 2^40 * 16 + 15 still fits in 64 bits, so a
    // text of any length cannot wrap round into range.
    if (value > (std::uint64_t{1} << 40)) value = std::uint64_t{1} << 40;
  }

  if (base == 16) {
    if (value > 0xFFFFFFFFull) return {};
    // Hex covers all 32 bits and wraps into the signed range: "$FFFFFFFF" reads as -1.
    return {true, static_cast<std::int32_t>(static_cast<std::uint32_t>(value))};
  }
  // Negated in 64 bits, so that -2147483648 is accepted while 2147483648 without the sign is not.
  const std::int64_t signed_value = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  if (signed_value < INT32_MIN || signed_value > INT32_MAX) return {};
  return {true, static_cast<std::int32_t>(signed_value)};
}

[[noreturn]] void fail(std::string_view text, const char* what) {
  std::fprintf(stderr, "convert disagreement (%s) for %zu bytes:", what, text.size());
  for (unsigned char c : text) std::fprintf(stderr, " %02X", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Reading expected = reference(text);

  // Several defaults, because a parser that answered 55 for every rejected text would pass with
  // the default 55 and fail with the next.
  for (std::int32_t default_value : {55, INT32_MIN, -1}) {
    const std::int32_t got = ui::parse_integer_or(text, default_value);
    if (got != (expected.accepted ? expected.value : default_value)) fail(text, "parse_integer_or");
  }

  bool raised = false;
  std::int32_t strict = 0;
  try {
    strict = ui::parse_integer_or_throw(text);
  } catch (const ui::Error&) {
    raised = true;
  }
  // Equal flags are the two wrong cases: an accepted text that threw, or a rejected one that did
  // not.
  if (raised == expected.accepted) fail(text, "parse_integer_or_throw raised");
  if (!raised && strict != expected.value) fail(text, "parse_integer_or_throw value");

  if (expected.accepted) {
    const std::string written = ui::decimal_text(expected.value);
    const Reading back = reference(written);
    if (!back.accepted || back.value != expected.value) fail(text, "decimal_text round trip");
  }
  return 0;
}
