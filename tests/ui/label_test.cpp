// The label sizes itself to its text in its parent's font and draws it on the parent.
#include "ui/label.h"

#include <gtest/gtest.h>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/sim/desktop.h"
#include "ui/sim/font.h"

namespace {

// Left, top, width and height are checked after each caption, so a resize that moved the label
// would fail too.
TEST(Label, grows_and_shrinks_with_its_text_in_the_parents_font) {
  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form = application.create_form<ui::Form>();
  form.font().assign({"MS Sans Serif", -20, ui::kWindowText});
  ui::Label label{application, &form};
  label.set_parent(&form);
  label.set_bounds(8, 32, 32, 13);
  // The captions run short, longer, shorter, empty, so the one label has to grow and then shrink
  // again.
  for (const char* text : {"Zavirok", "Speed - 100", "Speed - 1", ""}) {
    SCOPED_TRACE(text);
    label.set_caption(text);
    const ui::Size extent = sim::text_extent(text, form.font().description());
    EXPECT_EQ(label.width(), extent.width);
    EXPECT_EQ(label.height(), extent.height);
    EXPECT_EQ(label.left(), 8);
    EXPECT_EQ(label.top(), 32);
  }
  // The last caption was empty, so the width is already 0; with auto size off, the longer text
  // must leave it at 0.
  label.set_auto_size(false);
  label.set_caption("a much longer text than before");
  EXPECT_EQ(label.width(), 0);
}

TEST(Label, draws_its_text_on_the_forms_colour) {
  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form = application.create_form<ui::Form>();
  form.set_client_size(100, 40);
  form.set_color(0x00D8E9EC);
  ui::Label label{application, &form};
  label.set_parent(&form);
  // The zero size leaves the extent to the caption set next; if the label did not grow, no pixel
  // could count as inside.
  label.set_bounds(4, 4, 0, 0);
  label.set_caption("Speed - 46");
  form.show();
  application.process_messages();
  const sim::Window& window = *desktop.window(form.handle());
  int ink = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 100; ++x) {
      const ui::Color pixel = window.pixel({x, y});
      const bool inside = label.bounds().contains({x, y});
      if (pixel == 0x00D8E9EC) continue;
      EXPECT_TRUE(inside) << "ink outside the label at " << x << ", " << y;
      EXPECT_EQ(pixel, 0u) << "the text is drawn in the window text colour";
      ++ink;
    }
  }
  // The loop checks just the pixels that differ from the form's colour, so without this count a
  // label that draws nothing would pass.
  EXPECT_GT(ink, 20);
}

}  // namespace
