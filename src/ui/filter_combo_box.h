// The filter combo box: a drop-down list of labelled values, filled from one filter text.
#pragma once

#include <string>
#include <vector>

#include "ui/windowed_control.h"

namespace ui {

// One entry of the list: the label the user sees and the value it stands for.
struct FilterEntry {
  std::string label;
  std::string value;
  friend bool operator==(const FilterEntry&, const FilterEntry&) = default;
};

// "label|value|label|value": every label and every value is separated from the next by "|".
// A label without a value at the end gets an empty value.
std::vector<FilterEntry> parse_filter(const std::string& filter);

// The user can only pick one of the listed entries. Setting the filter rebuilds the list and
// selects its first entry. on_click runs when the user picks an entry.
class FilterComboBox : public WindowedControl {
 public:
  FilterComboBox(Application& application, Component* owner);

  const std::string& filter() const { return filter_; }
  void set_filter(std::string filter);
  const std::vector<FilterEntry>& entries() const { return entries_; }
  int item_index() const { return item_index_; }
  // -1 for none; an index outside the list is refused with an error.
  void set_item_index(int index);
  // Empty when the list is.
  std::string selected_value() const;

  NotifyEvent on_click;

 protected:
  void child_created() override;
  void selection_change_event(int index) override;

 private:
  std::vector<std::string> labels() const;

  std::string filter_;
  std::vector<FilterEntry> entries_;
  int item_index_ = -1;
};

}  // namespace ui
