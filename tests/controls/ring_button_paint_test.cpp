// RingButton's looks, pixel by pixel: on the simulated desktop through the form's paint cycle, and
// on a counting surface where a test must see which pixels the button reads and writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "button_desk.h"
#include "ui/sim/font.h"

namespace controls_test {
namespace {

using controls::RingButton;
using ui::MouseButton;

// The looks of a button 20 pixels wide and 10 high: K black, N the resting or hover ring colour,
// F the face colour, T the pressed tint, P the pressed face colour, a point the parent's background.
constexpr const char* kLooks = R"(
           resting, hovered        pressed
    row 0  ..KKKKKKKKKKKKKKKK..    ..KKKKKKKKKKKKKKKK..
    row 1  .KNNNNNNNNNNNNNNNNK.    .KTTTTTTTTTTTTTTTTK.
    row 2  KNNNNNNNNNNNNNNNNNNK    KTTTTTTTTTTTTTTTTT.K
    row 3  KNNFFFFFFFFFFFFFFNNK    KTTPPPPPPPPPPPPPP..K
    row 4  KNNFFFFFFFFFFFFFFNNK    KTTPPPPPPPPPPPPPP..K
    row 5  KNNFFFFFFFFFFFFFFNNK    KTTPPPPPPPPPPPPPP..K
    row 6  KNNFFFFFFFFFFFFFFNNK    KTTPPPPPPPPPPPPPP..K
    row 7  KNNNNNNNNNNNNNNNNNNK    KTT................K
    row 8  .KNNNNNNNNNNNNNNN.K.    .K................K.
    row 9  ..KKKKKKKKKKKKKKKK..    ..KKKKKKKKKKKKKKKK..
)";

// Two columns serve three looks: resting and hovered share one picture and differ only in the
// colour that a test maps to 'N'.
enum class Column { resting, pressed };

// Splits the text at white space, so a picture row has to be one unbroken word; that is why the
// background is written as a point and not as a blank. Rows come back top to bottom, and the row
// numbers are read but not checked.
std::vector<std::string> picture(Column column) {
  std::vector<std::string> rows;
  std::istringstream lines(kLooks);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string row, number, resting, pressed;
    // The blank first line yields no word and the heading line only three, so the chain of
    // extractions fails and both are skipped. A row that lost a column would be dropped just as
    // quietly; the height check in expect_look then catches it.
    if (!(words >> row >> number >> resting >> pressed) || row != "row") continue;
    rows.push_back(column == Column::resting ? resting : pressed);
  }
  return rows;
}

// Compares the button's rectangle and a margin of two pixels around it with the picture, whose
// outside is the parent's background.
void expect_look(const ButtonDesk& desk, const std::vector<std::string>& picture,
                 const std::map<char, ui::Color>& colors) {
  // Guards the front() below. An ASSERT in this helper leaves only the helper, so the calling test
  // runs on after a failure here.
  ASSERT_FALSE(picture.empty());
  const int width = static_cast<int>(picture.front().size());
  const int height = static_cast<int>(picture.size());
  // The width is taken from the first row alone, so all rows of a picture must be equally long.
  // Stopping on a wrong size avoids a flood of pixel failures that would all have the same cause.
  ASSERT_EQ(desk.button.width(), width);
  ASSERT_EQ(desk.button.height(), height);
  // Starting at -2 makes a 20 x 10 button a comparison of 24 x 14 pixels, so paint that spills
  // over any edge is caught as well.
  for (int y = -2; y < height + 2; ++y) {
    for (int x = -2; x < width + 2; ++x) {
      const bool inside = x >= 0 && x < width && y >= 0 && y < height;
      // The test for `inside` comes first, so a negative coordinate is not converted to a huge
      // index.
      const char key = inside ? picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] : '.';
      // at() throws for a key without a colour, so a letter forgotten in the map fails the test.
      // The map needs '.' for every picture, because the margin uses it.
      EXPECT_EQ(desk.pixel_on_button(x, y), colors.at(key)) << "'" << key << "' at (" << x << ", " << y << ")";
    }
  }
}

// A system colour is a stored index, while a pixel on the desktop holds the real colour behind it.
// Expected pixels must therefore be looked up in the same desktop that painted them; an ordinary
// colour passes through unchanged.
ui::Color resolved(ButtonDesk& desk, ui::Color color) {
  return ui::is_system_color(color) ? desk.desktop.windows().system_color(ui::system_color_index(color)) : color;
}

