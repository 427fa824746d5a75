// SPDX-License-Identifier: MIT
// Every screen the user meets, against golden snapshots, character, colour and cursor.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/golden.h"
#include "tests/support/program_fixture.h"

namespace layerwind {
namespace {

using test_support::MatchesGolden;

struct GoldenCase {
  const char* name;
  std::string keys;              // typed from the start of the program
  const char* golden = nullptr;  // the snapshot, when it is not `name`
};

std::ostream& operator<<(std::ostream& out, const GoldenCase& c) { return out << c.name; }

const std::string kDesignOne = "E20 40 20 200 0.85 1000\r";

const GoldenCase kGoldenScreens[] = {
    {"introduction", ""},
    {"notes", "N"},
    {"entry_inside_diameter", "E"},
    {"entry_outside_diameter", "E20\r"},
    {"entry_length", "E20\r40\r"},
    {"entry_turns", "E20\r40\r20\r"},
    {"entry_ratio", "E20\r40\r20\r200\r"},
    {"entry_frequency", "E20\r40\r20\r200\r0.85\r"},
    {"results_design_1", kDesignOne},
    {"results_design_2", "E20 60 5 100 0.7 200\r"},
    {"results_design_3", "E10 11 30 30 0.8 0.05\r"},
    // The way to a screen does not change it.
    {"notes_then_begin_again", "NB", "introduction"},
    {"notes_then_enter", "NE", "entry_inside_diameter"},
    {"lower_case_notes_begin_notes", "nbn", "notes"},
    {"lower_case_notes_begin_enter", "nbne", "entry_inside_diameter"},
    {"refused_keys_leave_the_introduction", "\rB7 x", "introduction"},
    {"start_again_then_enter", kDesignOne + "SE", "entry_inside_diameter"},
    {"lower_case_s_starts_again", kDesignOne + "s", "introduction"},
};

class GoldenScreenTest : public test_support::ProgramTest,
                         public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenScreenTest, MatchesItsSnapshot) {
  const GoldenCase& c = GetParam();
  EXPECT_EQ(run(c.keys), kScriptExhausted);
  EXPECT_TRUE(MatchesGolden(screen(), c.golden != nullptr ? c.golden : c.name));
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreenTest, ::testing::ValuesIn(kGoldenScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// The displayed values of the three worked designs, read off the screen independently of
// the snapshots: row, first and last column, text.
struct ShownValue {
  int row, first, last;
  const char* text;
};

struct DesignShown {
  const char* keys;
  std::vector<ShownValue> values;
};

// clang-format off
const DesignShown kDesignsShown[] = {
    {"E20 40 20 200 0.85 1000\r",
     {{9, 30, 39, "     767.3"}, {10, 30, 39, "    4821.2"}, {11, 30, 39, "       105"},
      {12, 30, 39, "       8.1"}, {13, 30, 39, "      2.01"}, {14, 30, 39, "        33"},
      {16, 30, 39, "      0.85"}, {16, 56, 61, " 0.033"}, {17, 30, 39, "      19.7"},
      {18, 30, 39, "     18.85"}, {18, 50, 55, "  61.8"}, {20, 30, 39, "      10.0"},
      {21, 30, 39, "      20.0"}}},
    {"E20 60 5 100 0.7 200\r",
     {{9, 30, 39, "     346.4"}, {10, 30, 39, "     435.4"}, {11, 30, 39, "       101"},
      {12, 30, 39, "       3.0"}, {13, 30, 39, "      4.97"}, {14, 30, 39, "      1828"},
      {16, 30, 39, "      0.70"}, {16, 56, 61, " 0.028"}, {17, 30, 39, "      21.4"},
      {18, 30, 39, "     12.57"}, {18, 50, 55, "  41.2"}, {20, 30, 39, "      20.0"},
      {21, 30, 39, "       5.0"}}},
    {"E10 11 30 30 0.8 0.05\r",
     {{9, 30, 39, "       2.6"}, {10, 30, 39, "       0.0"}, {11, 30, 39, "         0"},
      {12, 30, 39, "       1.0"}, {13, 30, 39, "     98.75"}, {14, 30, 39, " 999999999"},
      {16, 30, 39, "      0.57"}, {16, 56, 61, " 0.022"}, {17, 30, 39, "      23.3"},
      {18, 30, 39, "      0.99"}, {18, 50, 55, "   3.2"}, {20, 30, 39, "       0.7"},
      {21, 30, 39, "      42.4"}}},
};
// clang-format on

class DesignShownTest : public test_support::ProgramTest,
                        public ::testing::WithParamInterface<DesignShown> {};

TEST_P(DesignShownTest, ResultsShowTheWorkedValues) {
  run(GetParam().keys);
  for (const ShownValue& v : GetParam().values) {
    EXPECT_EQ(field(v.row, v.first, v.last), v.text) << "row " << v.row << ", column " << v.first;
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, DesignShownTest, ::testing::ValuesIn(kDesignsShown));

}  // namespace
}  // namespace layerwind
