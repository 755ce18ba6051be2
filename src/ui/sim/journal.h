// The simulated desktop's record of every OS call the program made, in order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// A number as journal entries write handles and flags: 0x1A2B, at least `digits` hex digits.
inline std::string hex(std::uintmax_t value, int digits = 0) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*jX", digits, value);
  return text;
}

// A text in double quotes, with NUL, quotes, backslashes and other control bytes escaped.
inline std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\0') {
      out += "\\0";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Entries read like the calls they stand for: `ShowCursor(FALSE) = -1`, `Sleep(20)`.
class Journal {
 public:
  void add(std::string entry) { entries_.push_back(std::move(entry)); }
  const std::vector<std::string>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

  // The entries of the calls to the given functions, in order: calls({"ShowWindow", "Sleep"}).
  std::vector<std::string> calls(std::initializer_list<std::string_view> functions) const {
    std::vector<std::string> out;
    for (const auto& entry : entries_) {
      for (auto function : functions) {
        if (entry.size() > function.size() && entry.compare(0, function.size(), function) == 0 &&
            entry[function.size()] == '(') {
          out.push_back(entry);
          break;
        }
      }
    }
    return out;
  }
  std::size_t count(std::string_view function) const { return calls({function}).size(); }

 private:
  std::vector<std::string> entries_;
};

}  // namespace sim
