// SPDX-License-Identifier: MIT
// Whole-program flows on the in-memory screen, driven by a scripted keyboard.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "console/screen.h"
#include "model/design.h"
#include "tests/support/golden.h"
#include "tests/support/program_fixture.h"

namespace layerwind {
namespace {

using test_support::MatchesGolden;

// The leading E leaves the introduction for the entry sequence. The six blank-separated words then
// answer its six prompts in turn, and a single Enter closes the line, so a run with these keys
// ends on the results screen.
constexpr const char* kDesignOne = "E20 40 20 200 0.85 1000\r";
// Its round values make single key steps easy to check by hand: a step multiplies or divides by
// 1.002, so 100 turns become 100.2.
constexpr const char* kSmallCoil = "E10 20 5 100 0.5 100\r";

const std::string kBlankRow(80, ' ');

class FlowTest : public test_support::ProgramTest {
 protected:
  // The form's value field for an input, columns 38 to 45 of its row.
  static std::string input_field(int form_row) { return field(form_row, 38, 45); }
  static std::string inch_field(int form_row) { return field(form_row, 52, 59); }
  static std::string frequency_field() { return field(6, 72, 79); }
};

// --- Menus -------------------------------------------------------------------------------

TEST_F(FlowTest, TwoCodeKeysDoNothingOnAnyScreen) {
  // PgDn (81, "Q") and Ctrl-F8 (101, "e") must not act as the letters of their codes.
  keys.extended(81).extended(101).type("N").extended(81).extended(48).type("E");
  keys.type("20 40 20 200 0.85 1000\r").extended(83).extended(73).extended(31);
  // Running out of keys proves that neither 81 quit the program, since Q ends a run with status 0.
  EXPECT_EQ(run(), kScriptExhausted);
  EXPECT_TRUE(MatchesGolden(screen(), "results_design_1"));
}

struct QuitCase {
  const char* where;
  const char* keys;
};

// The test reads only the keys; `where` serves to name the case in the test list.
class QuitTest : public FlowTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitTest, QuitsWithStatusZeroAndABlankScreen) {
  EXPECT_EQ(run(GetParam().keys), 0);
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // ASSERT rather than EXPECT ends the test at the first wrong cell, so a screen left
      // uncleared does not report a failure for every cell.
      ASSERT_EQ(screen().cell_at(column, r), (Cell{' ', LIGHTGRAY, BLACK}));
    }
  }
  EXPECT_EQ(screen().cursor(), (Position{1, 1}));
  // The blank screen must also have reached the terminal. Clearing it in memory without a last
  // show would pass the checks above but leave the old picture in front of the user.
  EXPECT_EQ(keys.last_shown(), screen());
}