// With an empty caption and no shadow, only the frame, the ring and the face are left to paint,
// which is all that the pictures show.
class SmallButton : public testing::Test {
 protected:
  // The final pump lets the first paint happen, so a test may read pixels at once.
  SmallButton() : desk(20, 10) {
    desk.button.set_caption("");
    desk.button.set_shadow_on_hover(false);
    desk.pump();
  }
  ButtonDesk desk;
};

// Colours are written blue, green, red from the high byte down: 0xF0CAA6 is red 166, green 202,
// blue 240.
TEST_F(SmallButton, resting_look_matches_its_picture) {
  expect_look(
      desk, picture(Column::resting),
      {{'K', ui::kBlack}, {'N', 0xF0CAA6}, {'F', resolved(desk, ui::kButtonFace)}, {'.', ButtonDesk::kBackground}});
}

TEST_F(SmallButton, hovered_look_matches_its_picture_in_the_hovered_ring_colour) {
  desk.desktop.move_mouse(desk.on_button(10, 5));
  desk.idle();
  // Checking the state before the pixels tells a button that did not react to the mouse from one
  // that painted the wrong look.
  ASSERT_EQ(desk.button.look(), ButtonLook::hovered);
  expect_look(
      desk, picture(Column::resting),
      {{'K', ui::kBlack}, {'N', 0x50C0FA}, {'F', resolved(desk, ui::kButtonFace)}, {'.', ButtonDesk::kBackground}});
}

// 'T' is the pressed face colour darkened: 0xDAE1E2 has red 226, green 225 and blue 218, and times
// 0.8 these are 180.8, 180 and 174.4, rounded to 181, 180 and 174.
TEST_F(SmallButton, pressed_look_matches_its_picture_and_shows_the_background_where_the_ring_was) {
  desk.desktop.move_mouse(desk.on_button(10, 5));
  desk.idle();
  desk.desktop.mouse_down(MouseButton::left);
  desk.pump();
  ASSERT_EQ(desk.button.look(), ButtonLook::pressed);
  expect_look(desk, picture(Column::pressed),
              {{'K', ui::kBlack}, {'T', ui::rgb(181, 180, 174)}, {'P', 0xDAE1E2}, {'.', ButtonDesk::kBackground}});
}

// The face is painted in the resolved colour, but the tint is worked out from the stored number:
// its lowest byte is 15, 15 x 0.8 = 12, and the other two colour bytes are 0. Resolving the colour
// before tinting would break this look.
TEST_F(SmallButton, pressed_look_of_a_system_colour_pressed_face_tints_its_low_bytes_as_stored) {
  desk.button.set_pressed_face_color(ui::kButtonFace);
  desk.desktop.move_mouse(desk.on_button(10, 5));
  // The application has not fallen idle since the move, so this press arrives before any enter has
  // been announced; the pressed look must not depend on one.
  desk.desktop.mouse_down(MouseButton::left);
  desk.pump();
  expect_look(desk, picture(Column::pressed),
              {{'K', ui::kBlack},
               {'T', ui::rgb(12, 0, 0)},
               {'P', resolved(desk, ui::kButtonFace)},
               {'.', ButtonDesk::kBackground}});
}

// Every pixel of the picture as a square of `factor` pixels.
std::vector<std::string> enlarged(const std::vector<std::string>& picture, int factor) {
  // Each row is widened first and then repeated, so with factor 2 a row ".K" becomes two rows
  // "..KK", and a 20 x 10 picture becomes 40 x 20.
  std::vector<std::string> rows;
  for (const std::string& row : picture) {
    std::string wide;
    for (char key : row) wide.append(static_cast<std::size_t>(factor), key);
    for (int i = 0; i < factor; ++i) rows.push_back(wide);
  }
  return rows;
}

