// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/program_exit.h"
#include "console/regions.h"

namespace layerwind {
namespace {

// The console functions draw on one shared screen, so it is reset before each test; otherwise the
// window, colours and cursor of one test would carry over into the next.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_console(); }

  static std::string row(int r) { return screen().row_text(r); }
  // Columns count from 1 and both ends are included: columns 10 to 14 are the 5 characters from
  // index 9.
  static std::string columns(int r, int first, int last) {
    return row(r).substr(first - 1, last - first + 1);
  }
  // Takes the column first, as GOTOXY does, while columns() above takes the row first.
  static const Cell& cell(int column, int r) { return screen().cell_at(column, r); }
};

// The drawing starts from a reset screen. The expected row, column and cursor are positions on the
// whole screen, even where the drawing itself uses positions relative to a window: GOTOXY(2, 3) in
// a window at (10, 5) is screen position (11, 7).
struct OutputCase {
  const char* what;
  std::function<void()> draw;
  int row;
  int first_column;
  std::string text;  // expected at row, from first_column on
  Position cursor;
};

std::ostream& operator<<(std::ostream& out, const OutputCase& c) { return out << c.what; }

class OutputRuleTest : public ConsoleTest, public ::testing::WithParamInterface<OutputCase> {};

// clang-format off
const OutputCase kOutputCases[] = {
    {"text goes at the cursor and the cursor follows it",
     [] { write_text("abc"); }, 1, 1, "abc ", {4, 1}},
    {"positions are relative to the window",
     [] { WINDOW(10, 5, 20, 8); GOTOXY(2, 3); write_text("x"); }, 7, 11, "x", {12, 7}},
    {"text wraps at the window's last column",
     [] { WINDOW(10, 5, 14, 6); write_text("abcdefg"); }, 6, 10, "fg", {12, 6}},
    {"writing the last column wraps at once",
     [] { WINDOW(10, 5, 14, 6); write_text("abcde"); }, 5, 10, "abcde", {10, 6}},
    {"a line end goes to column 1 of the next row",
     [] { WINDOW(10, 5, 14, 7); write_text("ab"); write_line_end(); write_text("c"); }, 6, 10,
     "c", {11, 6}},
    {"scrolling moves the window's rows up and blanks the last",
     [] { WINDOW(10, 5, 14, 6); write_text("one"); write_line_end(); write_text("two");
          // This line end comes on the window's last row, 6, so "two" moves up to row 5, "one" is
          // lost, and the cursor stays on row 6 at column 10.
          write_line_end(); }, 5, 10, "two  ", {10, 6}},
    {"scrolling leaves cells outside the window alone",
     [] { write_text("outside"); WINDOW(3, 1, 4, 2); write_line_end(); write_line_end(); }, 1,
     1, "ou  ide", {3, 2}},
    {"a 79-character text in a one-row window keeps its row",
     [] { WINDOW(1, 25, 80, 25); write_text(std::string(79, 'x')); }, 25, 1,
     std::string(79, 'x') + " ", {80, 25}},
    {"an 80-character text in a one-row window scrolls it blank",
     [] { WINDOW(1, 25, 80, 25); write_text(std::string(80, 'x')); }, 25, 1,
     std::string(80, ' '), {1, 25}},
    {"a line end in a one-row window blanks it",
     [] { WINDOW(1, 25, 80, 25); write_text("typed 12"); write_line_end(); }, 25, 1,
     std::string(80, ' '), {1, 25}},
    {"an 80-character row above the last wraps without scrolling",
     [] { WINDOW(1, 8, 80, 22); GOTOXY(1, 14); write_text(std::string(80, 'y')); }, 21, 1,
     std::string(80, 'y'), {1, 22}},
    {"backspace moves left and changes no cell",
     [] { write_text("ab"); write_backspace(); }, 1, 1, "ab", {2, 1}},
    {"backspace in the window's first column stays",
     [] { WINDOW(5, 3, 9, 3); write_backspace(); write_text("z"); }, 3, 5, "z", {6, 3}},
    {"an empty rectangle is ignored",
     [] { WINDOW(10, 5, 20, 8); WINDOW(30, 5, 20, 8); write_text("k"); }, 5, 10, "k",
     {11, 5}},
    {"a rectangle beyond the screen is ignored",
     [] { WINDOW(10, 5, 20, 8); WINDOW(1, 1, 81, 25); write_text("k"); }, 5, 10, "k", {11, 5}},
    {"a position outside the window is ignored",
     [] { WINDOW(10, 5, 20, 8); GOTOXY(3, 2); GOTOXY(12, 1); GOTOXY(1, 5); write_text("m"); },
     6, 12, "m", {13, 6}},
    {"clearing clears only the window",
     [] { write_text("keep this"); WINDOW(3, 1, 4, 1); CLRSCR(); }, 1, 1, "ke   this",
     {3, 1}},
};
// clang-format on

TEST_P(OutputRuleTest, PutsTextAndCursorWhereTheRulesSay) {
  const OutputCase& c = GetParam();
  c.draw();
  // As many columns are read as the expected text has, so blanks at its end are checked as well:
  // "abc " from column 1 covers columns 1 to 4.
  EXPECT_EQ(columns(c.row, c.first_column, c.first_column + static_cast<int>(c.text.size()) - 1),
            c.text);
  EXPECT_EQ(screen().cursor(), c.cursor);
}

INSTANTIATE_TEST_SUITE_P(Rules, OutputRuleTest, ::testing::ValuesIn(kOutputCases));

// A cell keeps the colours that were in force when it was written; an invalid colour leaves the
// current one in force.
TEST_F(ConsoleTest, ColoursApplyToLaterOutputOnly) {
  TEXTCOLOR(YELLOW);
  TEXTBACKGROUND(RED);
  write_text("a");
  TEXTCOLOR(LIGHTGREEN);
  TEXTBACKGROUND(BLUE);
  write_text("b");
  EXPECT_EQ(cell(1, 1), (Cell{'a', YELLOW, RED}));
  EXPECT_EQ(cell(2, 1), (Cell{'b', LIGHTGREEN, BLUE}));
  TEXTCOLOR(16);      // not a colour: ignored
  TEXTBACKGROUND(8);  // backgrounds stop at 7
  write_text("c");
  EXPECT_EQ(cell(3, 1), (Cell{'c', LIGHTGREEN, BLUE}));
}

TEST_F(ConsoleTest, ScrolledInRowTakesTheCurrentColours) {
  WINDOW(1, 10, 80, 11);
  TEXTBACKGROUND(BLUE);
  // The first line end only moves from row 10 to row 11, the window's last; the second one scrolls
  // and so brings in a new row.
  write_line_end();
  write_line_end();
  EXPECT_EQ(cell(40, 11).background, BLUE);
  EXPECT_EQ(cell(40, 10).background, BLACK);  // moved up from row 11 as it was
}

// The regions span the full width, so top and bottom are enough to describe them. The flag clears
// tells whether selecting the region blanks it or leaves its text in place.
struct RegionCase {
  const char* name;
  void (*select)();
  int top, bottom;
  unsigned char foreground, background;
  bool clears;
};

std::ostream& operator<<(std::ostream& out, const RegionCase& c) { return out << c.name; }

// clang-format off
const RegionCase kRegions[] = {
    {"W6", W6, 1, 1, YELLOW, RED, true},
    {"W2", W2, 2, 4, LIGHTCYAN, BLUE, true},
    {"W5", W5, 5, 24, LIGHTCYAN, BLACK, true},
    {"W1", W1, 1, 24, LIGHTCYAN, BLACK, true},
    {"W3", W3, 1, 7, LIGHTGREEN, BLUE, false},
    {"W4", W4, 8, 22, CYAN, BLACK, false},
    {"W23", W23, 23, 23, LIGHTGRAY, BLUE, true},
    {"W24", W24, 24, 24, LIGHTGRAY, BLUE, true},
    {"W25", W25, 25, 25, YELLOW, RED, true},
};
// clang-format on

class RegionTest : public ConsoleTest, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(RegionTest, SelectsItsRectangleAndColours) {
  const RegionCase& r = GetParam();
  // Paint the whole screen so that clearing, or not, shows.
  WINDOW(1, 1, 80, 25);
  // No region in the table uses magenta or white, so a cell that kept these colours can't pass for
  // a cleared one.
  TEXTBACKGROUND(MAGENTA);
  TEXTCOLOR(WHITE);
  // One character short of the full 2000: writing the last cell would wrap at once and scroll the
  // screen. That leaves the cell at column 80 of row 25 unpainted.
  for (int i = 0; i < 80 * 25 - 1; ++i) write_text("#");

