// The fixture of every e2e test that starts the saver: each test finds the desktop as the previous
// one left it and leaves it so, with no saver left running, the display in its stored mode and
// the pointer in the top-left corner.
#pragma once

#include "desktop.h"

#include <gtest/gtest.h>

namespace zavirok::e2e {

// Ends every process of Zavirok.scr that still runs; returns how many there were.
int end_leftover_savers();

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  DisplayMode mode_at_start_;
};

// A desktop test that starts and ends with none of the configuration dialog's settings stored.
class DialogSettingsTest : public DesktopTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace zavirok::e2e