// The 20 x 10 design at 144 dpi, 30 x 15: the frame's line is 2 pixels, the cut corner 3, the
// ring 3 wide, the face from 5 in; the band that the bottom ring leaves is 2 pixels wide.
constexpr const char* kRestingLookAt144 = R"(
    row  0  ...KKKKKKKKKKKKKKKKKKKKKKKK...
    row  1  ...KKKKKKKKKKKKKKKKKKKKKKKK...
    row  2  ..KNNNNNNNNNNNNNNNNNNNNNNNNK..
    row  3  KKNNNNNNNNNNNNNNNNNNNNNNNNNNKK
    row  4  KKNNNNNNNNNNNNNNNNNNNNNNNNNNKK
    row  5  KKNNNFFFFFFFFFFFFFFFFFFFFNNNKK
    row  6  KKNNNFFFFFFFFFFFFFFFFFFFFNNNKK
    row  7  KKNNNFFFFFFFFFFFFFFFFFFFFNNNKK
    row  8  KKNNNFFFFFFFFFFFFFFFFFFFFNNNKK
    row  9  KKNNNFFFFFFFFFFFFFFFFFFFFNNNKK
    row 10  KKNNNNNNNNNNNNNNNNNNNNNNNNNNKK
    row 11  KKNNNNNNNNNNNNNNNNNNNNNNNNNNKK
    row 12  ..KNNNNNNNNNNNNNNNNNNNNNN..K..
    row 13  ...KKKKKKKKKKKKKKKKKKKKKKKK...
    row 14  ...KKKKKKKKKKKKKKKKKKKKKKKK...
)";

// The counterpart of picture() for a text with a single column: three words make a row. Extraction
// skips runs of blanks, so the padded numbers in "row  0" and "row 10" read alike.
std::vector<std::string> rows_of(const char* text) {
  std::vector<std::string> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string row, number, pixels;
    if (words >> row >> number >> pixels && row == "row") rows.push_back(pixels);
  }
  return rows;
}

// A button of the 20 x 10 design laid out at a DPI, with no caption.
class ScaledButton {
 public:
  // `scale` must stay declared before `desk`: members are initialised in the order of declaration,
  // and the desk's size is computed with the scale. At 192 dpi the button is 40 x 20, at 144 dpi
  // 30 x 15.
  explicit ScaledButton(int dpi) : scale(dpi), desk(scale(20), scale(10)) {
    desk.button.set_caption("");
    desk.button.set_shadow_on_hover(false);
    // The bounds were scaled by the test itself; this call is what scales the widths that the
    // button draws inside them, such as its frame and ring.
    desk.button.set_design_scale(scale);
    desk.pump();
  }
  ui::DesignScale scale;
  ButtonDesk desk;
};

