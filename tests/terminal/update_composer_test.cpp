// SPDX-License-Identifier: MIT
#include "terminal/update_composer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace layerwind {
namespace {

// Terminal strings that read as what they do: "<5;45>" moves to row 5, column 45.
class ReadableStrings {
 public:
  // Fills in all 16 foregrounds and 8 backgrounds whatever colours says. At 8 colours a bright
  // foreground used directly would therefore show up as <fg11> in the compared bytes, where
  // <bold><fg3> is expected.
  explicit ReadableStrings(int colours) {
    strings_.colours = colours;
    strings_.reset = "<sgr0>";
    strings_.bold = "<bold>";
    strings_.reverse = "<rev>";
    for (int i = 0; i < 16; ++i) strings_.foregrounds[i] = "<fg" + std::to_string(i) + ">";
    for (int i = 0; i < 8; ++i) strings_.backgrounds[i] = "<bg" + std::to_string(i) + ">";
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        // Every address is built here once, because the callback below hands out references and
        // needs strings that already exist and stay put.
        address(Position{column, row}) =
            "<" + std::to_string(row) + ";" + std::to_string(column) + ">";
      }
    }
    // The callback captures this and returns a reference into addresses_, so the object must
    // outlive each use of strings().
    strings_.cursor_address = [this](Position at) -> const std::string& { return address(at); };
  }
  // A copy's cursor_address would still point at the addresses of the object it was copied from.
  // Deleting the copies also keeps the class from being moved.
  ReadableStrings(const ReadableStrings&) = delete;
  ReadableStrings& operator=(const ReadableStrings&) = delete;

  const TerminfoStrings& strings() const { return strings_; }

 private:
  std::string& address(Position at) {
    // Positions count from 1 and the array runs row by row: with 80 columns, column 10 of row 2 is
    // (2 - 1) * 80 + 10 - 1 = 89. The index is not checked, so the position must lie on the
    // screen.
    return addresses_[static_cast<size_t>((at.row - 1) * kScreenColumns + at.column - 1)];
  }

  TerminfoStrings strings_;
  std::array<std::string, kScreenColumns * kScreenRows> addresses_;
};

// Position gives the column first, so {10, 2} here appears as "<2;10>" in the expected bytes,
// where the row leads.
struct Put {
  Position at;
  Cell cell;
};

// Cells not named in puts stay as a new Screen has them, and a later put on the same position
// replaces an earlier one.
Screen screen_with(const std::vector<Put>& puts, Position cursor = {1, 1}) {
  Screen screen;
  for (const Put& put : puts) screen.cell_at(put.at.column, put.at.row) = put.cell;
  screen.set_cursor(cursor);
  return screen;
}

constexpr Cell kPlain = {'A', LIGHTGRAY, BLACK};  // terminal colours 7 on 0
// In order: foreground, background, bold, reverse. These are terminal colour numbers, as in the
// bytes, so a cell's YELLOW on RED is matched by a pen of 11 on 1.
constexpr CellStyle kPlainPen = {7, 0, false, false};
constexpr CellStyle kNoPen = {};  // ncurses' plain attributes: no colours set

// The expected bytes fix the order within a run: the move, the colours where they differ from the
// pen, then the text, with the cursor's own move last of all. A gap counts the unchanged cells
// between two changes: from column 10 to 14 it is columns 11 to 13, three blanks that are written
// out, while from 10 to 15 it is four and a second move is sent.
TEST(ComposeUpdate, SendsEachRunOfChangedCellsAfterOneMove) {
  const struct {
    const char* what;
    std::vector<Put> changes;  // on a blank screen that the terminal shows
    Position cursor;
    // What the terminal's attributes are before the update; only a difference from it may send a
    // colour.
    CellStyle pen;
    std::string bytes;
  } cases[] = {
      {"nothing changed: the cursor alone", {}, {5, 3}, kPlainPen, "<3;5>"},
      {"one cell: its colours, then the cursor back",
       {{{10, 2}, {'A', YELLOW, RED}}},
       {1, 1},
       kNoPen,
       "<2;10><fg11><bg1>A<1;1>"},
      {"colours already set are not sent again",
       {{{10, 2}, {'A', YELLOW, RED}}},
       {1, 1},
       {11, 1, false, false},
       "<2;10>A<1;1>"},
      {"a gap of three unchanged cells is written through",
       {{{10, 2}, kPlain}, {{14, 2}, {'B', LIGHTGRAY, BLACK}}},
       {1, 1},
       kPlainPen,
       "<2;10>A   B<1;1>"},
      {"a gap of four is moved over",
       {{{10, 2}, kPlain}, {{15, 2}, {'B', LIGHTGRAY, BLACK}}},
       {1, 1},
       kPlainPen,
       "<2;10>A<2;15>B<1;1>"},
      {"rows from the top, each of its own",
       {{{3, 5}, kPlain}, {{7, 3}, {'B', LIGHTGRAY, BLACK}}},
       {1, 1},
       kPlainPen,
       "<3;7>B<5;3>A<1;1>"},
      {"a colour change inside a run",
       {{{1, 1}, {'A', CYAN, BLACK}}, {{2, 1}, {'B', YELLOW, BLACK}}},
       {3, 1},
       kPlainPen,
       "<1;1><fg6>A<fg11>B<1;3>"},
      {"the last cell of the screen", {{{80, 25}, kPlain}}, {80, 25}, kPlainPen, "<25;80>A<25;80>"},
      {"codes that are not printable ASCII show as ? and 0 as a blank",
       {{{1, 2}, {200, LIGHTGRAY, BLACK}},
        {{2, 2}, {27, LIGHTGRAY, BLACK}},
        {{4, 2}, {0, LIGHTGRAY, BLACK}},
        {{5, 2}, {'x', LIGHTGRAY, BLACK}}},
       {1, 1},
       kPlainPen,
       "<2;1>??  x<1;1>"},
  };
  const ReadableStrings terminal(16);
  const Screen blank = screen_with({});
  for (const auto& test : cases) {
    // The screen the terminal shows comes first and the wanted one second. Swapped, the call would
    // still compile but would compose the blanks that undo the change.
    const ComposedUpdate update =
        compose_update(blank, screen_with(test.changes, test.cursor), terminal.strings(), test.pen);
    EXPECT_EQ(update.bytes, test.bytes) << test.what;
  }
}

