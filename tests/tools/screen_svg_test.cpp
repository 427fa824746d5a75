// SPDX-License-Identifier: MIT
// The SVG picture of a screen: where backgrounds, text and cursor land, in which colours.
#include "tools/screen_svg.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace layerwind {
namespace {

// Writes `text` into `screen` from (column, row) in one colour pair.
void put(Screen& screen, int column, int row, std::string_view text,
         unsigned char foreground = LIGHTGRAY, unsigned char background = BLACK) {
  // There is no wrap at column 80, so the caller must choose a text that fits its row. The
  // screen's cursor stays where it was.
  for (char c : text) {
    screen.cell_at(column++, row) = Cell{static_cast<unsigned char>(c), foreground, background};
  }
}

// Every element of the given kind, as its whole text from "<kind" to the end of the line.
std::vector<std::string> elements(const std::string& svg, std::string_view kind) {
  std::vector<std::string> found;
  const std::string opening = "<" + std::string(kind) + " ";
  // The space at the end of `opening` keeps a longer element name from matching. Taking the text
  // up to the newline relies on each element standing on one line; the results keep document
  // order, which the tests compare.
  for (size_t at = svg.find(opening); at != std::string::npos; at = svg.find(opening, at + 1)) {
    found.push_back(svg.substr(at, svg.find('\n', at) - at));
  }
  return found;
}

// A cell is 9 wide and 16 high, so 80 columns by 25 rows give 720 by 400. Columns and rows count
// from 1: a cell's corner is at ((column - 1) * 9, (row - 1) * 16).
constexpr const char* kBackdrop = R"(<rect x="0" y="0" width="720" height="400" fill="#000000"/>)";

TEST(ScreenSvgTest, BlankScreenIsTheBackdropAndTheCursorOnly) {
  const std::string svg = screen_to_svg(Screen{}, "blank");
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // prefix.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(svg.find(R"(width="720" height="400" viewBox="0 0 720 400")"), std::string::npos);
  EXPECT_NE(svg.find("<title>blank</title>"), std::string::npos);
  EXPECT_TRUE(elements(svg, "text").empty());
  const std::vector<std::string> expected = {
      kBackdrop,
      R"(<rect x="0" y="14" width="9" height="2" fill="#AAAAAA"/>)",  // cursor at (1, 1)
  };
  EXPECT_EQ(elements(svg, "rect"), expected);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(ScreenSvgTest, BackgroundsMergeIntoOneRectanglePerRunOfAColour) {
  Screen screen;
  put(screen, 1, 1, std::string(80, ' '), YELLOW, RED);
  // Columns 5 to 7 give x = 4 * 9 = 36 and width 3 * 9 = 27. The green cell at column 8 parts the
  // two blue runs, which must not be joined across it.
  put(screen, 5, 2, "   ", LIGHTGRAY, BLUE);
  put(screen, 8, 2, " ", LIGHTGRAY, GREEN);
  put(screen, 9, 2, "  ", LIGHTGRAY, BLUE);
  put(screen, 80, 25, " ", LIGHTGRAY, CYAN);
  // Moves the cursor off the yellow on red cell at (1, 1) to an untouched one, so its bar has the
  // default light gray. Its y is 16 + 14 = 30, the last two pixel lines of row 2.
  screen.set_cursor({3, 2});
  const std::vector<std::string> expected = {
      kBackdrop,
      R"(<rect x="0" y="0" width="720" height="16" fill="#AA0000"/>)",
      R"(<rect x="36" y="16" width="27" height="16" fill="#0000AA"/>)",
      R"(<rect x="63" y="16" width="9" height="16" fill="#00AA00"/>)",
      R"(<rect x="72" y="16" width="18" height="16" fill="#0000AA"/>)",
      R"(<rect x="711" y="384" width="9" height="16" fill="#00AAAA"/>)",
      R"(<rect x="18" y="30" width="9" height="2" fill="#AAAAAA"/>)",
  };
  EXPECT_EQ(elements(screen_to_svg(screen, "backgrounds"), "rect"), expected);
}

TEST(ScreenSvgTest, EqualRunsOnRowsBelowJoinTheRectangleAbove) {
  Screen screen;
  // Rows 3 to 5 have equal start, width and colour, so they become one rectangle at y = 2 * 16 =
  // 32, 3 * 16 = 48 high.
  for (int row = 3; row <= 5; ++row) put(screen, 1, row, std::string(80, ' '), WHITE, BLUE);
  put(screen, 1, 6, std::string(40, ' '), WHITE, BLUE);  // shorter: a rectangle of its own
  put(screen, 10, 8, "  ", WHITE, RED);
  put(screen, 10, 9, "  ", WHITE, RED);
  put(screen, 11, 10, "  ", WHITE, RED);  // shifted by a column: not the same run
  screen.set_cursor({1, 25});
  const std::vector<std::string> expected = {
      kBackdrop,
      R"(<rect x="0" y="32" width="720" height="48" fill="#0000AA"/>)",
      R"(<rect x="0" y="80" width="360" height="16" fill="#0000AA"/>)",
      R"(<rect x="81" y="112" width="18" height="32" fill="#AA0000"/>)",
      R"(<rect x="90" y="144" width="18" height="16" fill="#AA0000"/>)",
      R"(<rect x="0" y="398" width="9" height="2" fill="#AAAAAA"/>)",
  };
  EXPECT_EQ(elements(screen_to_svg(screen, "bands"), "rect"), expected);
}

TEST(ScreenSvgTest, TextRunsSplitOnColourAndKeepInnerBlanks) {
  Screen screen;
  // The three trailing blanks are left out: 15 characters * 9 = 135. The text's y is 12 below the
  // top of its row, here 16 + 12 = 28.
  put(screen, 3, 2, "Inside diameter   ", CYAN);
  put(screen, 21, 2, "20.0", YELLOW);
  // Leading blanks are skipped too, so the run starts at column 27, x = 26 * 9 = 234.
  put(screen, 25, 2, "  mm", CYAN);
  // The 78 cells between x and y were never written and are not white, yet the run goes on through
  // them: a blank shows no foreground, so its colour does not split the text.
  put(screen, 1, 25, "x", WHITE);
  put(screen, 80, 25, "y", WHITE);
  const std::vector<std::string> expected = {
      R"(<text x="18" y="28" textLength="135" fill="#00AAAA">Inside diameter</text>)",
      R"(<text x="180" y="28" textLength="36" fill="#FFFF55">20.0</text>)",
      R"(<text x="234" y="28" textLength="18" fill="#00AAAA">mm</text>)",
      R"(<text x="0" y="396" textLength="720" fill="#FFFFFF">x)" + std::string(78, ' ') +
          "y</text>",
  };
  EXPECT_EQ(elements(screen_to_svg(screen, "text"), "text"), expected);
}

TEST(ScreenSvgTest, CursorTakesTheColourOfItsCell) {
  Screen screen;
  put(screen, 61, 25, " ", YELLOW, RED);
  screen.set_cursor({61, 25});
  const std::vector<std::string> rects = elements(screen_to_svg(screen, "cursor"), "rect");
  // The cursor comes last among the rectangles, after the red background of its own cell, and
  // takes that cell's foreground.
  EXPECT_EQ(rects.back(), R"(<rect x="540" y="398" width="9" height="2" fill="#FFFF55"/>)");
}

TEST(ScreenSvgTest, MarkupCharactersAreEscaped) {
  Screen screen;
  put(screen, 1, 1, "<a & \"b\">");
  // Title and cell text both need escaping, as a bare & or < would make the XML malformed.
  const std::string svg = screen_to_svg(screen, "Q & <A>");
  EXPECT_NE(svg.find(">&lt;a &amp; &quot;b&quot;&gt;</text>"), std::string::npos);
  EXPECT_NE(svg.find("<title>Q &amp; &lt;A&gt;</title>"), std::string::npos);
}

// A character code and the markup expected for it, empty where the code has no glyph of its own.
struct GlyphCase {
  unsigned char character;
  const char* glyph;
};

// Codes from 0xB0 up follow code page 437, and & comes back already escaped.
TEST(ScreenSvgTest, GlyphsOfEveryKindOfCode) {
  // clang-format off
  const GlyphCase cases[] = {
      {'A', "A"},       {'~', "~"},     {'&', "&amp;"},  {' ', ""},
      {0, ""},          {7, ""},        {13, ""},        {127, ""},
      {0xB0, "\u2591"}, {0xDB, "\u2588"}, {0xE6, "\u00B5"}, {0xFF, "\u00A0"},
  };
  // clang-format on
  for (const GlyphCase& c : cases) {
    // The conversion to int makes a failure print the code as a number, not as a raw character.
    EXPECT_EQ(glyph_of(c.character), c.glyph) << "code " << int{c.character};
  }
}

TEST(ScreenSvgTest, ControlCodesDrawNothingAndDoNotSplitARun) {
  Screen screen;
  put(screen, 1, 1, "ab");
  // Code 7 in red stands between two light gray pairs. It becomes a space and its colour is
  // ignored, so one run of 5 * 9 = 45 remains.
  screen.cell_at(3, 1) = Cell{7, RED, BLACK};
  put(screen, 4, 1, "cd");
  EXPECT_EQ(elements(screen_to_svg(screen, "controls"), "text"),
            std::vector<std::string>{
                R"(<text x="0" y="12" textLength="45" fill="#AAAAAA">ab cd</text>)"});
}

TEST(ScreenSvgTest, PaletteIsTheStandardVgaOne) {
  const char* expected[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                              "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                              "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
  Screen screen;
  for (unsigned char colour = 0; colour < 16; ++colour) {
    // Odd columns 1 to 31 keep the signs apart and in colour order, so `texts[colour]` below is
    // the matching one. The mask keeps backgrounds within 0 to 7; for those colours the sign
    // equals its background and must still be written.
    put(screen, 1 + 2 * colour, 3, "#", colour, colour & 7);
  }
  const std::string svg = screen_to_svg(screen, "palette");
  const std::vector<std::string> texts = elements(svg, "text");
  // Stops the test here on a wrong count, since the loop below indexes 16 entries.
  ASSERT_EQ(texts.size(), 16u);
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_NE(texts[colour].find(std::string("fill=\"") + expected[colour] + "\""),
              std::string::npos)
        << "colour " << colour << ": " << texts[colour];
  }
}

}  // namespace
}  // namespace layerwind