// At 192 dpi, twice the design, every pixel of the design is a square of four: in each look.
TEST(RingButtonScaled, at_twice_the_design_dpi_each_look_is_its_picture_doubled) {
  // The ring colour 0 in the pressed case is only a filler: the pressed picture has no 'N', so it
  // is not looked up.
  const struct {
    ButtonLook look;
    Column column;
    ui::Color ring;
  } cases[] = {
      {ButtonLook::resting, Column::resting, 0xF0CAA6},
      {ButtonLook::hovered, Column::resting, 0x50C0FA},
      {ButtonLook::pressed, Column::pressed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(controls::name_of(c.look));
    ScaledButton scaled(192);
    ButtonDesk& desk = scaled.desk;
    if (c.look != ButtonLook::resting) {
      // The point (10, 5) of the design, doubled like everything else.
      desk.desktop.move_mouse(desk.on_button(20, 10));
      desk.idle();
    }
    if (c.look == ButtonLook::pressed) {
      desk.desktop.mouse_down(MouseButton::left);
      desk.pump();
    }
    ASSERT_EQ(desk.button.look(), c.look);
    // One map covers both pictures, since keys that a picture does not use do no harm. The pressed
    // tint is the same as at the design size: scaling changes widths, not colours.
    expect_look(desk, enlarged(picture(c.column), 2),
                {{'K', ui::kBlack},
                 {'N', c.ring},
                 {'F', resolved(desk, ui::kButtonFace)},
                 {'T', ui::rgb(181, 180, 174)},
                 {'P', 0xDAE1E2},
                 {'.', ButtonDesk::kBackground}});
  }
}

// The factor here is 1.5, which enlarged() cannot express, so this look has a picture of its own.
// It pins down the rounding of each width: a line of 1.5 pixels becomes 2, while the ring's 2
// become exactly 3.
TEST(RingButtonScaled, at_144_dpi_each_band_lies_where_the_scaled_design_puts_it) {
  ScaledButton scaled(144);
  expect_look(scaled.desk, rows_of(kRestingLookAt144),
              {{'K', ui::kBlack},
               {'N', 0xF0CAA6},
               {'F', resolved(scaled.desk, ui::kButtonFace)},
               {'.', ButtonDesk::kBackground}});
}

// The expected values separate rounding from cutting off: 1.6 must give 2, which truncation would
// miss, and 2.4 must give 2, which rounding up would miss. For a system colour the result is a
// plain colour, without the mark in the high byte.
TEST(RingButtonPaint, pressed_tint_is_each_low_byte_times_0_8_rounded) {
  EXPECT_EQ(controls::pressed_tint(0xDAE1E2), ui::rgb(181, 180, 174));
  EXPECT_EQ(controls::pressed_tint(ui::kButtonFace), ui::rgb(12, 0, 0));
  EXPECT_EQ(controls::pressed_tint(0xFFFFFF), ui::rgb(204, 204, 204));
  EXPECT_EQ(controls::pressed_tint(0x030201), ui::rgb(1, 2, 2));  // 0.8, 1.6, 2.4
  EXPECT_EQ(controls::pressed_tint(0), 0u);
}

// Ties go to the even neighbour: 234 at 25% is 175.5 and gives 176, 230 is 172.5 and gives 172.
// The row with 5 at 30% needs the exact product: the double nearest to 0.7 lies just below it, so
// the product is just below 3.5 and gives 3. Multiplying in double first rounds to 3.5, and the
// tie would then give 4.
TEST(RingButtonPaint, shade_byte_rounds_the_exact_product_once_with_ties_to_even) {
  struct Case {
    int byte;
    int shadow_percent;
    int shaded;
  };
  const Case cases[] = {
      {234, 25, 176}, {230, 25, 172}, {236, 25, 177}, {5, 30, 3},     {200, 30, 140}, {100, 30, 70},
      {255, 100, 0},  {255, 1, 252},  {1, 50, 0},     {3, 50, 2},     {5, 50, 2},     {255, 0, 255},
      {0, 25, 0},     {233, 25, 175}, {216, 25, 162}, {250, 25, 188},
  };
  for (const Case& c : cases) {
    // The percentage is subtracted as an integer and divided once, so the factor is the double
    // nearest to the decimal fraction. Another way of computing it could land on a neighbouring
    // double and upset the rows close to a tie.
    const double factor = (100 - c.shadow_percent) / 100.0;
    EXPECT_EQ(controls::shade_byte(c.byte, factor), c.shaded) << c.byte << " at " << c.shadow_percent << "%";
  }
}

// --- The caption ---------------------------------------------------------------------------

using Points = std::set<std::pair<int, int>>;

// The pixels of the button's face (inside the ring, `inset` pixels in from each edge) that have
// exactly the colour `color`.
Points pixels_of_color(const ButtonDesk& desk, ui::Color color, int inset = 3) {
  Points points;
  // The default inset of 3 skips the frame and the ring, so the black frame is not mistaken for a
  // black caption. On a 75 x 25 button 69 x 19 pixels remain. Tests at another DPI pass the scaled
  // inset.
  for (int y = inset; y < desk.button.height() - inset; ++y) {
    for (int x = inset; x < desk.button.width() - inset; ++x) {
      if (desk.pixel_on_button(x, y) == color) points.insert({x, y});
    }
  }
  return points;
}

// The letters come from the simulation's own font routine, so comparing with this set checks where
// the caption stands and not how its letters are shaped. Coordinates are relative to the button,
// as in pixels_of_color.
Points glyph_pixels(const std::string& text, const ui::FontSpec& font, int x, int y) {
  Points points;
  sim::for_each_glyph_pixel({x, y}, text, font, [&](int px, int py) { points.insert({px, py}); });
  return points;
}

// Where a shadow falls: diagonally below and right of each glyph pixel, unless on another one.
Points shadow_of(const Points& glyphs) {
  Points shadow;
  // For a diagonal stroke (4, 4), (5, 5) only (6, 6) falls in shadow, because (5, 5) belongs to
  // the stroke and keeps the font colour.
  for (const auto& [x, y] : glyphs) {
    if (!glyphs.contains({x + 1, y + 1})) shadow.insert({x + 1, y + 1});
  }
  return shadow;
}

// Brings a freshly pumped desk to a look through real input. Resting needs nothing; pressed passes
// through hovered first, so the button goes down with the cursor already on it.
void show(ButtonDesk& desk, ButtonLook look) {
  if (look == ButtonLook::resting) return;
  desk.desktop.move_mouse(desk.on_button(60, 20));
  desk.idle();
  if (look == ButtonLook::pressed) {
    desk.desktop.mouse_down(MouseButton::left);
    desk.pump();
  }
}

TEST(RingButtonCaption, sits_where_the_font_height_and_text_width_put_it) {
  // "Call" is 20 pixels wide in the built-in font; the dialog's buttons are 75 x 25.
  struct Case {
    int font_height;
    ButtonLook look;
    int x;
    int y;
  };
  // At height -11 the resting place is x = 75 / 2 - 20 / 2 = 27 and y = 25 / 2 - 11 / 2 - 1 = 6,
  // with integer division throughout. Height 13 gives 12 - 6 - 1 = 5; the sign does not matter.
  // Pressed adds one to both coordinates.
  const Case cases[] = {
      {-11, ButtonLook::resting, 27, 6}, {-11, ButtonLook::hovered, 27, 6}, {-11, ButtonLook::pressed, 28, 7},
      {13, ButtonLook::resting, 27, 5},  {13, ButtonLook::pressed, 28, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "font height " << c.font_height << ", look " << controls::name_of(c.look));
    ButtonDesk desk;
    const ui::FontSpec font{"MS Sans Serif", c.font_height, ui::kBlack};
    ASSERT_EQ(sim::text_extent("Call", font).width, 20);
    desk.button.set_font(font);
    desk.button.set_caption("Call");
    desk.pump();
    show(desk, c.look);
    // Equal sets mean that each glyph pixel is there and that nothing else on the face is black.
    EXPECT_EQ(pixels_of_color(desk, ui::kBlack), glyph_pixels("Call", font, c.x, c.y));
  }
}

// The dialog's buttons at a DPI: 75 x 25 and the font's height scaled; the caption's offsets (one
// design pixel up, one right and down when pressed) are scaled with them.
TEST(RingButtonCaption, at_another_dpi_its_offsets_are_scaled_with_the_button) {
  struct Case {
    int dpi;
    ButtonLook look;
    int y;  // the caption's top: height / 2 - |font height / 2| - one design pixel
  };
  // At 144 dpi the height 37.5 is laid out as 38 and one design pixel as 2, so the resting top is
  // 19 - 8 - 2 = 9. When pressed, the pixel up and the pixel down cancel out, so the last term is
  // gone. At 120 dpi the design pixel of 1.25 rounds to 1.
  const Case cases[] = {
      {144, ButtonLook::resting, 38 / 2 - 8 - 2},  {144, ButtonLook::pressed, 38 / 2 - 8},
      {192, ButtonLook::resting, 50 / 2 - 11 - 2}, {192, ButtonLook::pressed, 50 / 2 - 11},
      {120, ButtonLook::resting, 31 / 2 - 7 - 1},  {120, ButtonLook::pressed, 31 / 2 - 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, look " << controls::name_of(c.look));
    const ui::DesignScale scale(c.dpi);
    ButtonDesk desk(scale(75), scale(25));
    const ui::FontSpec font{"MS Sans Serif", scale(-11), ui::kBlack};
    desk.button.set_font(font);
    desk.button.set_caption("Call");
    desk.button.set_design_scale(scale);
    desk.pump();
    show(desk, c.look);
    const int width = sim::text_extent("Call", font).width;
    const int x = scale(75) / 2 - width / 2 + (c.look == ButtonLook::pressed ? scale(1) : 0);
    EXPECT_EQ(pixels_of_color(desk, ui::kBlack, scale(3)), glyph_pixels("Call", font, x, c.y));
  }
}

// The shadow falls one design pixel below and right of each stroke: two pixels at 144 dpi.
TEST(RingButtonShadow, at_another_dpi_falls_a_scaled_pixel_below_and_right_of_each_stroke) {
  const ui::DesignScale scale(144);
  ButtonDesk desk(scale(75), scale(25));
  const ui::FontSpec font{"MS Sans Serif", scale(-11), ui::kBlack};
  desk.button.set_font(font);
  desk.button.set_caption("Ok");
  // A fixed face colour makes the shade predictable: red 236, green 233 and blue 216 at 75% are
  // 177, 174.75 and 162, hence 177, 175 and 162 below.
  desk.button.set_face_color(0xD8E9EC);
  desk.button.set_design_scale(scale);
  desk.pump();
  show(desk, ButtonLook::hovered);
  const int x = scale(75) / 2 - sim::text_extent("Ok", font).width / 2;
  const Points glyphs = glyph_pixels("Ok", font, x, scale(25) / 2 - 8 - 2);
  Points shadow;
  // shadow_of() shifts by one pixel and would not fit here; one design pixel is two at this DPI.
  for (const auto& [gx, gy] : glyphs) {
    if (!glyphs.contains({gx + 2, gy + 2})) shadow.insert({gx + 2, gy + 2});
  }
  ASSERT_FALSE(shadow.empty());
  EXPECT_EQ(pixels_of_color(desk, ui::kBlack, scale(3)), glyphs);
  EXPECT_EQ(pixels_of_color(desk, ui::rgb(177, 175, 162), scale(3)), shadow);
}

TEST(RingButtonCaption, text_cell_background_is_the_face_colour_of_the_look) {
  ButtonDesk desk;
  desk.button.set_face_color(0x00FF00);
  desk.button.set_pressed_face_color(0x0000FF);
  desk.button.set_caption("Call");
  desk.pump();
  // 69 x 19 is the whole face inside the ring. If the text cell were filled with any other colour,
  // its pixels would be missing from this sum.
  EXPECT_EQ(pixels_of_color(desk, 0x00FF00).size() + pixels_of_color(desk, ui::kBlack).size(), 69u * 19u);
  show(desk, ButtonLook::pressed);
  EXPECT_EQ(pixels_of_color(desk, 0x0000FF).size() + pixels_of_color(desk, ui::kBlack).size(), 69u * 19u);
}

// --- The caption shadow ----------------------------------------------------------------------

struct ShadowCase {
  const char* name;
  ui::Color face;
  int shadow_percent;
  ui::Color shadow;
};

TEST(RingButtonShadow, darkens_the_face_diagonally_below_each_stroke_of_the_hovered_caption) {
  // The expected shades are written out instead of being computed with shade_byte, so an error
  // there shows up here too. In the second case 5, 200 and 100 at 70% become 3, 140 and 70.
  const ShadowCase cases[] = {
      {"the dialog's face at 25%", 0xD8E9EC, 25, ui::rgb(177, 175, 162)},
      {"a byte of 5 at 30%", ui::rgb(5, 200, 100), 30, ui::rgb(3, 140, 70)},
      {"100% is black", 0xD8E9EC, 100, ui::kBlack},
  };
  for (const ShadowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonDesk desk;
    const ui::FontSpec font{"MS Sans Serif", -11, ui::kBlack};
    desk.button.set_font(font);
    desk.button.set_caption("Ok");
    desk.button.set_face_color(c.face);
    desk.button.set_shadow_darkening_percent(c.shadow_percent);
    desk.pump();
    show(desk, ButtonLook::hovered);

    const Points glyphs = glyph_pixels("Ok", font, 75 / 2 - 11 / 2, 6);
    const Points shadow = shadow_of(glyphs);
    ASSERT_FALSE(shadow.empty());
    Points expected_black = glyphs;
    Points expected_shadow = shadow;
    // A fully black shadow cannot be told from the black caption, so its pixels are expected among
    // the black ones. The shadow search below then looks for 0x010203, which nothing here paints,
    // and must come back empty.
    if (c.shadow == ui::kBlack) {
      expected_black.insert(shadow.begin(), shadow.end());
      expected_shadow.clear();
    }
    EXPECT_EQ(pixels_of_color(desk, ui::kBlack), expected_black);
    EXPECT_EQ(pixels_of_color(desk, c.shadow == ui::kBlack ? 0x010203 : c.shadow), expected_shadow);
    // Everything else on the face keeps the face colour.
    EXPECT_EQ(pixels_of_color(desk, c.face).size(), 69u * 19u - glyphs.size() - shadow.size());
  }
}

TEST(RingButtonShadow, is_not_drawn_at_rest_pressed_or_when_switched_off) {
  struct Case {
    ButtonLook look;
    bool show_shadow;
  };
  // The face and the black caption together must fill all 69 x 19 pixels; a shadow would bring in
  // a third colour and make the sum fall short.
  for (const Case& c :
       {Case{ButtonLook::resting, true}, Case{ButtonLook::pressed, true}, Case{ButtonLook::hovered, false}}) {
    ButtonDesk desk;
    desk.button.set_caption("Ok");
    desk.button.set_face_color(0xD8E9EC);
    desk.button.set_shadow_on_hover(c.show_shadow);
    desk.pump();
    show(desk, c.look);
    const ui::Color face = c.look == ButtonLook::pressed ? desk.button.pressed_face_color() : ui::Color{0xD8E9EC};
    EXPECT_EQ(pixels_of_color(desk, face).size() + pixels_of_color(desk, ui::kBlack).size(), 69u * 19u)
        << "look " << controls::name_of(c.look);
  }
}

// The shadow pass looks for pixels equal to the font colour as stored. A system colour is stored
// as an index, while the pixels read back hold real black, so no caption pixel is recognised
// although the caption itself is painted normally.
TEST(RingButtonShadow, a_system_colour_font_never_matches_a_pixel_so_no_shadow_falls) {
  ButtonDesk desk;
  desk.button.set_font({"MS Sans Serif", -11, ui::kWindowText});  // resolves to black on this desktop
  desk.button.set_caption("Ok");
  desk.button.set_face_color(0xD8E9EC);
  desk.pump();
  show(desk, ButtonLook::hovered);
  EXPECT_EQ(pixels_of_color(desk, ui::kBlack), glyph_pixels("Ok", desk.button.font().description(), 32, 6));
  EXPECT_EQ(pixels_of_color(desk, 0xD8E9EC).size() + pixels_of_color(desk, ui::kBlack).size(), 69u * 19u);
}

// A surface that notes every access, for seeing what the button reads and where it writes.
class CountingSurface final : public ui::Surface {
 public:
  CountingSurface(int width, int height, ui::Color fill)
      : size_{width, height}, pixels_(static_cast<std::size_t>(width * height), fill) {}

  ui::Size size() const override { return size_; }
  // The rectangle is noted as it was requested, before put() drops what lies off the surface, so a
  // test also sees writes that had no visible effect.
  void fill_rect(const ui::Rect& r, ui::Color rgb) override {
    touched.push_back(r);
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) put({x, y}, rgb);
    }
  }
  ui::Color get_pixel(ui::Point p) override {
    reads.push_back(p);
    return at(p);
  }
  void set_pixel(ui::Point p, ui::Color rgb) override {
    touched.push_back({p.x, p.y, p.x + 1, p.y + 1});
    put(p, rgb);
  }
  // Both the cell's background and the glyphs are cut to `clip` and go through the recording
  // methods, so text shows up in `touched` like any other write.
  void draw_text(ui::Point at_point, std::string_view text, const ui::FontSpec& font, ui::Color background,
                 const ui::Rect& clip) override {
    const ui::Size extent = sim::text_extent(text, font);
    fill_rect(ui::Rect{at_point.x, at_point.y, at_point.x + extent.width, at_point.y + extent.height}.intersect(clip),
              background);
    sim::for_each_glyph_pixel(at_point, text, font, [&](int x, int y) {
      if (clip.contains({x, y})) set_pixel({x, y}, font.color);
    });
  }
  ui::Size text_extent(std::string_view text, const ui::FontSpec& font) override {
    return sim::text_extent(text, font);
  }
  void draw_bitmap(ui::Point, const ui::BitmapStorage&) override {}

  // Reads without noting the access, so a test can inspect the result without adding to `reads`. A
  // point off the surface gives 0xFFFFFFFF, which no plain 24-bit colour equals.
  ui::Color at(ui::Point p) const {
    if (p.x < 0 || p.y < 0 || p.x >= size_.width || p.y >= size_.height) return 0xFFFFFFFF;
    return pixels_[static_cast<std::size_t>(p.y * size_.width + p.x)];
  }

  std::vector<ui::Point> reads;
  std::vector<ui::Rect> touched;  // every write, a pixel as a 1 x 1 rectangle

 private:
  void put(ui::Point p, ui::Color rgb) {
    if (p.x < 0 || p.y < 0 || p.x >= size_.width || p.y >= size_.height) return;
    pixels_[static_cast<std::size_t>(p.y * size_.width + p.x)] = rgb;
  }
  ui::Size size_;
  std::vector<ui::Color> pixels_;
};

