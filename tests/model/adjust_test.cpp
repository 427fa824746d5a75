// SPDX-License-Identifier: MIT
#include "model/adjust.h"

#include <gtest/gtest.h>

#include "model/calculate.h"
#include "model/design.h"
#include "model/limits.h"

namespace layerwind {
namespace {

// The record under test is the global `design`, so each test starts here: the reset comes first
// and the six inputs go on top of it. Called again inside a loop, it also undoes the key pressed
// before.
void load(double A, double B, double C, double N, double RATIO, double F) {
  reset_design();
  set_inputs(design, {A, B, C, N, RATIO, F});
}

// The key travels in `design.CHOICE`, since ADJUSTDESIGN takes no argument. No limit pass follows,
// so a test that wants one calls LIMITINPUTS itself.
void press(unsigned char key) {
  design.CHOICE = key;
  ADJUSTDESIGN();
}

// The pointer to member lets one test body read the stepped input and pick out the other five.
struct StepCase {
  unsigned char key;
  double DesignRecord::*input;
  double factor;
  bool raises;
};

// GoogleTest prints a failing parameter through this operator. The key is an unsigned char, so it
// shows as the character and not as its code.
std::ostream& operator<<(std::ostream& out, const StepCase& c) { return out << "key " << c.key; }

// clang-format off
const StepCase kStepCases[] = {
    {'1', &DesignRecord::A, 1.002, false}, {'2', &DesignRecord::A, 1.002, true},
    {'3', &DesignRecord::B, 1.002, false}, {'4', &DesignRecord::B, 1.002, true},
    {'5', &DesignRecord::C, 1.002, false}, {'6', &DesignRecord::C, 1.002, true},
    {'7', &DesignRecord::N, 1.002, false}, {'8', &DesignRecord::N, 1.002, true},
    {'9', &DesignRecord::F, 1.003, false}, {'0', &DesignRecord::F, 1.003, true},
    {'[', &DesignRecord::RATIO, 1.01, false}, {']', &DesignRecord::RATIO, 1.01, true},
};
// clang-format on

class StepKeyTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepKeyTest, ChangesOneInputByItsFactor) {
  const StepCase& c = GetParam();
  load(10, 20, 5, 100, 0.5, 100);
  // A copy, because the key press overwrites the global record.
  const DesignRecord before = design;
  press(c.key);
  // Exact equality holds because the expected value repeats the same single operation on the same
  // start: for A at 10, key 2 gives 10 x 1.002 = 10.02 and key 1 gives 10 / 1.002 = 9.98004.
  const double start = before.*c.input;
  // The step down is a division, not a multiplication by the reciprocal.
  EXPECT_EQ(design.*c.input, c.raises ? start * c.factor : start / c.factor);
  for (double DesignRecord::*other : {&DesignRecord::A, &DesignRecord::B, &DesignRecord::C,
                                      &DesignRecord::N, &DesignRecord::RATIO, &DesignRecord::F}) {
    if (other != c.input) {
      EXPECT_EQ(design.*other, before.*other);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, StepKeyTest, ::testing::ValuesIn(kStepCases));

TEST(StepKeyTest, OtherCharactersChangeNothing) {
  // The small letters z and x belong here, as only the capitals reshape the section. The keys are
  // held as int so that the list has one element type and a failure prints the code, readable even
  // for 0 and 200.
  for (int key : {int{'A'}, int{'Q'}, int{'S'}, int{'I'}, int{' '}, 0, int{'z'}, int{'x'}, 200}) {
    load(10, 20, 5, 100, 0.5, 100);
    const DesignRecord before = design;
    press(static_cast<unsigned char>(key));
    EXPECT_EQ(design.A, before.A) << key;
    EXPECT_EQ(design.B, before.B) << key;
    EXPECT_EQ(design.C, before.C) << key;
    EXPECT_EQ(design.N, before.N) << key;
    EXPECT_EQ(design.RATIO, before.RATIO) << key;
    EXPECT_EQ(design.F, before.F) << key;
  }
}

TEST(ReshapeTest, ZMakesTheSectionLongerAndShallower) {
  load(10, 20, 5, 100, 0.8, 100);
  CALCULATE();
  EXPECT_DOUBLE_EQ(design.N1, 10);
  press('Z');
  EXPECT_DOUBLE_EQ(design.A, 10.01);
  EXPECT_NEAR(design.B, 19.98002, 0.000005);
  EXPECT_DOUBLE_EQ(design.C, 5.01);
  EXPECT_EQ(design.N, 100);
  CALCULATE();
  EXPECT_NEAR(design.N1, 9.975, 0.0005);
}

TEST(ReshapeTest, XMakesTheSectionShorterAndDeeper) {
  load(10, 20, 5, 100, 0.8, 100);
  press('X');
  EXPECT_NEAR(design.A, 9.99001, 0.000005);
  EXPECT_DOUBLE_EQ(design.B, 20.02);
  EXPECT_NEAR(design.C, 4.99002, 0.000005);
  EXPECT_EQ(design.N, 100);
}

// B starts only 0.1 above A. The first Z takes A to 10.01 and B down to 10.0899, and the limit
// pass then lifts B to 10.11. Each later round starts from that pinned section, so the clearance
// must hold again while A and C keep growing.
TEST(ReshapeTest, ZPastTheClearancePinsTheOutsideDiameter) {
  load(10, 10.1, 5, 100, 0.8, 100);
  for (int i = 0; i < 5; ++i) {
    const double a = design.A;
    const double c = design.C;
    press('Z');
    LIMITINPUTS();
    EXPECT_DOUBLE_EQ(design.A, a * 1.001);
    EXPECT_DOUBLE_EQ(design.C, c * 1.002);
    EXPECT_EQ(design.B, design.A + 0.1);
  }
}

struct StepThenLimitCase {
  const char* what;
  const char* keys;
  double DesignRecord::*input;
  double start;
  double expected;  // after the keys, each followed by a limit pass
};

std::ostream& operator<<(std::ostream& out, const StepThenLimitCase& c) { return out << c.what; }

// In the "78" row the order of calls shows: 6 / 1.002 = 5.988 is lifted to 6 before the 8 takes it
// to 6.012, while without the pass in between the two steps would cancel to 6. The last row meets
// no limit, so its steps simply compound to 100.4004.
const StepThenLimitCase kStepThenLimitCases[] = {
    {"turns stepped down from 6 come back to 6", "7", &DesignRecord::N, 6, 6},
    {"turns down then up from 6 end above 6: the limit intervened", "78", &DesignRecord::N, 6,
     6 * 1.002},
    {"frequency stepped up from 3000 comes back", "0", &DesignRecord::F, 3000, 3000},
    {"frequency stepped down from 0.05 comes back", "9", &DesignRecord::F, 0.05, 0.05},
    {"ratio stepped up from 0.9 comes back", "]", &DesignRecord::RATIO, 0.9, 0.9},
    {"ratio stepped down from 0.2 comes back", "[", &DesignRecord::RATIO, 0.2, 0.2},
    {"inside diameter stepped down from 1 comes back", "1", &DesignRecord::A, 1, 1},
    {"turns up twice from 100", "88", &DesignRecord::N, 100, 100 * 1.002 * 1.002},
};

class StepThenLimitTest : public ::testing::TestWithParam<StepThenLimitCase> {};

TEST_P(StepThenLimitTest, LandsOnTheLimit) {
  const StepThenLimitCase& c = GetParam();
  load(10, 20, 5, 100, 0.5, 100);
  // Set after load, so that only this input leaves the common starting design.
  design.*c.input = c.start;
  for (const char* key = c.keys; *key; ++key) {
    press(static_cast<unsigned char>(*key));
    // The pass belongs inside the loop: the expected values count on a limit after each key, not
    // one at the end of the string.
    LIMITINPUTS();
  }
  EXPECT_DOUBLE_EQ(design.*c.input, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Limits, StepThenLimitTest, ::testing::ValuesIn(kStepThenLimitCases));

// The lower bound of B moves with A, here 10 + 0.1. The step down gives 10.1 / 1.002 = 10.0798,
// and the check between the two calls shows that the key alone does not hold B at its bound.
TEST(StepThenLimitTest, OutsideDiameterOnItsClearanceComesBack) {
  load(10, 10.1, 5, 100, 0.5, 100);
  press('3');
  EXPECT_LT(design.B, 10.1);
  LIMITINPUTS();
  EXPECT_EQ(design.B, 10.1);
}

// A multiplication followed by a division may miss the start by a rounding error, hence the looser
// comparison on the way back.
TEST(StepKeyTest, UpThenDownReturnsTheStart) {
  load(10, 20, 5, 100, 0.5, 100);
  press('2');
  EXPECT_EQ(design.A, 10.02);
  press('1');
  EXPECT_DOUBLE_EQ(design.A, 10);
}

// Each step works on the result of the last. Equal steps of 0.02 would reach 10.04 and 10.06,
// which the tolerance tells apart from 10.04004 and 10.06012.
TEST(StepKeyTest, ThreeStepsOfTheInsideDiameter) {
  load(10, 20, 5, 100, 0.5, 100);
  const double expected[] = {10.02, 10.04004, 10.06012};
  for (double value : expected) {
    press('2');
    EXPECT_NEAR(design.A, value, 0.000005);
  }
}

}  // namespace
}  // namespace layerwind
