// SPDX-License-Identifier: MIT
#include "model/exact_inductance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace layerwind {
namespace {

constexpr double kMu0 = 4 * std::numbers::pi * 1e-4;  // microhenries per millimetre
constexpr double kPi = std::numbers::pi;

double relative_error(double actual, double expected) { return std::abs(actual / expected - 1); }

// The Brooks coil: inside diameter 2c, outside 4c, length c; L = 0.025491 c N^2 uH, c in cm.
struct BrooksCase {
  double c_mm;
  double turns;
};

void PrintTo(const BrooksCase& c, std::ostream* os) {
  *os << "c = " << c.c_mm << " mm, " << c.turns << " turns";
}

class BrooksCoil : public ::testing::TestWithParam<BrooksCase> {};

TEST_P(BrooksCoil, MatchesThePublishedConstant) {
  const auto [c, turns] = GetParam();
  const double published = 0.025491 * (c / 10) * turns * turns;
  EXPECT_LT(relative_error(exact_inductance(2 * c, 4 * c, c, turns), published), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(TwoSizesTwoTurnCounts, BrooksCoil,
                         ::testing::Values(BrooksCase{10, 1}, BrooksCase{10, 250},
                                           BrooksCase{63.5, 1}, BrooksCase{63.5, 250}));

// Nagaoka's coefficient for a current sheet of radius a and length l, from its closed form in
// complete elliptic integrals of the modulus k = 2a / sqrt(4a^2 + l^2).
double nagaoka_coefficient(double a, double l) {
  const double k2 = 4 * a * a / (4 * a * a + l * l);
  const double k = std::sqrt(k2);
  const double k_complement = l / std::sqrt(4 * a * a + l * l);
  const double K = std::comp_ellint_1(k);
  const double E = std::comp_ellint_2(k);
  return 4 / (3 * kPi * k_complement) * (k_complement * k_complement / k2 * (K - E) + E - k);
}

class CurrentSheet : public ::testing::TestWithParam<double> {};

// A winding of vanishing radial depth is a current sheet: L = mu0 pi a^2 N^2 / l times
// Nagaoka's coefficient. The depth left here, 1e-5 of the radius, changes L by less than 1e-6.
TEST_P(CurrentSheet, TendsToNagaokasFormula) {
  const double length_over_diameter = GetParam();
  const double a = 10, depth = 1e-4;
  const double l = length_over_diameter * 2 * a;
  const double sheet = kMu0 * kPi * a * a / l * nagaoka_coefficient(a, l);
  EXPECT_LT(relative_error(exact_inductance(2 * a - depth, 2 * a + depth, l, 1), sheet), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(ShortSquareAndLong, CurrentSheet, ::testing::Values(0.2, 1.0, 5.0));

TEST(CurrentSheet, ReferenceCoefficientMatchesNagaokasTable) {
  EXPECT_NEAR(nagaoka_coefficient(1, 2), 0.6884, 1e-4);  // length equal to the diameter
}

// A thin ring of square section far from the axis: L = mu0 a N^2 (ln(8a / R) - 2), with
// R = 0.447049 times the side, Maxwell's geometric mean distance of a square from itself.
TEST(ThinRing, MatchesMaxwellsFormulaWithTheGeometricMeanDistance) {
  const double side = 0.1, inside = 2000;
  const double a = inside / 2 + side / 2;
  const double expected = kMu0 * a * (std::log(8 * a / (0.447049 * side)) - 2);
  EXPECT_LT(relative_error(exact_inductance(inside, inside + 2 * side, side, 1), expected), 1e-5);
}

TEST(ExactInductance, GrowsAsTheSquareOfTheTurns) {
  const double one = exact_inductance(20, 40, 20, 1);
  EXPECT_LT(relative_error(exact_inductance(20, 40, 20, 200), one * 40000), 1e-15);
  EXPECT_LT(relative_error(exact_inductance(20, 40, 20, 6.5), one * 42.25), 1e-15);
}

// Shapes from every corner of what the limits allow: the value must stop changing, at far
// better than the claimed 1e-5, as the points per panel grow.
struct Shape {
  const char* name;
  double A, B, C;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class Convergence : public ::testing::TestWithParam<Shape> {};

TEST_P(Convergence, StopsChangingAsTheRefinementGrows) {
  const Shape& s = GetParam();
  const double finest = exact_inductance(s.A, s.B, s.C, 1, kExactMostPoints);
  double previous_error = 1;
  for (int points = 4; points < kExactMostPoints; points += 2) {
    const double error = relative_error(exact_inductance(s.A, s.B, s.C, 1, points), finest);
    if (points >= kExactDefaultPoints) {
      EXPECT_LT(error, 1e-9) << points << " points";
    } else if (previous_error > 1e-12) {
      EXPECT_LT(error, previous_error) << points << " points";
    }
    previous_error = error;
  }
  EXPECT_LT(relative_error(exact_inductance(s.A, s.B, s.C, 1), finest), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    AcrossTheInputRange, Convergence,
    ::testing::Values(Shape{"brooks", 20, 40, 10}, Shape{"design_1", 20, 40, 20},
                      Shape{"flat", 20, 60, 5}, Shape{"single_layer", 10, 11, 30},
                      Shape{"thin_pancake", 1, 2000, 0.1}, Shape{"long_solenoid", 20, 20.1, 2000},
                      Shape{"thin_basket_far_out", 2000, 2000.2, 0.1},
                      Shape{"smallest", 1, 1.1, 0.1}, Shape{"huge_disc", 1, 1e7, 0.1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExactInductance, RefusesSectionsItCannotMeasure) {
  EXPECT_TRUE(std::isnan(exact_inductance(1e300, 1e300 + 0.1, 1, 1)));  // B rounds to A
  EXPECT_TRUE(std::isnan(exact_inductance(1, 1e300, 1, 1)));
  EXPECT_TRUE(std::isnan(exact_inductance(1, 2, 1e300, 1)));
}

// The filament formula itself, against its limits: two loops far apart couple as magnetic
// dipoles, and two close loops as mu0 r (ln(8r / d) - 2) at distance d.
TEST(FilamentMutualInductance, TendsToTheDipoleCouplingFarApart) {
  const double r1 = 3, r2 = 5, z = 4000;
  const double dipoles = kMu0 * kPi * r1 * r1 * r2 * r2 / (2 * std::pow(z, 3));
  EXPECT_LT(relative_error(filament_mutual_inductance(r1, r2, z), dipoles), 1e-5);
}

TEST(FilamentMutualInductance, TendsToTheLogarithmOfCloseLoops) {
  const double r = 100, d = 1e-4;
  const double close = kMu0 * r * (std::log(8 * r / d) - 2);
  EXPECT_LT(relative_error(filament_mutual_inductance(r, r, d), close), 1e-7);
  EXPECT_LT(relative_error(filament_mutual_inductance(r + d, r, 0), close), 1e-6);
}

TEST(FilamentMutualInductance, AgreesWithTheClosedFormAcrossItsSeriesBounds) {
  // Between the series about k = 0 and k = 1 and the closed form there is no step.
  for (double r2 : {1.2, 1.5, 1.6, 2.0, 10.0, 60.0, 77.0, 79.0, 200.0}) {
    const double k2 = 4 * r2 / ((1 + r2) * (1 + r2));
    const double k = std::sqrt(k2);
    const double closed = kMu0 * std::sqrt(r2) *
                          ((2 / k - k) * std::comp_ellint_1(k) - 2 / k * std::comp_ellint_2(k));
    EXPECT_LT(relative_error(filament_mutual_inductance(1, r2, 0), closed), 1e-11) << r2;
    EXPECT_EQ(filament_mutual_inductance(1, r2, 0.5), filament_mutual_inductance(r2, 1, 0.5));
  }
}

// The arithmetic-geometric mean against the library's integrals over the moduli where the
// coupling uses them. The library loses digits as k grows (1e-13 of E at k^2 = 0.95), so the
// tolerance is its own.
TEST(EllipticIntegrals, AgreeWithTheLibrary) {
  for (int i = 0; i <= 950; ++i) {
    const double k2 = i / 1000.0;
    const double k = std::sqrt(k2);
    const EllipticIntegrals both = complete_elliptic_integrals(k2, 1 - k2);
    EXPECT_LT(relative_error(both.K, std::comp_ellint_1(k)), 2e-13) << k2;
    EXPECT_LT(relative_error(both.E, std::comp_ellint_2(k)), 2e-13) << k2;
  }
  const EllipticIntegrals zero = complete_elliptic_integrals(0, 1);
  EXPECT_DOUBLE_EQ(zero.K, kPi / 2);
  EXPECT_DOUBLE_EQ(zero.E, kPi / 2);
}

// Against values worked to 30 digits (for the doubles nearest 0.5, 0.9, 0.95 and 0.999 as
// k^2), to within a few units of the last place, up to where the coupling's series take over
// and beyond.
TEST(EllipticIntegrals, MatchValuesWorkedToThirtyDigits) {
  struct Reference {
    double k2, K, E;
  };
  const Reference references[] = {
      {0.5, 1.8540746773013719184, 1.3506438810476755025},
      {0.9, 2.5780921133481732927, 1.1047747327040733079},
      {0.95, 2.9083372484445516723, 1.0604737277662782859},
      {0.999, 4.841132560550296587, 1.0021707908344451676},
  };
  for (const Reference& r : references) {
    const EllipticIntegrals both = complete_elliptic_integrals(r.k2, 1 - r.k2);
    EXPECT_LT(relative_error(both.K, r.K), 2e-15) << r.k2;
    EXPECT_LT(relative_error(both.E, r.E), 2e-15) << r.k2;
  }
}

}  // namespace
}  // namespace layerwind
