#include "model/turns_for.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/calculate.h"
#include "model/limits.h"

namespace layerwind {
namespace {

DesignRecord former(double A, double B, double C, double RATIO, double F) {
  DesignRecord record;
  record.A = A;
  record.B = B;
  record.C = C;
  record.RATIO = RATIO;
  record.F = F;
  return record;
}

double model_inductance(DesignRecord record, double turns) {
  CalculationScratch scratch;
  record.N = turns;
  calculate_record(record, scratch);
  return record.UH;
}

struct TargetCase {
  const char* name;
  DesignRecord former;
  double target_uh;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class TurnsForTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TurnsForTarget, GivesTheTargetInductanceToOnePartInABillion) {
  const TargetCase& c = GetParam();
  const std::optional<double> turns = turns_for(c.target_uh, c.former);
  ASSERT_TRUE(turns.has_value());
  EXPECT_GE(*turns, kLeastTurns);
  EXPECT_LT(std::abs(model_inductance(c.former, *turns) / c.target_uh - 1), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Formers, TurnsForTarget,
    ::testing::Values(
        // Design 1 has 767.311 uH at 200 turns.
        TargetCase{"design_1_back", former(20, 40, 20, 0.85, 1000), 767.311147145438},
        TargetCase{"design_1_small", former(20, 40, 20, 0.85, 1000), 10},
        TargetCase{"flat_large", former(20, 60, 5, 0.7, 200), 1e6},
        TargetCase{"single_layer", former(10, 11, 30, 0.8, 0.05), 2.6},
        TargetCase{"just_above_six_turns", former(20, 40, 20, 0.85, 1000), 0.72523},
        TargetCase{"enormous", former(1, 1.1, 0.1, 0.2, 3000), 1e250}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TurnsFor, SixTurnsExactlyIsReachable) {
  const DesignRecord f = former(20, 40, 20, 0.85, 1000);
  EXPECT_EQ(turns_for(model_inductance(f, 6), f), 6.0);
}

struct UnreachableCase {
  const char* name;
  double target_uh;
};

void PrintTo(const UnreachableCase& c, std::ostream* os) { *os << c.name; }

class TurnsForUnreachable : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(TurnsForUnreachable, FindsNone) {
  EXPECT_FALSE(turns_for(GetParam().target_uh, former(20, 40, 20, 0.85, 1000)).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, TurnsForUnreachable,
    ::testing::Values(UnreachableCase{"below_six_turns", 0.7},  // 6 turns give 0.725 uH
                      UnreachableCase{"zero", 0}, UnreachableCase{"negative", -5},
                      UnreachableCase{"not_a_number", std::numeric_limits<double>::quiet_NaN()},
                      UnreachableCase{"infinite", std::numeric_limits<double>::infinity()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace layerwind
