// SPDX-License-Identifier: MIT
#include "terminal/cell_style.h"

#include <gtest/gtest.h>

namespace layerwind {
namespace {

// Runs tables of inputs through the conversions from PC screen cells to what a terminal is sent:
// colour number, style and character. In the colour table the red and blue bits trade places while
// green and bright stay, so BLUE, 1, becomes 4 and LIGHTRED, 12, becomes 9. The checks use EXPECT,
// so a failing row doesn't hide the rows after it.
TEST(TerminalColour, SwapsRedAndBlueAndKeepsBright) {
  // Terminal numbering: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
  // 7 white, and the same again bright from 8.
  const struct {
    PcColour pc;
    int terminal;
  } cases[] = {
      {BLACK, 0},    {BLUE, 4},          {GREEN, 2},       {CYAN, 6},
      {RED, 1},      {MAGENTA, 5},       {BROWN, 3},       {LIGHTGRAY, 7},
      {DARKGRAY, 8}, {LIGHTBLUE, 12},    {LIGHTGREEN, 10}, {LIGHTCYAN, 14},
      {LIGHTRED, 9}, {LIGHTMAGENTA, 13}, {YELLOW, 11},     {WHITE, 15},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(terminal_colour(test.pc), test.terminal) << "PC colour " << int(test.pc);
  }
}

// With 16 colours or more, both numbers go out as they are. With 8, a bright foreground loses its
// bright bit and turns bold: YELLOW, 11, becomes 3 and bold. With 0, both are -1 and a background
// other than black shows as reverse.
TEST(CellStyle, FollowsWhatTheTerminalCanShow) {
  const struct {
    const char* name;
    Cell cell;
    int colours;
    CellStyle style;
  } cases[] = {
      {"16 colours: bright foreground direct", {'A', YELLOW, RED}, 16, {11, 1, false, false}},
      {"256 colours as 16", {'A', LIGHTGREEN, BLUE}, 256, {10, 4, false, false}},
      {"16 colours: dark foreground", {'A', CYAN, BLACK}, 16, {6, 0, false, false}},
      {"8 colours: bright foreground in bold", {'A', YELLOW, RED}, 8, {3, 1, true, false}},
      {"8 colours: dark grey is bold black", {'A', DARKGRAY, BLACK}, 8, {0, 0, true, false}},
      {"8 colours: dark foreground plain", {'A', LIGHTGRAY, BLUE}, 8, {7, 4, false, false}},
      {"monochrome: black background plain", {'A', CYAN, BLACK}, 0, {-1, -1, false, false}},
      {"monochrome: other background reversed", {'A', LIGHTGRAY, BLUE}, 0, {-1, -1, false, true}},
      {"monochrome: bright foreground bold", {'A', YELLOW, RED}, 0, {-1, -1, true, true}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(cell_style(test.cell, test.colours), test.style) << test.name;
  }
}

TEST(ShownCharacter, NeverSendsAControlByte) {
  const struct {
    // Held as an int so that a failure prints the number, not the raw byte.
    int code;
    char shown;
  } cases[] = {
      {'A', 'A'}, {' ', ' '}, {'~', '~'}, {'[', '['}, {0, ' '},   {7, '?'},   {10, '?'},
      {13, '?'},  {27, '?'},  {127, '?'}, {128, '?'}, {155, '?'}, {255, '?'},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(shown_character(static_cast<unsigned char>(test.code)), test.shown)
        << "code " << test.code;
  }
}

}  // namespace
}  // namespace layerwind
