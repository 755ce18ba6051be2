// Names for the cases of parameterised tests, so that a case reads as what it is in the test list
// ("Switches/RunMode.runs_what_the_switch_selects/slash_s"), not as the bytes of its parameter.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace testing_support {

// A test name for `text`: letters and digits stay, a blank or dash between two words separates
// them, and every other character becomes a word of its own ("/c:1234" gives
// "slash_c_colon_1234", "Red-Green " gives "Red_Green_blank"); the empty text gives "empty".
inline std::string name_from_text(std::string_view text) {
  if (text.empty()) return "empty";
  const auto is_word_char = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  };
  std::string name;
  bool in_word = false;
  const auto add_word = [&](std::string_view word) {
    if (!name.empty()) name += '_';
    name += word;
    in_word = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (is_word_char(c)) {
      if (!in_word && !name.empty()) name += '_';
      name += c;
      in_word = true;
      continue;
    }
    const bool between_words = i > 0 && i + 1 < text.size() && is_word_char(text[i - 1]) && is_word_char(text[i + 1]);
    if ((c == ' ' || c == '-') && between_words) {
      in_word = false;
      continue;
    }
    switch (c) {
      case ' ':
        add_word("blank");
        break;
      case '/':
        add_word("slash");
        break;
      case '-':
        add_word("dash");
        break;
      case '"':
        add_word("quote");
        break;
      case ':':
        add_word("colon");
        break;
      case '\t':
        add_word("tab");
        break;
      case '+':
        add_word("plus");
        break;
      case '$':
        add_word("dollar");
        break;
      case '\\':
        add_word("backslash");
        break;
      case '.':
        add_word("dot");
        break;
      default: {
        char code[8];
        std::snprintf(code, sizeof code, "x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        add_word(code);
      }
    }
  }
  return name;
}

// The name generator for a suite whose parameter is a text, or has a text that tells its cases
// apart: `key` picks that text from the parameter.
template <class Key>
auto name_by(Key key) {
  return [key](const auto& info) { return name_from_text(key(info.param)); };
}

}  // namespace testing_support
