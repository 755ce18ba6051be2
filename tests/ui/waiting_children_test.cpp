// A form's child windows are made only once one of them is needed, in the order the children were
// asked for, each then told what it was told meanwhile, in the order a child made at once is told
// it.
#include "ui/waiting_children.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/tooltip_calls.h"

namespace {

// The calls a child's window is told, as text.
class RecordingControls final : public ui::ControlServices {
 public:
  // One line for each recorded call in the order of arrival, starting with the child's handle, as
  // in "1: bounds 8,8", so one list shows both the order of the calls and which child got them.
  std::vector<std::string> calls;

  ui::Handle create_child(ui::WindowHandle, ui::ChildKind, ui::ChildSink&) override { return 0; }
  void destroy_child(ui::Handle) override {}
  void set_child_bounds(ui::Handle child, const ui::Rect& r) override {
    add(child, "bounds " + std::to_string(r.left) + "," + std::to_string(r.top));
  }
  void set_child_visible(ui::Handle child, bool visible) override { add(child, visible ? "shown" : "hidden"); }
  void set_child_font(ui::Handle child, const ui::FontSpec& font) override { add(child, "font " + font.name); }
  void set_tab_stop(ui::Handle child, bool tab_stop) override { add(child, tab_stop ? "tab stop" : "no tab stop"); }
  void set_focus(ui::Handle) override {}
  bool has_focus(ui::Handle) override { return false; }
  void set_scroll_info(ui::Handle bar, int minimum, int maximum, int page, int position) override {
    add(bar, "scroll " + std::to_string(minimum) + " " + std::to_string(maximum) + " " + std::to_string(page) + " " +
                 std::to_string(position));
  }
  void set_items(ui::Handle combo, const std::vector<std::string>& items) override {
    add(combo, "items " + std::to_string(items.size()));
  }
  void set_selection(ui::Handle combo, int index) override { add(combo, "select " + std::to_string(index)); }
  int selection(ui::Handle) override { return -1; }
  void set_tooltip(ui::Handle child, std::string_view text) override { add(child, "tooltip " + std::string(text)); }
  ui::Size text_extent(std::string_view, const ui::FontSpec&) override { return {}; }

