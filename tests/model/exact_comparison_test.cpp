// SPDX-License-Identifier: MIT
// The exact inductance of a design against an independent sum over its real turns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/exact_inductance.h"
#include "tests/model/calculated.h"
#include "tests/model/turn_sum.h"

namespace layerwind {
namespace {

double relative_error(double actual, double expected) { return std::abs(actual / expected - 1); }

// The design record of a winding of whole turns: N1 and N2 come out as its layers and turns.
DesignRecord record_of(const Winding& w) {
  const double A = w.inside_diameter;
  return calculated(A, A + 2 * w.layers * w.pitch, w.turns_per_layer * w.pitch,
                    w.layers * w.turns_per_layer, w.ratio, 1);
}

double percent(double value, double reference) { return (value / reference - 1) * 100; }

struct FilamentCase {
  double r1, r2, z;
};

class FilamentPair : public ::testing::TestWithParam<FilamentCase> {};

// The turn sum's arithmetic-geometric mean and the model's series and library integrals are
// two ways to Maxwell's formula.
TEST_P(FilamentPair, TwoEvaluationsOfMaxwellsFormulaAgree) {
  const auto [r1, r2, z] = GetParam();
  EXPECT_LT(relative_error(agm_mutual_inductance(r1, r2, z), filament_mutual_inductance(r1, r2, z)),
            1e-11);
}

INSTANTIATE_TEST_SUITE_P(Geometries, FilamentPair,
                         ::testing::Values(FilamentCase{10, 10.1, 0}, FilamentCase{10, 10, 0.05},
                                           FilamentCase{10, 10, 100}, FilamentCase{5, 50, 3},
                                           FilamentCase{1.5, 2.5, 1}));

// 504 windings: 1 to 20 layers, 1 to 40 turns a layer, bare wire 0.2 to 0.9 of the pitch, the
// inside diameter 5, 20 and 100 pitches. The exact inductance, the uniform-current value plus
// the round-wire correction, comes within -0.02 to +1.02 % of the sum over the real turns,
// where the uniform-current value alone is as much as 23 % low.
TEST(ExactInductance, ComesWithinAboutOnePercentOfTheRealTurns) {
  int windings = 0;
  for (int layers : {1, 2, 3, 5, 8, 13, 20}) {
    for (int turns : {1, 2, 3, 6, 10, 20, 40}) {
      if (layers * turns < 6) continue;
      for (double ratio : {0.2, 0.5, 0.85, 0.9}) {
        for (double inside_pitches : {5.0, 20.0, 100.0}) {
          const Winding winding{layers, turns, 1.0, inside_pitches, ratio};
          const double sum = turn_sum_inductance(winding);
          const double exact = exact_inductance_of(record_of(winding)).inductance_exact_uh;
          const double error = percent(exact, sum);
          EXPECT_TRUE(error > -0.1 && error < 1.1)
              << layers << " x " << turns << " turns, ratio " << ratio << ", inside diameter "
              << inside_pitches << " pitches: " << error << " %";
          ++windings;
        }
      }
    }
  }
  EXPECT_GT(windings, 0);
}

struct FewTurnsCase {
  const char* name;
  Winding winding;
};

void PrintTo(const FewTurnsCase& c, std::ostream* os) { *os << c.name; }

class FewTurnsOfThinWire : public ::testing::TestWithParam<FewTurnsCase> {};

// Against the uniform-current value the formula looks 14 to 22 % high on these windings; it
// is within about 1 % of their real turns, and so is the error the program reports.
TEST_P(FewTurnsOfThinWire, ReportedErrorIsTheFormulasRealError) {
  const DesignRecord record = record_of(GetParam().winding);
  const ExactInductance exact = exact_inductance_of(record);
  const double real_error = percent(record.UH, turn_sum_inductance(GetParam().winding));
  EXPECT_GT(percent(record.UH, exact.inductance_sheet_uh), 14);
  EXPECT_LT(std::abs(real_error), 2.5);
  EXPECT_NEAR(exact.formula_error_percent, real_error, 1.1);
}

INSTANTIATE_TEST_SUITE_P(
    Windings, FewTurnsOfThinWire,
    ::testing::Values(FewTurnsCase{"two_layers_of_three", {2, 3, 1.0, 5, 0.2}},
                      FewTurnsCase{"three_layers_of_two", {3, 2, 1.0, 5, 0.2}},
                      FewTurnsCase{"two_layers_of_three_wider", {2, 3, 1.0, 10, 0.2}},
                      FewTurnsCase{"two_layers_of_three_widest", {2, 3, 1.0, 20, 0.2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WorkedExact {
  const char* name;
  double A, B, C, N, RATIO;
  double sheet_uh, exact_uh, formula_error_percent;
};

void PrintTo(const WorkedExact& c, std::ostream* os) { *os << c.name; }

class WorkedDesignExact : public ::testing::TestWithParam<WorkedExact> {};

TEST_P(WorkedDesignExact, AddsTheRoundWireCorrection) {
  const WorkedExact& c = GetParam();
  const ExactInductance exact = exact_inductance_of(calculated(c.A, c.B, c.C, c.N, c.RATIO, 1));
  EXPECT_LT(relative_error(exact.inductance_sheet_uh, c.sheet_uh), 5e-6);
  EXPECT_LT(relative_error(exact.inductance_exact_uh, c.exact_uh), 5e-6);
  EXPECT_NEAR(exact.formula_error_percent, c.formula_error_percent, 1e-4);
}

// Design 1's uniform-current value, 766.514 uH, is the one the program has long printed; the
// correction adds 200 x 0.00125 x 15 x (ln(1 / 0.85) + 0.155) = 1.19067 uH.
INSTANTIATE_TEST_SUITE_P(
    Designs, WorkedDesignExact,
    ::testing::Values(WorkedExact{"design_1", 20, 40, 20, 200, 0.85, 766.514, 767.705, -0.05129},
                      WorkedExact{"design_2", 20, 60, 5, 100, 0.7, 356.680, 357.959, -3.21766},
                      WorkedExact{"design_3", 10, 11, 30, 30, 0.8, 2.72831, 2.80276, -6.39420}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExactInductance, NoFiguresWithoutAnExactValue) {
  const ExactInductance exact = exact_inductance_of(calculated(1, 1e300, 1, 6, 0.85, 1));
  EXPECT_TRUE(std::isnan(exact.inductance_sheet_uh));
  EXPECT_TRUE(std::isnan(exact.inductance_exact_uh));
  EXPECT_TRUE(std::isnan(exact.formula_error_percent));
}

}  // namespace
}  // namespace layerwind
