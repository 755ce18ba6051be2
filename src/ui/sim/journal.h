// The simulated desktop's record of every OS call the program made, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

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
