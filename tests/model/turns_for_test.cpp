// SPDX-License-Identifier: MIT
#include "model/turns_for.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/calculate.h"
#include "model/exact_inductance.h"
#include "model/limits.h"

namespace layerwind {
namespace {

// Checks turns_for, which finds the turns that give a target inductance, by running its answer
// forward again. A former is a design record without turns; calculated() adds the turns and runs
// calculate_record, and inductance_of() reads the result on the formula or the exact basis. One
// table holds targets that must be met to one part in 1e9, the other targets that have no answer,
// each with the outcome that says why. Two single tests cover the boundary at six turns and the
// difference between the two bases.
DesignRecord former(double A, double B, double C, double RATIO, double F) {
  DesignRecord record;
  record.A = A;
  record.B = B;
  record.C = C;
  record.RATIO = RATIO;
  record.F = F;
  return record;
}

// The record is taken by value, so the former in a test's parameters keeps its own N. N must be
// set before calculate_record, which writes its results into the same record.
DesignRecord calculated(DesignRecord record, double turns) {
  CalculationScratch scratch;
  record.N = turns;
  calculate_record(record, scratch);
  return record;
}

double model_inductance(const DesignRecord& record, double turns) {
  return calculated(record, turns).UH;
}

// The inductance of `basis` at `turns`, each computed the way the program reports it.
double inductance_of(TurnsBasis basis, const DesignRecord& record, double turns) {
  // Both bases start from a calculated record: the formula's value is its UH, and the exact
  // inductance is worked out from that same record.
  const DesignRecord r = calculated(record, turns);
  return basis == TurnsBasis::formula ? r.UH : exact_inductance_of(r).inductance_exact_uh;
}

// The default basis lets the formula rows leave the last field out.
struct TargetCase {
  const char* name;
  DesignRecord former;
  double target_uh;
  TurnsBasis basis = TurnsBasis::formula;
};

// GoogleTest finds PrintTo by argument-dependent lookup and prints the row's name in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class TurnsForTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TurnsForTarget, GivesTheTargetInductanceToOnePartInABillion) {
  const TargetCase& c = GetParam();
  const TurnsFor found = turns_for(c.target_uh, c.former, c.basis);
  // An ASSERT, because the turns are a solution only when the outcome is found.
  ASSERT_EQ(found.outcome, TurnsOutcome::found);
  EXPECT_GE(found.turns, kLeastTurns);
  // The first check recomputes the inductance from the turns, the second tests the value turns_for
  // itself reports. Dividing by the target makes the tolerance relative, so one bound serves
  // targets from 0.72523 to 1e308.
  EXPECT_LT(std::abs(inductance_of(c.basis, c.former, found.turns) / c.target_uh - 1), 1e-9);
  EXPECT_LT(std::abs(found.inductance_uh / c.target_uh - 1), 1e-9);
}

constexpr TurnsBasis kExact = TurnsBasis::exact;

INSTANTIATE_TEST_SUITE_P(
    Formers, TurnsForTarget,
    ::testing::Values(
        // Design 1 has 767.311 uH at 200 turns.
        TargetCase{"design_1_back", former(20, 40, 20, 0.85, 1000), 767.311147145438},
        TargetCase{"design_1_small", former(20, 40, 20, 0.85, 1000), 10},
        TargetCase{"flat_large", former(20, 60, 5, 0.7, 200), 1e6},
        TargetCase{"single_layer", former(10, 11, 30, 0.8, 0.05), 2.6},
        TargetCase{"just_above_six_turns", former(20, 40, 20, 0.85, 1000), 0.72523},
        TargetCase{"enormous", former(1, 1.1, 0.1, 0.2, 3000), 1e250},
        // A thin basket, where the formula is far from the exact value.
        TargetCase{"exact_thin_basket", former(100, 100.2, 0.2, 0.85, 100), 100, kExact},
        TargetCase{"exact_design_1", former(20, 40, 20, 0.85, 1000), 767.311147145438, kExact},
        TargetCase{"exact_long_single_layer", former(10, 11, 30, 0.8, 0.05), 2.6, kExact},
        TargetCase{"exact_enormous", former(1, 1.1, 0.1, 0.2, 3000), 1e250, kExact},
        // N squared times one turn's 0.019 uH overflows only at the largest double.
        TargetCase{"exact_past_the_formulas_overflow", former(20, 40, 20, 0.85, 1000), 1e308,
                   kExact}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TurnsFor, SixTurnsExactlyIsReachable) {
  const DesignRecord f = former(20, 40, 20, 0.85, 1000);
  // The target is the model's own value at six turns, so this is the lowest target that counts as
  // found. The turns must come back as exactly 6.0, not merely close to it.
  const TurnsFor found = turns_for(model_inductance(f, 6), f);
  EXPECT_EQ(found.outcome, TurnsOutcome::found);
  EXPECT_EQ(found.turns, 6.0);
}

// The two bases give different turns where the formula is far from the exact value.
TEST(TurnsFor, ExactBasisSolvesTheExactInductanceNotTheFormula) {
  const DesignRecord basket = former(100, 100.2, 0.2, 0.85, 100);
  const TurnsFor by_formula = turns_for(100, basket);
  const TurnsFor by_exact = turns_for(100, basket, kExact);
  ASSERT_EQ(by_formula.outcome, TurnsOutcome::found);
  ASSERT_EQ(by_exact.outcome, TurnsOutcome::found);
  // The formula's turns aim at 100 uH but really give over 105, so the formula reads low on this
  // basket. Inductance rises with turns, so the exact basis must settle on fewer.
  EXPECT_GT(inductance_of(kExact, basket, by_formula.turns), 105);
  EXPECT_LT(by_exact.turns, by_formula.turns);
}

struct UnreachableCase {
  const char* name;
  DesignRecord former;
  double target_uh;
  TurnsBasis basis;
  TurnsOutcome outcome;
};

void PrintTo(const UnreachableCase& c, std::ostream* os) { *os << c.name; }

class TurnsForUnreachable : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(TurnsForUnreachable, SaysWhyNoneIsFound) {
  const UnreachableCase& c = GetParam();
  const TurnsFor found = turns_for(c.target_uh, c.former, c.basis);
  EXPECT_EQ(found.outcome, c.outcome);
  // Below the fewest turns, the result still carries that fewest number and its inductance: for
  // the target 0.7 that is about 0.725 uH, above what was asked. For a bad target only the outcome
  // is checked.
  if (c.outcome == TurnsOutcome::below_fewest) {
    EXPECT_EQ(found.turns, kLeastTurns);
    EXPECT_GT(found.inductance_uh, c.target_uh);
  }
  // The most that was reached falls short (or is NaN where there is no inductance at all).
  if (c.outcome == TurnsOutcome::not_reachable) {
    // Written as a negated >= because every ordered comparison with NaN is false: NaN passes here,
    // whereas EXPECT_LT would fail on it.
    EXPECT_FALSE(found.inductance_uh >= c.target_uh);
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
const DesignRecord kDesign1 = former(20, 40, 20, 0.85, 1000);
constexpr TurnsBasis kFormula = TurnsBasis::formula;
constexpr TurnsOutcome kBelow = TurnsOutcome::below_fewest;
// Also used for the row with no section, where there is no inductance at all rather than one that
// overflows.
constexpr TurnsOutcome kOverflows = TurnsOutcome::not_reachable;
constexpr TurnsOutcome kBad = TurnsOutcome::bad_target;

// The target 1e308 on this former is out of reach for the formula only; the table above solves it
// on the exact basis.
INSTANTIATE_TEST_SUITE_P(
    Targets, TurnsForUnreachable,
    ::testing::Values(UnreachableCase{"below_six_turns", kDesign1, 0.7, kFormula,
                                      kBelow},  // 6 give 0.725
                      UnreachableCase{"exact_below_six_turns", kDesign1, 0.7, kExact, kBelow},
                      UnreachableCase{"zero", kDesign1, 0, kFormula, kBad},
                      UnreachableCase{"negative", kDesign1, -5, kFormula, kBad},
                      UnreachableCase{"not_a_number", kDesign1, kNaN, kFormula, kBad},
                      UnreachableCase{"infinite", kDesign1, kInfinity, kExact, kBad},
                      // The inductance overflows near 3.8e303 uH, short of the target.
                      UnreachableCase{"beyond_overflow", kDesign1, 1e308, kFormula, kOverflows},
                      UnreachableCase{"largest_double", kDesign1,
                                      std::numeric_limits<double>::max(), kFormula, kOverflows},
                      // A section too large for the exact integral has no exact inductance at all.
                      UnreachableCase{"exact_of_no_section", former(1, 1e300, 1, 0.85, 1000), 100,
                                      kExact, kOverflows}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace layerwind