// A colour that the button does not use, so any pixel changed outside its rectangle stands out.
constexpr ui::Color kSurroundings = 0x0A0B0C;
constexpr ui::Rect kButtonOnSurface{10, 10, 30, 20};

// Paints a 20 x 10 button in `look` onto a 40 x 30 counting surface at (10, 10).
void paint_on_counting_surface(RingButton& button, ButtonLook look, CountingSurface& surface) {
  // The look is set in a copy of the button's appearance, so neither mouse input nor a form is
  // involved. The canvas gets the button's corner as its origin and the button's rectangle as its
  // clip, and it stays attached after the return.
  button.set_bounds(0, 0, 20, 10);
  controls::RingButtonAppearance appearance = button.appearance();
  appearance.look = look;
  button.canvas().attach(&surface, {kButtonOnSurface.left, kButtonOnSurface.top}, kButtonOnSurface);
  controls::paint_ring_button(button.canvas(), {button.width(), button.height()}, appearance);
}

TEST(RingButtonShadow, no_pixel_is_read_unless_hovered_with_the_shadow_on) {
  struct Case {
    ButtonLook look;
    bool show_shadow;
    bool reads;
  };
  // The shadow pass finds the caption by reading pixels back, so the presence of reads shows
  // whether that pass ran at all.
  const Case cases[] = {{ButtonLook::resting, true, false},
                        {ButtonLook::pressed, true, false},
                        {ButtonLook::hovered, false, false},
                        {ButtonLook::hovered, true, true}};
  for (const Case& c : cases) {
    sim::Desktop desktop;
    ui::Application application(desktop);
    RingButton button(application, nullptr);
    button.set_caption("Ok");
    button.set_shadow_on_hover(c.show_shadow);
    CountingSurface surface(40, 30, kSurroundings);
    paint_on_counting_surface(button, c.look, surface);
    EXPECT_EQ(!surface.reads.empty(), c.reads)
        << controls::name_of(c.look) << (c.show_shadow ? " with" : " without") << " shadow";
  }
}