  r.select();
  // The cursor goes to the region's first cell whether or not the region is cleared.
  EXPECT_EQ(screen().cursor(), (Position{1, r.top}));
  for (int row = 1; row <= kScreenRows; ++row) {
    const bool inside = row >= r.top && row <= r.bottom;
    // Both edges and the middle are sampled; a region that is too narrow would show at column 1 or
    // 80.
    for (int column : {1, 40, 80}) {
      const Cell& c = cell(column, row);
      if (inside && r.clears) {
        EXPECT_EQ(c, (Cell{' ', r.foreground, r.background})) << column << "," << row;
      } else if (!(row == 25 && column == 80)) {
        // Rows outside the region, and those of a region that does not clear, must keep their
        // paint. The bottom right cell is left out because it was never painted.
        EXPECT_EQ(c.character, '#') << column << "," << row;
      }
    }
  }
  // For a region that does not clear, this write is the only check that its colours were selected.
  write_text("v");
  EXPECT_EQ(cell(1, r.top), (Cell{'v', r.foreground, r.background}));
}

INSTANTIATE_TEST_SUITE_P(Regions, RegionTest, ::testing::ValuesIn(kRegions));

// TC14 and TC11 change the text colour alone: the background stays black and the cursor goes on
// along row 5, where W5 put it.
TEST_F(ConsoleTest, TextColourSwitchesKeepTheRegion) {
  W5();
  write_text("a");
  TC14();
  write_text("b");
  TC11();
  write_text("c");
  EXPECT_EQ(cell(1, 5), (Cell{'a', LIGHTCYAN, BLACK}));
  EXPECT_EQ(cell(2, 5), (Cell{'b', YELLOW, BLACK}));
  EXPECT_EQ(cell(3, 5), (Cell{'c', LIGHTCYAN, BLACK}));
  EXPECT_EQ(screen().cursor(), (Position{4, 5}));
}

TEST_F(ConsoleTest, QuitProgramLeavesABlankScreenAndStatusZero) {
  W6();
  write_text(" title");
  W25();
  write_text(" prompt");
  // QUITPROGRAM ends the program by throwing ProgramExit. Catching it here lets the test look at
  // the screen that is left behind.
  try {
    QUITPROGRAM();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // W25 left yellow on red in force, so light grey on black shows that the colours were put
      // back along with the text being cleared. The assertion stops at the first wrong cell
      // instead of reporting up to 2000.
      ASSERT_EQ(cell(column, row), (Cell{' ', LIGHTGRAY, BLACK})) << column << "," << row;
    }
  }
  EXPECT_EQ(screen().cursor(), (Position{1, 1}));
}

}  // namespace
}  // namespace layerwind
