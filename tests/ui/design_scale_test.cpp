// Design scaling: every length of a design times dpi / 96, to the nearest pixel, halves away from
// zero.
#include "ui/design_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(DesignScale, scales_a_length_to_the_nearest_pixel_with_halves_away_from_zero) {
  const struct {
    int dpi;
    int length;
    int scaled;
  } cases[] = {
      {96, 0, 0},      {96, 1, 1},      {96, 171, 171},  {96, -11, -11},   // the design itself
      {120, 1, 1},     {120, 2, 3},     {120, 3, 4},     {120, 8, 10},     // 1.25: 2.5 rounds up to 3
      {120, 75, 94},   {120, 25, 31},   {120, -11, -14}, {120, 13, 16},    // 93.75, 31.25, -13.75, 16.25
      {144, 1, 2},     {144, 3, 5},     {144, 25, 38},   {144, -11, -17},  // 1.5: halves away from zero
      {144, 171, 257}, {144, 153, 230}, {144, 21, 32},   {144, 75, 113},   // 256.5, 229.5, 31.5, 112.5
      {192, 1, 2},     {192, 171, 342}, {192, -11, -22}, {192, 88, 176},   // 2: exact
      {168, 1, 2},     {168, 2, 4},     {168, 11, 19},   {168, -11, -19},  // 1.75: 1.75, 3.5, 19.25
      {0, 171, 171},   {-5, 25, 25},                                       // no DPI: the design's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.length);
    EXPECT_EQ(ui::DesignScale(c.dpi)(c.length), c.scaled);
  }
}

TEST(DesignScale, a_negative_length_scales_as_its_magnitude_does) {
  for (int dpi : {96, 120, 144, 168, 192, 240}) {
    for (int length = 0; length <= 200; ++length) {
      const ui::DesignScale scale(dpi);
      ASSERT_EQ(scale(-length), -scale(length)) << dpi << " dpi, " << length;
    }
  }
}

// Controls of one size in the design keep one size wherever they stand: the rectangle's width
// and height are scaled, not its right and bottom edges.
TEST(DesignScale, scales_a_rectangle_by_its_place_and_its_size) {
  const struct {
    int dpi;
    ui::Rect design;
    ui::Rect scaled;
  } cases[] = {
      {96, {88, 88, 163, 113}, {88, 88, 163, 113}},
      {144, {8, 88, 83, 113}, {12, 132, 125, 170}},     // 8 -> 12, 75 -> 113, 25 -> 38
      {144, {88, 88, 163, 113}, {132, 132, 245, 170}},  // the same size beside it
      {120, {8, 8, 161, 24}, {10, 10, 201, 30}},        // 153 -> 191, 16 -> 20
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(ui::DesignScale(c.dpi)(c.design), c.scaled);
  }
  EXPECT_EQ(ui::DesignScale(144)(ui::Size{171, 120}), (ui::Size{257, 180}));
}

}  // namespace