 private:
  void add(ui::Handle child, const std::string& call) { calls.push_back(std::to_string(child) + ": " + call); }
};

// Neither handle is 0, because parent_of answers 0 for a child it does not know.
constexpr ui::WindowHandle kForm = 0x100;
constexpr ui::WindowHandle kOtherForm = 0x200;

TEST(WaitingChildren, children_keep_what_they_are_told_until_their_parents_windows_are_made) {
  ui::WaitingChildren waiting;
  // False from add and from the calls below means that the caller has to leave the system alone
  // for now: the child has no window yet.
  EXPECT_FALSE(waiting.add(1, kForm));
  EXPECT_FALSE(waiting.add(2, kForm));
  EXPECT_FALSE(waiting.add(3, kOtherForm));
  EXPECT_FALSE(waiting.tooltip(1, "Speed"));
  EXPECT_FALSE(waiting.scroll_info(1, 1, 100, 0, 1));
  // A second scroll info replaces the first, so the replay holds position 46 and no line for
  // position 1; the later tooltip replaces the earlier one in the same way.
  EXPECT_FALSE(waiting.scroll_info(1, 1, 100, 0, 46));
  EXPECT_FALSE(waiting.bounds(1, {8, 8, 161, 24}));
  EXPECT_FALSE(waiting.font(1, {"MS Sans Serif", -11, 0}));
  EXPECT_FALSE(waiting.tooltip(1, "Speed - 46"));
  EXPECT_FALSE(waiting.selection(2, 1)) << "a selection before the entries is forgotten with them";
  EXPECT_FALSE(waiting.items(2, {"Red-Green", "White-Red-White"}));
  // Selections made after the entries are kept as a sequence, not merged: the replay repeats 1 and
  // then 0. The one made before the entries is dropped.
  EXPECT_FALSE(waiting.selection(2, 1));
  EXPECT_FALSE(waiting.selection(2, 0));
  EXPECT_FALSE(waiting.tab_stop(2, true));
  // The first flag says that the child has a window already, the second that the parent's windows
  // have to be made now for the child to be seen.
  EXPECT_EQ(waiting.visible(1, false), (ui::WaitingChildren::Visibility{false, false})) << "hidden needs nothing";
  EXPECT_EQ(waiting.visible(2, true), (ui::WaitingChildren::Visibility{false, true})) << "shown needs the windows";
  EXPECT_FALSE(waiting.has_window(1));

  EXPECT_EQ(waiting.open(kForm), (std::vector<ui::Handle>{1, 2})) << "the other form's child still waits";
  EXPECT_TRUE(waiting.has_window(1));
  EXPECT_FALSE(waiting.has_window(3));
  RecordingControls controls;
  waiting.replay(1, controls);
  waiting.replay(2, controls);
  // The order is fixed and differs from the order of the calls above: the bounds were given before
  // the font but come after it. A tab stop line appears even for child 1, which was never given
  // one, while the hidden child gets no visibility line and child 2 gets none for the font and
  // bounds it was not given.
  EXPECT_EQ(controls.calls, (std::vector<std::string>{
                                "1: font MS Sans Serif",
                                "1: bounds 8,8",
                                "1: no tab stop",
                                "1: scroll 1 100 0 46",
                                "1: tooltip Speed - 46",
                                "2: tab stop",
                                "2: items 2",
                                "2: select 1",
                                "2: select 0",
                                "2: shown",
                            }));
  controls.calls.clear();
  waiting.replay(1, controls);
  EXPECT_EQ(controls.calls, std::vector<std::string>{}) << "told once";
  EXPECT_TRUE(waiting.tooltip(1, "Speed - 100")) << "a child with a window is told at once";
  EXPECT_EQ(waiting.visible(1, true), (ui::WaitingChildren::Visibility{true, false}));
}

TEST(WaitingChildren, a_child_asked_for_once_its_parents_windows_are_made_is_made_at_once) {
  ui::WaitingChildren waiting;
  EXPECT_FALSE(waiting.add(1, kForm));
  EXPECT_EQ(waiting.open(kForm), (std::vector<ui::Handle>{1}));
  // open has marked the form's windows as made, so add now answers true, and the child has a
  // window without another open.
  EXPECT_TRUE(waiting.add(2, kForm));
  EXPECT_TRUE(waiting.has_window(2));
  RecordingControls controls;
  waiting.replay(2, controls);
  EXPECT_EQ(controls.calls, (std::vector<std::string>{"2: no tab stop"})) << "as every new window is told";
  EXPECT_EQ(waiting.open(kForm), std::vector<ui::Handle>{}) << "nothing left to make";
}

TEST(WaitingChildren, a_parent_that_is_gone_takes_its_children_and_a_new_parent_starts_again) {
  ui::WaitingChildren waiting;
  waiting.add(1, kForm);
  waiting.add(2, kOtherForm);
  waiting.open(kForm);
  waiting.remove_parent(kForm);
  EXPECT_FALSE(waiting.known(1));
  EXPECT_TRUE(waiting.known(2));
  EXPECT_EQ(waiting.parent_of(2), kOtherForm);
  EXPECT_EQ(waiting.parent_of(1), 0u);
  EXPECT_FALSE(waiting.bounds(1, {0, 0, 1, 1})) << "a child not known is told nothing";
  // remove_parent also forgets that the form's windows were made. Without that, a new window given
  // the same handle would find add answering true before open was called for it.
  EXPECT_FALSE(waiting.add(3, kForm)) << "a window with the same handle later waits again";
  waiting.remove(2);
  EXPECT_FALSE(waiting.known(2));
}

}  // namespace

namespace {

// The flag tells whether the child already has a tool. Removing needs both a tool and an empty
// text; an empty text without a tool asks for no call.
TEST(TooltipCalls, the_first_text_adds_the_tool_later_ones_update_it_and_an_empty_one_removes_it) {
  EXPECT_EQ(ui::tooltip_call(false, "Speed"), ui::TooltipCall::add_tool);
  EXPECT_EQ(ui::tooltip_call(true, "Speed - 46"), ui::TooltipCall::update_text);
  EXPECT_EQ(ui::tooltip_call(true, ""), ui::TooltipCall::remove_tool);
  EXPECT_EQ(ui::tooltip_call(false, ""), ui::TooltipCall::none);
}

}  // namespace