TEST(RingButtonShadow, caption_wider_than_the_button_reads_outside_as_FFFFFFFF_and_writes_nothing_there) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  RingButton button(application, nullptr);
  // A cell of 4 rows over rows 2..5; the scan box spans x -8..28 and rows 3..7.
  button.set_font({"MS Sans Serif", 4, ui::kBlack});
  button.set_caption("WWWWWW");
  ASSERT_EQ(sim::text_extent("WWWWWW", button.font().description()).width, 36);
  CountingSurface surface(40, 30, kSurroundings);
  paint_on_counting_surface(button, ButtonLook::hovered, surface);

  // Client point (20, 6) is the surface point (30, 16), one pixel right of the button. The surface
  // does have a colour there, yet the canvas answers 0xFFFFFFFF, because reads stop at the clip
  // and not at the edge of the surface.
  EXPECT_EQ(button.canvas().pixel(20, 6), 0xFFFFFFFFu);
  EXPECT_EQ(button.canvas().pixel(-1, 6), 0xFFFFFFFFu);
  EXPECT_EQ(surface.at({30, 16}), kSurroundings);
  ASSERT_FALSE(surface.reads.empty());
  for (ui::Point p : surface.reads) {
    EXPECT_TRUE(kButtonOnSurface.contains(p)) << "read (" << p.x << ", " << p.y << ")";
  }
  // A rectangle that equals its own intersection with the button lies wholly inside it, so this
  // holds for the request itself and not just for the pixels that changed.
  for (const ui::Rect& r : surface.touched) {
    EXPECT_EQ(r.intersect(kButtonOnSurface), r)
        << "wrote " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
  }
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (!kButtonOnSurface.contains({x, y})) {
        EXPECT_EQ(surface.at({x, y}), kSurroundings) << x << ", " << y;
      }
    }
  }
  // The black frame pixel (0, 6) counts as a caption pixel and darkens the ring pixel (1, 7):
  // Entercolor R 250 G 192 B 80 at 75%.
  EXPECT_EQ(surface.at({11, 17}), ui::rgb(188, 144, 60));
  button.canvas().detach();
}

}  // namespace
}  // namespace controls_test
