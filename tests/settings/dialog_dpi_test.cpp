// The configuration dialog at the DPI of its monitor: its design scaled by dpi / 96, at start-up
// and after the DPI changes under it; the place it is stored at stays in screen pixels.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "saver/main_form.h"
#include "support/config_run.h"
#include "ui/application.h"
#include "ui/sim/desktop.h"
#include "ui/sim/font.h"
#include "ui/sim/sim_registry.h"

namespace {

// The dialog's layout as the system and the program see it.
struct Layout {
  ui::Size client;
  ui::Rect speed_bar;
  ui::Point speed_label;  // its top-left; it sizes itself to its text in the font
  ui::Rect style_list;
  ui::Rect close_button;
  ui::Rect ok_button;
  int font_height;
};

// The design at 96 dpi and the same scaled: each place and size times dpi / 96, to the nearest
// pixel, halves away from zero.
const struct LayoutCase {
  int dpi;
  Layout layout;
} kLayouts[] = {
    {96, {{171, 120}, {8, 8, 161, 24}, {8, 32}, {8, 56, 161, 77}, {8, 88, 83, 113}, {88, 88, 163, 113}, -11}},
    {120, {{214, 150}, {10, 10, 201, 30}, {10, 40}, {10, 70, 201, 96}, {10, 110, 104, 141}, {110, 110, 204, 141}, -14}},
    {144,
     {{257, 180}, {12, 12, 242, 36}, {12, 48}, {12, 84, 242, 116}, {12, 132, 125, 170}, {132, 132, 245, 170}, -17}},
    {192,
     {{342, 240}, {16, 16, 322, 48}, {16, 64}, {16, 112, 322, 154}, {16, 176, 166, 226}, {176, 176, 326, 226}, -22}},
};

const Layout& layout_at(int dpi) {
  for (const LayoutCase& c : kLayouts) {
    if (c.dpi == dpi) return c.layout;
  }
  throw std::logic_error("no layout at " + std::to_string(dpi) + " dpi");
}

// The program in config mode, with its layout checked against the expected one.
class Dialog : public testing_support::ConfigRun {
 public:
  // Every size and place of the layout, as the simulated desktop holds them.
  void expect_layout(const Layout& expected) {
    const settings::SettingsDialog& dialog = form->dialog();
    const ui::FontSpec font{"MS Sans Serif", expected.font_height, ui::kWindowText};
    EXPECT_EQ(window().client, expected.client);
    EXPECT_EQ(desktop.controls().child(dialog.speed_bar().handle()).bounds, expected.speed_bar);
    EXPECT_EQ(desktop.controls().child(dialog.speed_bar().handle()).font, font);
    EXPECT_EQ(desktop.controls().child(dialog.style_list().handle()).bounds, expected.style_list);
    EXPECT_EQ(desktop.controls().child(dialog.style_list().handle()).font, font);
    const ui::Size label = sim::text_extent(dialog.speed_label().caption(), font);
    EXPECT_EQ(dialog.speed_label().bounds(),
              (ui::Rect{expected.speed_label.x, expected.speed_label.y, expected.speed_label.x + label.width,
                        expected.speed_label.y + label.height}));
    EXPECT_EQ(dialog.speed_label().font().description(), font);
    for (const auto* button : {&dialog.close_button(), &dialog.ok_button()}) {
      SCOPED_TRACE(button->caption());
      EXPECT_EQ(button->bounds(), button == &dialog.ok_button() ? expected.ok_button : expected.close_button);
      EXPECT_EQ(button->font().description(), (ui::FontSpec{"MS Sans Serif", expected.font_height, ui::kBlack}));
    }
  }
};

TEST(DialogDpi, opens_laid_out_at_the_dpi_of_its_monitor) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
    Dialog dialog;
    dialog.desktop.set_monitor_dpi(0, c.dpi);
    dialog.start();
    dialog.desktop.at(100, [&] {
      dialog.expect_layout(c.layout);
      EXPECT_EQ(dialog.form->dialog().ok_button().design_scale(), ui::DesignScale(c.dpi));
      EXPECT_EQ(dialog.form->dialog().close_button().design_scale(), ui::DesignScale(c.dpi));
      // The stored place, 300, 300 after a first start, is in screen pixels at every DPI.
      EXPECT_EQ(dialog.window().frame.left, 300);
      EXPECT_EQ(dialog.window().frame.top, 300);
      dialog.desktop.close_window(dialog.form->handle());
    });
    dialog.loop();
    EXPECT_EQ(dialog.finish(), 0);
  }
}

// The user changes the monitor's scaling while the dialog is open: it takes the frame the system
// suggests and is laid out again, from any DPI to any other, and back to the design's own.
TEST(DialogDpi, a_change_of_its_monitors_dpi_lays_it_out_again_at_the_new_dpi) {
  const struct {
    int from;
    int to;
  } cases[] = {{96, 144}, {144, 96}, {120, 192}, {192, 120}, {96, 192}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " dpi");
    Dialog dialog;
    dialog.desktop.set_monitor_dpi(0, c.from);
    dialog.start();
    dialog.desktop.at(100, [&] { dialog.desktop.change_monitor_dpi(0, c.to); });
    dialog.desktop.at(200, [&] {
      dialog.expect_layout(layout_at(c.to));
      EXPECT_EQ(dialog.form->dialog().ok_button().design_scale(), ui::DesignScale(c.to));
      EXPECT_EQ(dialog.window().frame.left, 300);
      EXPECT_EQ(dialog.window().frame.top, 300);
      dialog.desktop.close_window(dialog.form->handle());
    });
    dialog.loop();
    EXPECT_EQ(dialog.finish(), 0);
  }
}

// Dragged onto a monitor of another DPI, the dialog stands where the system suggests and is laid
// out there; it stores that place, in screen pixels, when it closes.
TEST(DialogDpi, dragged_onto_a_monitor_of_another_dpi_it_is_laid_out_there_and_stores_that_place) {
  Dialog dialog;
  dialog.desktop.set_monitors({{{0, 0, 1024, 768}, true}, {{1024, 0, 1824, 600}, false}});
  dialog.desktop.set_monitor_dpi(1, 144);
  dialog.start();
  dialog.desktop.at(100, [&] {
    dialog.expect_layout(layout_at(96));
    dialog.desktop.drag_window(dialog.form->handle(), {1200, 200});
  });
  dialog.desktop.at(200, [&] {
    dialog.expect_layout(layout_at(144));
    EXPECT_EQ(dialog.window().frame.left, 1200);
    EXPECT_EQ(dialog.window().frame.top, 200);
    EXPECT_EQ(dialog.form->left(), 1200);
    dialog.desktop.drag_window(dialog.form->handle(), {600, 250});
  });
  dialog.desktop.at(300, [&] {
    dialog.expect_layout(layout_at(96));
    EXPECT_EQ(dialog.window().frame.left, 600);
    EXPECT_EQ(dialog.window().frame.top, 250);
    dialog.desktop.close_window(dialog.form->handle());
  });
  dialog.loop();
  EXPECT_EQ(dialog.finish(), 0);
  const auto stored = [&](const char* name) {
    return dialog.desktop.sim_registry().value("HKEY_CURRENT_USER\\Zavirok", name);
  };
  EXPECT_EQ(stored("Zavirok_x"), (sim::StoredValue{ui::kRegSz, sim::sz_bytes("600")}));
  EXPECT_EQ(stored("Zavirok_y"), (sim::StoredValue{ui::kRegSz, sim::sz_bytes("250")}));
}

}  // namespace
