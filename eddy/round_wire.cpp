// SPDX-License-Identifier: MIT
#include "eddy/round_wire.h"

#include <array>
#include <cmath>
#include <limits>

#include "eddy/kept.h"

// Every figure here is a ratio of modified Bessel functions I_m(x) at x = (1 + j) q, q = a /
// delta, so the functions themselves, which grow as e^q, are never formed and nothing overflows
// at any q. Below kLargeArgument the power series is summed; from it on, Hankel's asymptotic
// expansion (Abramowitz and Stegun 9.7.1). The series' terms outgrow the result by about
// e^((sqrt 2 - 1) q), a few hundred at q = 18, and the expansion leaves out a part of relative
// size e^(-2q), 2e-16 at q = 18: both are within a few units of 1e-13 there.

namespace layerwind::round_wire {
namespace {

using Complex = std::complex<double>;

constexpr double kLargeArgument = 18;
constexpr int kHighestOrder = kHighestHarmonic + 1;  // chi_m needs I_(m+1)
constexpr int kMostTerms = 400;

// Each function of order 0..kHighestOrder in a form from which every ratio follows:
// I_m(x) = (x / 2)^m part[m] for the series, I_m(x) = e^x / sqrt(2 pi x) part[m] for the
// expansion.
struct BesselParts {
  std::array<Complex, kHighestOrder + 1> part{};
  bool asymptotic = false;
};

// Sum over k of y^k / (k! (k + m)!), y = x^2 / 4 = j q^2 / 2: I_m(x) = (x / 2)^m times this.
Complex reduced_series(int m, Complex y) {
  double factorial = 1;
  for (int i = 2; i <= m; ++i) factorial *= i;
  Complex term = 1 / factorial, sum = term;
  for (int k = 1; k < kMostTerms; ++k) {
    term *= y / (static_cast<double>(k) * (k + m));
    sum += term;
    if (std::abs(term) <= 1e-17 * std::abs(sum)) break;
  }
  return sum;
}

// Hankel's sum: sum over k of (-1)^k a_k(m) / x^k, a_k(m) = prod_{i<=k} (4m^2 - (2i - 1)^2) /
// (k! 8^k). The terms fall until k is about 2|x|, far beyond where they reach rounding.
Complex hankel_sum(int m, Complex x) {
  const double mu = 4.0 * m * m;
  Complex term = 1, sum = 1;
  for (int k = 1; k < kMostTerms; ++k) {
    const double odd = 2.0 * k - 1;
    term *= -(mu - odd * odd) / (8.0 * k) / x;
    sum += term;
    if (std::abs(term) <= 1e-17 * std::abs(sum)) break;
  }
  return sum;
}

BesselParts bessel_parts_at(double q) {
  BesselParts parts;
  const Complex x(q, q);
  if (q >= kLargeArgument) {
    parts.asymptotic = true;
    for (int m = 0; m <= kHighestOrder; ++m) parts.part[m] = hankel_sum(m, x);
  } else {
    const Complex y(0, q * q / 2);
    for (int m = 0; m <= kHighestOrder; ++m) parts.part[m] = reduced_series(m, y);
  }
  return parts;
}

// The same, kept for the last q a thread asked about: a design takes the skin factor and
// every harmonic's answer at one q.
const BesselParts& bessel_parts(double q) {
  return kept_for_key(q, [q] { return bessel_parts_at(q); });
}

}  // namespace

std::complex<double> internal_impedance_ratio(double q) {
  if (std::isnan(q) || q < 0) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(q)) return {q, q};
  const BesselParts& parts = bessel_parts(q);
  // Series: (x / 2) I0 / I1 = s0 / s1. Expansion: (x / 2) A0 / A1.
  if (parts.asymptotic) return Complex(q, q) / 2.0 * parts.part[0] / parts.part[1];
  return parts.part[0] / parts.part[1];
}

double skin_factor(double q) { return internal_impedance_ratio(q).real(); }

std::complex<double> harmonic_response(int m, double q) {
  if (m < 1 || m > kHighestHarmonic || std::isnan(q) || q < 0) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (std::isinf(q)) return 1;
  const BesselParts& parts = bessel_parts(q);
  // Series: I_(m+1) / I_(m-1) = (x / 2)^2 s_(m+1) / s_(m-1). Expansion: A_(m+1) / A_(m-1).
  if (parts.asymptotic) return parts.part[m + 1] / parts.part[m - 1];
  return Complex(0, q * q / 2) * parts.part[m + 1] / parts.part[m - 1];
}

double proximity_factor(double q) {
  if (std::isinf(q) && q > 0) return q;
  return q * q * harmonic_response(1, q).imag();
}

}  // namespace layerwind::round_wire
