// Where Zavirok.scr /c opens its dialog for each stored pair of edges: a stored edge is taken only
// when it lies strictly inside the primary screen, and an edge that is refused leaves the dialog
// where its design places it (left 201, top 119), whatever the other edge does. An absent edge or
// one that is not a number is taken as 300. The edges the dialog had are written back when it
// closes.
#include "desktop_test.h"
#include "registry.h"
#include "saver_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zavirok::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kDesignedLeft = 201;
constexpr int kDesignedTop = 119;
constexpr int kTakenForNoNumber = 300;

// A stored edge: a text, or a text made from the screen's extent on that axis (its width for the
// left edge, its height for the top), or nothing stored at all.
struct StoredEdge {
  std::optional<std::string> text;
  int below_extent = -1;  // when >= 0, the text is the extent less this

  std::optional<std::string> for_extent(int extent) const {
    if (below_extent >= 0) return std::to_string(extent - below_extent);
    return text;
  }
};

StoredEdge text(const char* value) { return {std::string(value)}; }
StoredEdge absent() { return {std::nullopt}; }
StoredEdge extent_less(int amount) { return {std::nullopt, amount}; }

// The place expected on one axis: a fixed number, or the screen's extent less an amount.
struct ExpectedEdge {
  int value = 0;
  int below_extent = -1;
  int for_extent(int extent) const { return below_extent >= 0 ? extent - below_extent : value; }
};

ExpectedEdge at(int value) { return {value}; }
ExpectedEdge at_extent_less(int amount) { return {0, amount}; }

struct PlaceCase {
  const char* name;
  StoredEdge x;
  StoredEdge y;
  ExpectedEdge left;
  ExpectedEdge top;
};

const PlaceCase kCases[] = {
    {"both_taken", text("150"), text("170"), at(150), at(170)},
    {"top_zero_refused_alone", text("150"), text("0"), at(150), at(kDesignedTop)},
    {"left_zero_refused_alone", text("0"), text("170"), at(kDesignedLeft), at(170)},
    {"both_zero_refused", text("0"), text("0"), at(kDesignedLeft), at(kDesignedTop)},
    {"left_negative_refused", text("-1"), text("170"), at(kDesignedLeft), at(170)},
    {"top_negative_refused", text("150"), text("-40"), at(150), at(kDesignedTop)},
    {"both_negative_refused", text("-150"), text("-170"), at(kDesignedLeft), at(kDesignedTop)},
    {"left_at_the_screen_width_refused", extent_less(0), text("170"), at(kDesignedLeft), at(170)},
    {"left_one_less_than_the_screen_width_taken", extent_less(1), text("170"), at_extent_less(1), at(170)},
    {"top_at_the_screen_height_refused", text("150"), extent_less(0), at(150), at(kDesignedTop)},
    {"top_one_less_than_the_screen_height_taken", text("150"), extent_less(1), at(150), at_extent_less(1)},
    {"both_at_the_screen_size_refused", extent_less(0), extent_less(0), at(kDesignedLeft), at(kDesignedTop)},
    {"left_one_taken", text("1"), text("0"), at(1), at(kDesignedTop)},
    {"not_numbers_taken_as_300", text("left"), text("12px"), at(kTakenForNoNumber), at(kTakenForNoNumber)},
    {"empty_texts_taken_as_300", text(""), text(""), at(kTakenForNoNumber), at(kTakenForNoNumber)},
    {"absent_taken_as_300", absent(), absent(), at(kTakenForNoNumber), at(kTakenForNoNumber)},
    {"left_absent_top_refused", absent(), text("0"), at(kTakenForNoNumber), at(kDesignedTop)},
};

class DialogPlace : public DialogSettingsTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(DialogPlace, c_opens_the_dialog_at_the_accepted_edges_and_writes_them_back) {
  const PlaceCase& place = GetParam();
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  store_setting("Zavirok_x", place.x.for_extent(width));
  store_setting("Zavirok_y", place.y.for_extent(height));
  const int left = place.left.for_extent(width);
  const int top = place.top.for_extent(height);

  SaverProcess dialog("/c");
  const HWND form = dialog.wait_for_visible_window(10s);
  ASSERT_NE(form, nullptr) << "no dialog within 10 s";
  const WindowFacts facts = facts_of(form);
  EXPECT_EQ(facts.rect.left, left);
  EXPECT_EQ(facts.rect.top, top);

  PostMessageA(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog.wait_for_exit(5s), std::optional<DWORD>(0));
  EXPECT_EQ(read_setting("Zavirok_x"), std::optional<std::string>(std::to_string(left)));
  EXPECT_EQ(read_setting("Zavirok_y"), std::optional<std::string>(std::to_string(top)));
}

std::string case_name(const ::testing::TestParamInfo<PlaceCase>& place) { return place.param.name; }

INSTANTIATE_TEST_SUITE_P(StoredEdges, DialogPlace, ::testing::ValuesIn(kCases), case_name);

}  // namespace
}  // namespace zavirok::e2e
