// SPDX-License-Identifier: MIT
#include "screens/value_fields.h"

#include <gtest/gtest.h>

#include "console/console.h"

namespace layerwind {
namespace {

// Checks that a number is right-aligned in its width at the window's cursor: column 11+3-1 = 13,
// row 9+2-1 = 10.
TEST(WriteNumberTest, WritesTheFieldAtTheCursorWithoutALineEnd) {
  reset_console();
  WINDOW(11, 9, 30, 12);
  GOTOXY(3, 2);
  write_number(-2.25, 8, 1);
  EXPECT_EQ(screen().row_text(10).substr(12, 8), "    -2.3");
  EXPECT_EQ(screen().cursor(), (Position{21, 10}));
}

}  // namespace
}  // namespace layerwind