// YELLOW is terminal colour 11, which is 8 + 3, so with 8 colours it becomes bold and foreground
// 3. Bold and reverse are left through <sgr0>, which drops the colours too, so that those still
// wanted must be sent again after it.
TEST(ComposeUpdate, UsesAttributesWhereColoursRunShort) {
  const struct {
    const char* what;
    int colours;
    Cell cell;  // at column 10, row 2, on a blank screen
    CellStyle pen;
    std::string bytes;
    // A colour of -1 means that none is set, as in monochrome, where only bold and reverse tell
    // cells apart.
    CellStyle pen_after;
  } cases[] = {
      {"16 colours: bright colours direct",
       16,
       {'A', YELLOW, BLUE},
       kNoPen,
       "<2;10><fg11><bg4>A<1;1>",
       {11, 4, false, false}},
      {"8 colours: a bright foreground in bold",
       8,
       {'A', YELLOW, BLUE},
       kNoPen,
       "<2;10><bold><fg3><bg4>A<1;1>",
       {3, 4, true, false}},
      {"8 colours: leaving bold starts afresh",
       8,
       {'A', LIGHTGRAY, BLUE},
       {3, 4, true, false},
       "<2;10><sgr0><fg7><bg4>A<1;1>",
       {7, 4, false, false}},
      {"monochrome: a panel off black in reverse video",
       0,
       {'A', LIGHTGRAY, BLUE},
       kNoPen,
       "<2;10><rev>A<1;1>",
       {-1, -1, false, true}},
      {"monochrome: back on black starts afresh",
       0,
       {'A', LIGHTGRAY, BLACK},
       {-1, -1, false, true},
       "<2;10><sgr0>A<1;1>",
       kNoPen},
      {"monochrome: bright on a panel, bold and reversed",
       0,
       {'A', YELLOW, RED},
       kNoPen,
       "<2;10><bold><rev>A<1;1>",
       {-1, -1, true, true}},
      {"the terminal's own colours after set ones start afresh",
       0,
       {'A', LIGHTGRAY, BLACK},
       kPlainPen,
       "<2;10><sgr0>A<1;1>",
       kNoPen},
  };
  const Screen blank = screen_with({});
  for (const auto& test : cases) {
    // The strings are made anew for each case because the number of colours is fixed when they are
    // built.
    const ReadableStrings terminal(test.colours);
    Screen wanted = blank;
    wanted.cell_at(10, 2) = test.cell;
    // Against a screen of other letters, so that the cell always changes.
    const Screen shown = screen_with({{{10, 2}, {'Z', LIGHTGRAY, BLACK}}});
    const ComposedUpdate update = compose_update(shown, wanted, terminal.strings(), test.pen);
    EXPECT_EQ(update.bytes, test.bytes) << test.what;
    // The pen must agree with the bytes just sent: after <sgr0><fg7><bg4> it is {7, 4, false,
    // false}, with nothing left of the bold and colour 3 from before.
    EXPECT_EQ(update.pen, test.pen_after) << test.what;
  }
}

// The coloured cell is the same on both screens, so its colours are not sent even though the pen
// differs from them, and the pen comes back unchanged.
TEST(ComposeUpdate, SameScreenTwiceSendsOnlyTheCursor) {
  const ReadableStrings terminal(16);
  const Screen screen = screen_with({{{10, 2}, {'A', YELLOW, RED}}}, {7, 9});
  const ComposedUpdate update = compose_update(screen, screen, terminal.strings(), kNoPen);
  EXPECT_EQ(update.bytes, "<9;7>");
  EXPECT_EQ(update.pen, kNoPen);
}

// The reset leaves no colour or attribute of the program set, and the cursor is then placed at
// column 12 of row 4.
TEST(ComposeHandBack, PlainAttributesThenTheCursor) {
  const ReadableStrings terminal(16);
  EXPECT_EQ(compose_hand_back(terminal.strings(), {12, 4}), "<sgr0><4;12>");
}

}  // namespace
}  // namespace layerwind