const QuitCase kQuitCases[] = {
    {"introduction", "Q"},
    {"introduction, lower case", "q"},
    {"notes", "NQ"},
    {"results", "E20 40 20 200 0.85 1000\rQ"},
    {"results, lower case", "E20 40 20 200 0.85 1000\rq"},
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite. "results, lower case" becomes "results__lower_case", so two cases must not
// differ in punctuation alone.
std::string quit_case_name(const ::testing::TestParamInfo<QuitCase>& info) {
  std::string name = info.param.where;
  for (char& c : name) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Screens, QuitTest, ::testing::ValuesIn(kQuitCases), quit_case_name);

// --- Entry -------------------------------------------------------------------------------

TEST_F(FlowTest, AnUnreadableWordAsksAgainFromColumnOneOfABlankPromptRow) {
  run("Eabc\r");
  const std::string prompt = " Enter inside diameter of coil, mm ....   ";
  // The prompt has 42 characters, so 38 blanks must follow. Any trace of the typed "abc" would
  // fail here, and the cursor waits in column 43.
  EXPECT_EQ(row(25), prompt + std::string(80 - prompt.size(), ' '));
  EXPECT_EQ(screen().cursor(), (Position{43, 25}));
  EXPECT_EQ(screen().cell_at(1, 25), (Cell{' ', YELLOW, RED}));
}

TEST_F(FlowTest, TwoUnreadableWordsWriteThePromptTwice) {
  run("Eab cd\r");
  const std::string prompt = " Enter inside diameter of coil, mm ....   ";
  // The second prompt follows the first at once, runs past column 80 and scrolls the row:
  // only its last four characters are left, and the reader waits for a new line.
  EXPECT_EQ(row(25), ".   " + std::string(76, ' '));
  // Two prompts of 42 characters make 84, which is 4 more than the row holds, so the cursor stands
  // in column 5.
  EXPECT_EQ(screen().cursor(), (Position{5, 25}));
}

// Neither the empty line nor the one of two blanks contains a word, so there is nothing to refuse
// and the reader just goes on waiting. The prompt is written again only after an unreadable word.
TEST_F(FlowTest, EnterOnAnEmptyLineDoesNotAskAgain) {
  run("E\r  \r");
  EXPECT_EQ(row(25), kBlankRow);
  EXPECT_EQ(screen().cursor(), (Position{1, 25}));
}

struct LimitAtEntryCase {
  const char* what;
  const char* keys;
  // Screen row and columns count from 1, and `last` is included, so 38 to 45 is a field of eight
  // characters.
  int row, first, last;
  const char* shown;
};

// Makes a failing case print its description instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const LimitAtEntryCase& c) { return out << c.what; }

class LimitAtEntryTest : public FlowTest, public ::testing::WithParamInterface<LimitAtEntryCase> {};

TEST_P(LimitAtEntryTest, ShowsTheLimitedValue) {
  const LimitAtEntryCase& c = GetParam();
  run(c.keys);
  // The padding counts: values are right-aligned, so `shown` must fill the whole column range with
  // its leading blanks.
  EXPECT_EQ(field(c.row, c.first, c.last), c.shown);
}

// clang-format off
const LimitAtEntryCase kLimitsAtEntry[] = {
    {"inside diameter 0.5 shows 1.0", "E0.5\r", 2, 38, 45, "     1.0"},
    {"its inches follow", "E0.5\r", 2, 52, 59, "   0.039"},
    {"outside diameter checked against the raised inside one", "E0.5\r0.7\r", 3, 38, 45,
     "     1.1"},
    {"3 turns show 6.0", "E10 20 5 3\r", 5, 38, 45, "     6.0"},
    {"ratio 1 shows 0.900", "E10 20 5 100 1\r", 6, 38, 45, "   0.900"},
    {"5000 kHz shows 3000.00", "E10 20 5 100 0.5 5000\r", 6, 72, 79, " 3000.00"},
    {"an inside diameter of 10 shows 10.0 and 0.394", "E10\r", 2, 38, 59,
     "    10.0   =     0.394"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Entries, LimitAtEntryTest, ::testing::ValuesIn(kLimitsAtEntry));

TEST_F(FlowTest, AValueTypedBeforeAFieldIsFilledLeavesOtherFieldsBlank) {
  run("E10\r");
  EXPECT_EQ(input_field(3), "        ");
  EXPECT_EQ(field(9, 30, 39), "          ");  // results panel: labels only
  // An input not yet typed keeps the light grey of the labels; light green appears only where a
  // value has been written.
  EXPECT_EQ(screen().cell_at(38, 3), (Cell{' ', LIGHTGRAY, BLUE}));
  EXPECT_EQ(screen().cell_at(45, 2), (Cell{'0', LIGHTGREEN, BLUE}));
}

// --- Results screen ----------------------------------------------------------------------

TEST_F(FlowTest, StepKeysMoveTheFormAfterEachPass) {
  run(std::string(kSmallCoil) + "88");
  // Two steps give 100 * 1.002 * 1.002 = 100.4004, shown as 100.4. The three steps below take 10
  // to 10.0601, the first count at which one decimal shows 10.1.
  EXPECT_EQ(input_field(5), "   100.4");
  rerun(std::string(kSmallCoil) + "222");
  EXPECT_EQ(input_field(2), "    10.1");
}

TEST_F(FlowTest, TwoStepsOfTheInsideDiameterStillShowTen) {
  run(std::string(kSmallCoil) + "22");
  EXPECT_EQ(input_field(2), "    10.0");
  // The form rounds 10.04004 to 10.0, but the record keeps the full value. Stepping from the shown
  // value instead would stay at 10.0 for ever.
  EXPECT_NEAR(design.A, 10.04004, 1e-9);
}

TEST_F(FlowTest, ZAndXReshapeTheWinding) {
  run(std::string(kSmallCoil) + "Z");
  EXPECT_EQ(input_field(2), "    10.0");
  EXPECT_EQ(input_field(3), "    20.0");
  EXPECT_EQ(input_field(4), "     5.0");
  // 5 * 1.002 = 5.01 still shows as 5.0, so the form looks untouched and only the record proves
  // that the key worked.
  EXPECT_DOUBLE_EQ(design.C, 5.01);
  EXPECT_EQ(field(20, 30, 39), "      10.0");  // 9.975 layers
  rerun(std::string(kSmallCoil) + std::string(50, 'x'));
  // Fifty steps each round a little, hence a tolerance instead of an exact match. The result is
  // about 4.525, shown as 4.5.
  EXPECT_NEAR(design.C, 5 / std::pow(1.002, 50), 1e-9);
  EXPECT_EQ(input_field(4), "     4.5");
}

TEST_F(FlowTest, LowerCaseResultKeysActLikeUpperCase) {
  run(std::string(kSmallCoil) + "z");
  EXPECT_DOUBLE_EQ(design.C, 5.01);
}

TEST_F(FlowTest, KeysOutsideTheSetDoNothingOnTheResultsScreen) {
  run(kDesignOne);
  // Both must be copies, because the second run overwrites the screen and the global record.
  const Screen before = screen();
  const DesignRecord record = design;
  // E and B are menu keys on other screens, so this also shows that each screen accepts only its
  // own set.
  rerun(std::string(kDesignOne) + "EABC \r\x1b");
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(design.A, record.A);
}

struct ReEntryCase {
  char key;
  const char* prompt;
  int row, first, last;
  const char* shown;  // after typing 7 (or its limit)
};

std::ostream& operator<<(std::ostream& out, const ReEntryCase& c) { return out << c.key; }

class ReEntryTest : public FlowTest, public ::testing::WithParamInterface<ReEntryCase> {};

TEST_P(ReEntryTest, ShowsItsPromptAndRewritesOnlyItsField) {
  const ReEntryCase& c = GetParam();
  // The keys run out while the prompt is waiting, which leaves it on row 25 to be compared.
  run(std::string(kDesignOne) + c.key);
  const std::string prompt = c.prompt;
  EXPECT_EQ(row(25).substr(0, prompt.size()), prompt);
  EXPECT_EQ(screen().cursor(), (Position{static_cast<int>(prompt.size()) + 1, 25}));

  const Screen before = screen();
  rerun(std::string(kDesignOne) + c.key + "7\r");
  EXPECT_EQ(field(c.row, c.first, c.last), c.shown);
  // The other inputs keep their values.
  for (int form_row = 2; form_row <= 6; ++form_row) {
    // Rows are skipped by number, so R and F both leave out row 6, which holds the ratio and the
    // frequency.
    if (form_row == c.row) continue;
    // substr counts from 0, so offset 37 with length 8 is columns 38 to 45.
    EXPECT_EQ(input_field(form_row), before.row_text(form_row).substr(37, 8)) << form_row;
  }
}

// The typed 7 is limited in two cases: an outside diameter must be at least 20 + 0.1, giving 20.1,
// and a ratio is held to 0.9. The order of the cases does not matter, as each one starts afresh.
const ReEntryCase kReEntries[] = {
    {'I', " Enter inside diameter of coil, mm ....   ", 2, 38, 45, "     7.0"},
    {'O', " Enter outside diameter of coil, mm ....   ", 3, 38, 45, "    20.1"},
    {'L', " Enter axial length (width) of coil, mm ....   ", 4, 38, 45, "     7.0"},
    {'N', " Enter total number of turns ....   ", 5, 38, 45, "     7.0"},
    {'R', " Enter ratio of (Wire dia)/(Wire insulation dia) ....   ", 6, 38, 45, "   0.900"},
    {'F', " Enter test frequency, kilo-hertz ....   ", 6, 72, 79, "    7.00"},
};

INSTANTIATE_TEST_SUITE_P(Keys, ReEntryTest, ::testing::ValuesIn(kReEntries));

// N re-enters the turns here, while on the introduction the same key opens the notes.
TEST_F(FlowTest, ReEntryShowsThatInputsHelpRows) {
  run(std::string(kDesignOne) + "N");
  EXPECT_EQ(row(23).substr(0, 66),
            " Total turns = number of turns on a layer times number of layers. ");
  EXPECT_EQ(row(24).substr(0, 40), " Minimum number of turns accepted is 6. ");
}

TEST_F(FlowTest, PendingInputSurvivesKeyChoices) {
  // The inside diameter re-typed as "10 20": 20 stays pending through the key choices
  // and the outside-diameter re-entry takes it without waiting.
  run(std::string(kDesignOne) + "I10 20\r88O");
  EXPECT_EQ(design.A, 10);
  // The outside diameter was 40 before, so 20 can only have come from the pending word. Exact
  // comparison works because the 8 keys step the turns alone.
  EXPECT_EQ(design.B, 20);
  EXPECT_EQ(input_field(3), "    20.0");
  EXPECT_EQ(row(23).substr(0, 10), " Vary Insi");  // the legend is back: O did not wait
}

TEST_F(FlowTest, InsideDiameterRetypedAboveTheOutsideIsCorrectedOnTheNextPass) {
  run(std::string(kDesignOne) + "I50\r");
  // The old 40 is less than 50 + 0.1, so the limit raises it without the user touching that field.
  EXPECT_EQ(design.B, 50.1);
  EXPECT_EQ(input_field(3), "    50.1");
}

TEST_F(FlowTest, AWideValueRunsOverTheLabelAndStaysUntilTheNextEntrySequence) {
  // A billion turns need 12 characters in the 8 of the turns field, and the inductance
  // runs over its unit; after fewer turns the characters beyond the fields stay.
  const std::string wide = "E10 20 5 1000000000 0.5 100\r";
  run(wide);
  EXPECT_EQ(field(5, 38, 49), "1000000000.0");
  EXPECT_NE(field(9, 42, 46), "micro");

  rerun(wide + "N100\r");
  // The new text "   100.0" covers only columns 38 to 45. Columns 46 to 49 still hold "00.0", the
  // tail of the billion.
  EXPECT_EQ(field(5, 38, 49), "   100.000.0");
  EXPECT_EQ(field(9, 30, 39), "     127.3");
  EXPECT_NE(field(9, 42, 46), "micro");

  // S returns to the introduction and E then draws a fresh form, which is what finally clears the
  // leftovers and restores the unit.
  rerun(wide + "N100\rSE");
  EXPECT_EQ(field(5, 38, 49), "            ");
  EXPECT_EQ(field(9, 42, 53), "micro-henrys");
}

}  // namespace
}  // namespace layerwind
