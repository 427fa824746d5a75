// SPDX-License-Identifier: MIT
#include "model/calculate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <string>
#include <vector>

#include "tests/model/calculated.h"

namespace layerwind {
namespace {

// True when `actual` rounds to `expected` at six significant figures, the precision of the
// published worked designs.
::testing::AssertionResult SameToSixFigures(double actual, double expected) {
  // Zero has no leading figure and its logarithm is not finite, so it must match exactly.
  if (expected == 0) {
    if (actual == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not 0";
  }
  // The unit is the place value of the sixth figure. For 767.311 the logarithm floors to 2, so the
  // unit is 10^-3 and the value may be off by 0.0005.
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 5);
  // The factor just above 1 admits a value that lies on the rounding boundary but for
  // floating-point error. A NaN fails the comparison and so is reported as a mismatch.
  if (std::fabs(actual - expected) <= 0.5 * unit * (1 + 1e-9)) {
    return ::testing::AssertionSuccess();
  }
  // At the stream's default six digits the two numbers could print alike, hence the higher
  // precision.
  return ::testing::AssertionFailure() << std::setprecision(12) << actual << " differs from "
                                       << expected << " at six significant figures";
}

struct Expected {
  const char* name;
  double value;
};

// Both lists are looked up by name through `field`, so a row may leave out or reorder entries
// without shifting the others.
struct WorkedDesign {
  const char* label;
  double A, B, C, N, RATIO, F;
  std::vector<Expected> scratch;  // AA BB CC K Y P
  std::vector<Expected> fields;   // working values and results
};

// A new name in the worked designs needs a line here.
double field(const DesignRecord& r, const CalculationScratch& s, const std::string& name) {
  if (name == "AA") return s.AA;
  if (name == "BB") return s.BB;
  if (name == "CC") return s.CC;
  if (name == "K") return s.K;
  if (name == "Y") return s.Y;
  if (name == "P") return s.P;
  if (name == "DP") return r.DP;
  if (name == "DC") return r.DC;
  if (name == "EDIA") return r.EDIA;
  if (name == "YAC") return r.YAC;
  if (name == "RAC") return r.RAC;
  if (name == "J") return r.J;
  if (name == "UH") return r.UH;
  if (name == "X") return r.X;
  if (name == "Q") return r.Q;
  if (name == "CS") return r.CS;
  if (name == "FSELF") return r.FSELF;
  if (name == "PF") return r.PF;
  if (name == "DIA") return r.DIA;
  if (name == "AWG") return r.AWG;
  if (name == "LEN") return r.LEN;
  if (name == "N1") return r.N1;
  if (name == "N2") return r.N2;
  // A misspelt name fails twice: here, and again in the comparison, which NaN cannot pass.
  ADD_FAILURE() << "no field " << name;
  return std::nan("");
}

// Three designs that between them take every branch of the calculation.
// clang-format off
const WorkedDesign kWorkedDesigns[] = {
    {"uncapped PF, EDIA from the depth, J = N1 - 1, B term",
     20, 40, 20, 200, 0.85, 1000,
     {{"AA", 15}, {"BB", 20}, {"CC", 10}, {"K", 6.426}, {"Y", 45.36}, {"P", 11.0635}},
     {{"DP", 1}, {"DC", 0.573966}, {"EDIA", 10}, {"YAC", 22.9327}, {"RAC", 45.8035},
      {"J", 9}, {"UH", 767.311}, {"X", 4821.16}, {"Q", 105.257}, {"CS", 8.14934},
      {"FSELF", 2.01267}, {"PF", 33.0118}, {"DIA", 0.85}, {"AWG", 19.7410},
      {"LEN", 18.8496}, {"N1", 10}, {"N2", 20}}},
    {"flat winding: EDIA from the length, skin polynomial, proximity upper form",
     20, 60, 5, 100, 0.7, 200,
     {{"AA", 20}, {"BB", 5}, {"CC", 20}, {"K", 2.36665}, {"Y", 10.1428}, {"P", 10.0399}},
     {{"DP", 1}, {"DC", 0.564204}, {"EDIA", 5}, {"YAC", 5.33275}, {"RAC", 4.32036},
      {"J", 19}, {"UH", 346.442}, {"X", 435.351}, {"Q", 100.767}, {"CS", 2.95856},
      {"FSELF", 4.97125}, {"PF", 1827.89}, {"DIA", 0.7}, {"AWG", 21.4274},
      {"LEN", 12.5664}, {"N1", 20}, {"N2", 5}}},
    {"single layer at 50 Hz: PF capped, J = 1000000, C term",
     10, 11, 30, 30, 0.8, 0.05,
     {{"AA", 5.25}, {"BB", 30}, {"CC", 0.5}, {"K", 0.03024}, {"Y", 0.0160372},
      {"P", 10.7331}},
     {{"DP", 0.707107}, {"DC", 0.0680351}, {"EDIA", 0.5}, {"YAC", 1.00053},
      {"RAC", 0.0681371}, {"J", 1000000}, {"UH", 2.62355}, {"X", 0.000824212},
      {"Q", 0.0120964}, {"CS", 0.990044}, {"FSELF", 98.7526}, {"PF", 999999999},
      {"DIA", 0.565685}, {"AWG", 23.2779}, {"LEN", 0.989602}, {"N1", 0.707107},
      {"N2", 42.4264}}},
};
// clang-format on

class WorkedDesignTest : public ::testing::TestWithParam<WorkedDesign> {};

TEST_P(WorkedDesignTest, EveryValueMatchesTheTable) {
  const WorkedDesign& d = GetParam();
  DesignRecord record;
  set_inputs(record, {d.A, d.B, d.C, d.N, d.RATIO, d.F});
  CalculationScratch scratch;
  calculate_record(record, scratch);

  // The checks do not stop at the first mismatch, so one run names every value of a design that is
  // off.
  for (const auto& list : {d.scratch, d.fields}) {
    for (const Expected& e : list) {
      EXPECT_TRUE(SameToSixFigures(field(record, scratch, e.name), e.value)) << e.name;
    }
  }
}

// The inputs are compared exactly, as the calculation may only read them. The second run starts
// from a record and a scratch that already hold results, so a figure that depended on leftovers of
// an earlier run would show up as a difference.
TEST_P(WorkedDesignTest, LeavesTheInputsAloneAndRepeatsExactly) {
  const WorkedDesign& d = GetParam();
  DesignRecord first;
  set_inputs(first, {d.A, d.B, d.C, d.N, d.RATIO, d.F});
  CalculationScratch scratch;
  calculate_record(first, scratch);
  EXPECT_EQ(first.A, d.A);
  EXPECT_EQ(first.B, d.B);
  EXPECT_EQ(first.C, d.C);
  EXPECT_EQ(first.N, d.N);
  EXPECT_EQ(first.RATIO, d.RATIO);
  EXPECT_EQ(first.F, d.F);

  DesignRecord second = first;
  calculate_record(second, scratch);
  // Compares bytes rather than values, so even a change in the last bit or in the sign of a zero
  // fails.
  EXPECT_EQ(0, std::memcmp(&first, &second, sizeof first));
}

INSTANTIATE_TEST_SUITE_P(Designs, WorkedDesignTest, ::testing::ValuesIn(kWorkedDesigns));

// The first worked design again, this time through the global record. Two of its results are
// enough to show that CALCULATE reads and fills `design`.
TEST(CalculateTest, WorksOnTheGlobalRecord) {
  reset_design();
  design.A = 20;
  design.B = 40;
  design.C = 20;
  design.N = 200;
  design.RATIO = 0.85;
  design.F = 1000;
  CALCULATE();
  EXPECT_TRUE(SameToSixFigures(design.UH, 767.311));
  EXPECT_TRUE(SameToSixFigures(design.PF, 33.0118));
}

// The two forms do not quite meet: at 4 the polynomial gives 2.27398, and the next double above 4
// already gives 2.27353. Moving the boundary case to the other form would break these checks. For
// large t the ratio approaches t / 2 + 1 / 4.
TEST(ResistanceRatioTest, PolynomialUpToFourThenTheUpperForm) {
  EXPECT_EQ(G(0), 1);
  EXPECT_NEAR(G(4), 2.2739844, 1e-12);  // 4 itself takes the polynomial
  const double just_above_four = std::nextafter(4.0, 5.0);
  EXPECT_NEAR(G(just_above_four), 2.2735346, 1e-7);
  EXPECT_LT(G(just_above_four), G(4));  // the small step down as t passes 4
  EXPECT_NEAR(G(1e6), 1e6 / 2 + 0.25, 1e-3);
}

// The sweep crosses the change of form at 4, where the ratio drops slightly. ASSERT ends the loop
// at the first failure instead of repeating it for thousands of steps.
TEST(ResistanceRatioTest, NeverBelowOne) {
  for (double t = 0; t < 50; t += 0.01) {
    ASSERT_GE(G(t), 1) << "t = " << t;
  }
}

// With a depth of 5 and a length of 10, 8 turns give N1 = sqrt(8 x 5 / 10) = 2 and J = 2 - 1 = 1.
// With 7.2 turns N1 = sqrt(3.6) = 1.897, and J takes the value 1000000 instead of N1 - 1.
TEST(LayerCapacitanceTest, FewerThanOnePointNineLayersMakesTheLayerTermNegligible) {
  // N1 = sqrt(N * depth / length): 8 turns, depth 5, length 10 give exactly 2 layers.
  const DesignRecord two_layers = calculated(10, 20, 10, 8, 0.8, 100);
  EXPECT_EQ(two_layers.N1, 2);
  EXPECT_EQ(two_layers.J, 1);

  const DesignRecord under = calculated(10, 20, 10, 7.2, 0.8, 100);  // N1 = 1.897...
  EXPECT_LT(under.N1, 1.9);
  EXPECT_EQ(under.J, 1000000);
  // B is the larger outer dimension here, so its term is 20 x 0.033 = 0.66. The tolerance leaves
  // room for what little remains of the layer term.
  EXPECT_NEAR(under.CS, 20 * 0.033, 1e-4);  // practically the outer-dimension term alone
}

TEST(LayerCapacitanceTest, EqualDiameterAndLengthTakeTheLengthTerm) {
  // B equal to C adds 0.033 C; a square cross-section gives N1 = N2 = sqrt(N).
  const DesignRecord square = calculated(10, 30, 10, 100, 0.8, 100);
  // The depth (30 - 10) / 2 equals the length of 10, so EDIA is 10 whichever of the two it is
  // taken from.
  EXPECT_DOUBLE_EQ(square.N1, 10);
  EXPECT_DOUBLE_EQ(square.N2, 10);
  EXPECT_EQ(square.EDIA, 10);
  const DesignRecord equal = calculated(10, 30, 30, 100, 0.8, 100);
  // Taking off 30 x 0.033 = 0.99 leaves the part due to the layers, which must stay positive.
  const double layer_term = equal.CS - 30 * 0.033;
  EXPECT_GT(layer_term, 0);
  EXPECT_DOUBLE_EQ(equal.CS, layer_term + equal.C * 0.033);
}

// The depth is 165, so DIA = 0.9 x sqrt(150 x 165 / 6) = 57.8 mm. Gauge numbers fall as wire
// thickens and pass 0 near 8.25 mm, so AWG must come out negative rather than stop at 0.
TEST(WireGaugeTest, ThickerThanEightPointTwoFiveMillimetresIsNegative) {
  // DIA = RATIO x sqrt(length x depth / N): a large cross-section with few turns.
  const DesignRecord thick = calculated(10, 340, 150, 6, 0.9, 1);
  EXPECT_GT(thick.DIA, 8.25);
  EXPECT_LT(thick.AWG, 0);
}

// The added 1e190 is large enough to survive rounding beside 1e200, so the winding still has a
// depth.
TEST(AbsurdInputsTest, FiniteOrNotTheCalculationReturns) {
  // Far beyond any real coil the figures may overflow; the calculation must still return.
  const DesignRecord huge_diameter = calculated(1e200, 1e200 + 1e190, 10, 100, 0.8, 100);
  // Only a finite UH of zero or below fails here; overflow and NaN are both accepted.
  EXPECT_TRUE(std::isinf(huge_diameter.UH) || std::isnan(huge_diameter.UH) || huge_diameter.UH > 0);
  // The inductance grows with the square of the turns, and 1e300 squared is far beyond the largest
  // double.
  const DesignRecord huge_turns = calculated(10, 20, 10, 1e300, 0.8, 100);
  EXPECT_TRUE(std::isinf(huge_turns.UH));
  // With both diameters infinite their difference is NaN, so the check asks only that UH is not
  // finite, without choosing between NaN and infinity.
  const DesignRecord infinite =
      calculated(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                 10, 100, 0.8, 100);
  EXPECT_FALSE(std::isfinite(infinite.UH));
}

}  // namespace
}  // namespace layerwind
