// The mark of the last drawing on a bitmap: it vouches that nothing has written since.
#include <gtest/gtest.h>

#include <functional>

#include "ui/bitmap.h"

namespace {

// One thing done to a marked bitmap, and whether the mark must still be there afterwards.
struct Change {
  const char* what;
  std::function<void(ui::Bitmap&)> make;
  bool keeps_the_mark;
};

TEST(BitmapMark, reads_keep_the_mark_and_a_row_fetched_for_writing_or_a_new_size_or_format_removes_it) {
  // In the first row the cast to const picks the overload of scan_line that reads; the plain one
  // hands out a row for writing.
  const Change changes[] = {
      {"a row read", [](ui::Bitmap& bitmap) { static_cast<const ui::Bitmap&>(bitmap).scan_line(3); }, true},
      {"the size read", [](ui::Bitmap& bitmap) { (void)(bitmap.width() + bitmap.height()); }, true},
      {"a row fetched for writing", [](ui::Bitmap& bitmap) { bitmap.scan_line(3)[0] = 1; }, false},
      {"the same width set again", [](ui::Bitmap& bitmap) { bitmap.set_width(bitmap.width()); }, false},
      {"another height", [](ui::Bitmap& bitmap) { bitmap.set_height(5); }, false},
      {"the pixel format set", [](ui::Bitmap& bitmap) { bitmap.set_pixel_format(ui::PixelFormat::bgr24); }, false},
  };
  // The two drawers hold the same value on purpose: a drawer is known by its address, so equal
  // contents must not be taken for the same one.
  const int drawer = 0;
  const int someone_else = 0;
  for (const Change& change : changes) {
    ui::Bitmap bitmap;
    // Format and size are set before the mark is made, because each of these setters removes it,
    // even when the value stays the same.
    bitmap.set_pixel_format(ui::PixelFormat::bgr24);
    bitmap.set_width(8);
    bitmap.set_height(4);
    EXPECT_FALSE(bitmap.drawn_last_by(&drawer)) << "a new bitmap";
    bitmap.mark_drawn_by(&drawer);
    EXPECT_TRUE(bitmap.drawn_last_by(&drawer));
    EXPECT_FALSE(bitmap.drawn_last_by(&someone_else));
    EXPECT_FALSE(bitmap.drawn_last_by(nullptr));
    change.make(bitmap);
    EXPECT_EQ(bitmap.drawn_last_by(&drawer), change.keeps_the_mark) << change.what;
  }
}

}  // namespace
