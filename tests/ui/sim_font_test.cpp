/*
 * Checks a font's arithmetic and its pixels against worked numbers. Font heights go in through
 * font_of_height; cell_height, text_extent and advance are compared with fixed values, while
 * picture turns the pixel callback of for_each_glyph_pixel into rows of text that can be compared
 * or printed. Sizes and pixels must agree, since picture allots its rows from text_extent and then
 * fills them from the callback.
 */
#include "ui/sim/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

ui::FontSpec font_of_height(int height) {
  ui::FontSpec font;
  font.height = height;
  return font;
}

// The text's cell as a picture: '#' for a glyph pixel, '.' for the rest of the cell.
std::vector<std::string> picture(std::string_view text, const ui::FontSpec& font) {
  const ui::Size extent = text_extent(text, font);
  std::vector<std::string> rows(static_cast<std::size_t>(extent.height),
                                std::string(static_cast<std::size_t>(extent.width), '.'));
  for_each_glyph_pixel({0, 0}, text, font, [&](int x, int y) {
    // The assertion returns from the lambda alone, so a pixel outside the cell is reported and
    // skipped instead of being written past the rows; the remaining pixels are still drawn.
    ASSERT_TRUE(x >= 0 && x < extent.width && y >= 0 && y < extent.height) << "(" << x << ", " << y << ")";
    rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
  });
  return rows;
}

TEST(SimFont, negative_height_adds_a_fifth_as_leading_and_positive_height_is_the_cell) {
  struct Case {
    int height;
    int cell;
  };
  // A negative height gains a fifth of its size, rounded down: -11 gives 11 + 2 = 13, -8 gives 8 +
  // 1 = 9 and -4 gives 4 + 0 = 4.
  const Case cases[] = {{-11, 13}, {13, 13}, {-8, 9}, {-22, 26}, {25, 25}, {-4, 4}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(cell_height(font_of_height(c.height)), c.cell) << "height " << c.height;
    EXPECT_EQ(text_extent("Ok", font_of_height(c.height)).height, c.cell) << "height " << c.height;
  }
}

TEST(SimFont, extent_is_the_sum_of_the_advances_and_an_empty_text_keeps_the_cell_height) {
  const ui::FontSpec font = font_of_height(-11);
  EXPECT_EQ(text_extent("", font), (ui::Size{0, 13}));
  EXPECT_EQ(text_extent("Ok", font), (ui::Size{11, 13}));
  EXPECT_EQ(text_extent("Close", font), (ui::Size{28, 13}));
  EXPECT_EQ(text_extent("Close", font).width,
            advance('C', font) + advance('l', font) + advance('o', font) + advance('s', font) + advance('e', font));
  EXPECT_EQ(advance(' ', font), 3);
  EXPECT_EQ(advance('\x01', font), 6);  // no glyph: a box
}

TEST(SimFont, ok_in_the_dialog_font_has_its_glyph_pixels_on_a_baseline_two_rows_above_the_bottom) {
  // O takes five columns and a blank one, k four and a blank one, which makes the 11 columns of
  // the extent. The glyphs fill rows 4 to 10 of 13, leaving rows 11 and 12 empty.
  const std::vector<std::string> expected = {
      "...........", "...........", "...........", "...........", ".###..#....", "#...#.#....", "#...#.#..#.",
      "#...#.#.#..", "#...#.##...", "#...#.#.#..", ".###..#..#.", "...........", "...........",
  };
  EXPECT_EQ(picture("Ok", font_of_height(-11)), expected);
}

TEST(SimFont, a_cell_of_24_rows_draws_every_glyph_pixel_as_a_two_by_two_block) {
  const std::vector<std::string> small = picture("Ok", font_of_height(12));
  const std::vector<std::string> large = picture("Ok", font_of_height(24));
  ASSERT_EQ(large.size(), 24u);
  ASSERT_EQ(large[0].size(), 2 * small[0].size());
  for (std::size_t y = 0; y < large.size(); ++y) {
    for (std::size_t x = 0; x < large[y].size(); ++x) {
      EXPECT_EQ(large[y][x], small[y / 2][x / 2]) << "(" << x << ", " << y << ")";
    }
  }
}

TEST(SimFont, glyphs_of_a_cell_lower_than_the_glyph_are_cut_to_the_cell) {
  EXPECT_NO_FATAL_FAILURE(picture("Close", font_of_height(5)));
  int pixels = 0;
  for_each_glyph_pixel({0, 0}, "I", font_of_height(5), [&](int, int) { ++pixels; });
  // The cell shows glyph rows 4 to 6 in its top three rows: two stem pixels and the foot's three.
  EXPECT_EQ(pixels, 1 + 1 + 3);
}

TEST(SimFont, glyph_pixels_follow_the_placement_of_the_cell) {
  std::vector<ui::Point> at_origin;
  std::vector<ui::Point> moved;
  // The shift is added to the pixels drawn at the origin, so equal vectors prove the same pixels
  // in the same order.
  for_each_glyph_pixel({0, 0}, "Ab", font_of_height(-11), [&](int x, int y) { at_origin.push_back({x + 7, y - 3}); });
  for_each_glyph_pixel({7, -3}, "Ab", font_of_height(-11), [&](int x, int y) { moved.push_back({x, y}); });
  EXPECT_FALSE(at_origin.empty());
  EXPECT_EQ(at_origin, moved);
}

}  // namespace
}  // namespace sim
