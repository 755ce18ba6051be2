/*
 * Reads and writes text values through one open key at a time. open_key() sets current_, the reads
 * and writes use it, and close_key() or the destructor releases it. With no key open a read gives
 * an empty string, while a write throws.
 */
#include "ui/registry.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/types.h"

namespace ui {
namespace {

std::string quoted_message(std::string_view start, std::string_view name) {
  std::string message(start);
  message += " '";
  message.append(name);
  message += "'";
  return message;
}

}  // namespace

Registry::Registry(RegistryServices& services) : services_(services) {}

Registry::~Registry() { close_key(); }

void Registry::set_root_key(Handle root) {
  close_key();
  root_ = root;
}

bool Registry::open_key(std::string_view path, bool can_create) {
  const bool below_root = !path.empty() && path.front() == '\\';
  if (below_root) path.remove_prefix(1);
  // With a key open, "Sub" is looked up below that key, but "\Sub" below root_.
  const Handle parent = below_root || current_ == 0 ? root_ : current_;

  OpenedKey opened =
      can_create ? services_.create_key(parent, path, access_) : services_.open_key(parent, path, access_);
  if (opened.status != kErrorSuccess || opened.key == 0) return false;
  // Closed only now, because the old key may be the parent of the new one and must stay open if
  // the call fails.
  close_key();
  current_ = opened.key;
  return true;
}

std::string Registry::read_string(std::string_view name) {
  if (current_ == 0) return {};
  RegistryValue value = services_.query_value(current_, name);
  if (value.status == kErrorFileNotFound) return {};
  if (value.status != kErrorSuccess) throw Error(quoted_message("Failed to get data for", name));
  // Tested before the type, so a value without data reads as empty whatever its type.
  if (value.data.empty()) return {};
  if (value.type != kRegSz && value.type != kRegExpandSz) {
    throw Error(quoted_message("Invalid data type for", name));
  }
  // Without a NUL, find() gives the end and every byte is kept.
  auto end = std::find(value.data.begin(), value.data.end(), std::uint8_t{0});
  return std::string(value.data.begin(), end);
}

void Registry::write_string(std::string_view name, std::string_view text) {
  if (current_ != 0) {
    std::vector<std::uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    if (services_.set_value(current_, name, kRegSz, data) == kErrorSuccess) return;
  }
  throw Error(quoted_message("Failed to set data for", name));
}

void Registry::close_key() {
  // Zeroing current_ makes a second call harmless.
  if (current_ != 0) services_.close_key(std::exchange(current_, 0));
}

}  // namespace ui
