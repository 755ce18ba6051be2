/*
 * Parses the filter text into entries and keeps the selected index in step with the native combo
 * box. The members hold the state while there is no window; child_created() then copies it over.
 * Picks by the user come back through selection_change_event().
 */
#include "ui/filter_combo_box.h"

#include "ui/application.h"

namespace ui {

std::vector<FilterEntry> parse_filter(const std::string& filter) {
  std::vector<FilterEntry> entries;
  // Without this, splitting an empty text would yield one entry with an empty label.
  if (filter.empty()) return entries;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // "A|1|B" splits into three parts and gives {A, 1} and {B, empty}.
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    entries.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : std::string()});
  }
  return entries;
}

FilterComboBox::FilterComboBox(Application& application, Component* owner)
    : WindowedControl(application, owner, ChildKind::combo_box) {
  set_bounds(0, 0, 145, 21);
}

void FilterComboBox::set_filter(std::string filter) {
  filter_ = std::move(filter);
  entries_ = parse_filter(filter_);
  item_index_ = entries_.empty() ? -1 : 0;
  if (handle() != 0) {
    // The items go first because the index refers to the new list.
    services().set_items(handle(), labels());
    services().set_selection(handle(), item_index_);
  }
}

void FilterComboBox::set_item_index(int index) {
  // The cast keeps the comparison signed; against an unsigned size, -1 would count as huge.
  if (index < -1 || index >= static_cast<int>(entries_.size())) throw Error("List index out of bounds");
  item_index_ = index;
  if (handle() != 0) services().set_selection(handle(), item_index_);
}

std::string FilterComboBox::selected_value() const {
  return item_index_ < 0 ? std::string() : entries_[static_cast<std::size_t>(item_index_)].value;
}

std::vector<std::string> FilterComboBox::labels() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const FilterEntry& entry : entries_) out.push_back(entry.label);
  return out;
}

void FilterComboBox::child_created() {
  services().set_items(handle(), labels());
  services().set_selection(handle(), item_index_);
}

void FilterComboBox::selection_change_event(int index) {
  if (index < -1 || index >= static_cast<int>(entries_.size())) return;
  // Stored before on_click runs, so the handler reads the new pick from selected_value().
  item_index_ = index;
  application().dispatch([this] {
    if (on_click) on_click(this);
  });
}

}  // namespace ui
