// The form's hold on the controls placed on it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/graphic_control.h"
#include "ui/sim/desktop.h"

namespace {

TEST(Form, a_form_destroyed_before_its_controls_leaves_each_of_them_without_a_parent) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  std::optional<ui::GraphicControl> first, second, third;
  first.emplace(application, nullptr);
  second.emplace(application, nullptr);
  third.emplace(application, nullptr);
  {
    ui::Form form(application);
    for (auto* control : {&*first, &*second, &*third}) control->set_parent(&form);
    ASSERT_EQ(form.controls().size(), 3u);
  }
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(second->parent(), nullptr);
  EXPECT_EQ(third->parent(), nullptr);
}

}  // namespace
