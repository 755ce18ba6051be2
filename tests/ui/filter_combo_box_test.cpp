// The filter combo box: its filter text, the entries it lists and the value of the selected one.
#include "ui/filter_combo_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/sim/desktop.h"

namespace {

// The filter is cut at each bar, and the pieces are taken in pairs of label and value. A label
// without a partner gets an empty value, as b does in "a|1|b". Empty pieces count too: "|x||" has
// four, which make two entries.
TEST(FilterComboBox, filter_text_parses_into_labelled_values) {
  struct Case {
    const char* filter;
    std::vector<ui::FilterEntry> entries;
  };
  const Case cases[] = {
      {"", {}},
      {"Zavirok|Zavirok", {{"Zavirok", "Zavirok"}}},
      {"Red-Green|Red-Green|White-Red-White|White-Red-White",
       {{"Red-Green", "Red-Green"}, {"White-Red-White", "White-Red-White"}}},
      {"Text files|*.txt|All|*.*", {{"Text files", "*.txt"}, {"All", "*.*"}}},
      {"lonely", {{"lonely", ""}}},
      {"a|1|b", {{"a", "1"}, {"b", ""}}},
      {"|x||", {{"", "x"}, {"", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(ui::parse_filter(c.filter), c.entries);
  }
}

// A filter combo box placed on a form, with a count of its clicks. The box is placed in the
// constructor, so it has a child window before a test sets its filter.
struct Selector {
  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form = application.create_form<ui::Form>();
  ui::FilterComboBox box{application, &form};
  int clicks = 0;

  Selector() {
    box.set_parent(&form);
    box.on_click = [this](ui::Component*) { ++clicks; };
  }
  // The system's side of the box, found through its handle, so that a test can compare what the
  // box says with what its window shows.
  const sim::Child& child() { return desktop.controls().child(box.handle()); }
};

TEST(FilterComboBox, setting_the_filter_rebuilds_the_list_and_selects_the_first_entry) {
  Selector selector;
  selector.box.set_filter("a|1|b|2|c|3");
  // Moves the selection off the first entry, so that the 0 expected after the next filter shows a
  // reset and not a leftover.
  selector.desktop.controls().pick(selector.box.handle(), 2);
  EXPECT_EQ(selector.box.selected_value(), "3");
  selector.box.set_filter("x|9|y|8");
  EXPECT_EQ(selector.child().items, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(selector.child().selection, 0);
  EXPECT_EQ(selector.box.item_index(), 0);
  EXPECT_EQ(selector.box.selected_value(), "9");
  selector.box.set_filter("");
  // An empty filter leaves no entry to select: the index is -1 and the value is empty text,
  // without an error.
  EXPECT_EQ(selector.box.item_index(), -1);
  EXPECT_EQ(selector.box.selected_value(), "");
  EXPECT_EQ(selector.clicks, 1) << "only the user's pick is a click";
}

TEST(FilterComboBox, the_users_pick_selects_its_value_and_clicks) {
  Selector selector;
  selector.box.set_filter("Red-Green|Red-Green|White-Red-White|White-Red-White");
  selector.desktop.controls().pick(selector.box.handle(), 1);
  EXPECT_EQ(selector.box.selected_value(), "White-Red-White");
  EXPECT_EQ(selector.clicks, 1);
  EXPECT_EQ(selector.child().items, (std::vector<std::string>{"Red-Green", "White-Red-White"}));
  // Two entries have the indexes 0 and 1, so 2 is refused, and the selection must stay as it was.
  EXPECT_THROW(selector.box.set_item_index(2), ui::Error);
  EXPECT_EQ(selector.box.selected_value(), "White-Red-White");
}

TEST(FilterComboBox, a_list_made_before_its_window_shows_once_the_box_is_placed) {
  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form = application.create_form<ui::Form>();
  ui::FilterComboBox box{application, &form};
  // The box has no parent and therefore no window yet. It keeps the list, the selection and the
  // hint itself and passes them on when set_parent makes the window.
  box.set_filter("a|1|b|2");
  box.set_hint("pick");
  box.set_show_hint(true);
  EXPECT_EQ(box.handle(), 0u);
  box.set_parent(&form);
  const sim::Child& child = desktop.controls().child(box.handle());
  EXPECT_EQ(child.items, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(child.selection, 0);
  EXPECT_EQ(child.tooltip, "pick");
  EXPECT_TRUE(child.visible);
  // Taking the parent away also takes the child window away, and the handle goes back to 0.
  box.set_parent(nullptr);
  EXPECT_EQ(box.handle(), 0u);
  EXPECT_TRUE(desktop.controls().children(form.handle()).empty());
}

}  // namespace
