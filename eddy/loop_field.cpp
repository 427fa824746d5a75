// SPDX-License-Identifier: MIT
#include "eddy/loop_field.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The field (Smythe, Static and Dynamic Electricity, 7.10; Jackson 5.37), with
// d^2 = (R - r)^2 + z^2, s^2 = (R + r)^2 + z^2, m = 4 R r / s^2 = 1 - d^2 / s^2:
//     Hz = [2 R (R - r) E / d^2 + m D] / (2 pi s),
//     Hr = z R [E / (1 - m) - 2 D] / (pi s^3),     D = (K - E) / m,
// written so that nothing cancels but what the geometry itself cancels: D comes straight from
// the mean's sums, 1 - m from d^2 / s^2, and the bracket of Hr, which is of order m, from its
// power series where m is small. One at a time, the derivatives along the axis are carried
// through every step as dual numbers, so they are as exact as the field; several at a time
// (loop_fields) they come from the integrals' derivatives in m instead, in closed form, which
// needs the mean on plain values only.

namespace layerwind {
namespace {

constexpr double kPi = std::numbers::pi;

// A value with its derivative along z.
struct Dual {
  double v = 0;
  double d = 0;
  Dual() = default;
  Dual(double value, double derivative = 0) : v(value), d(derivative) {}
};
Dual operator+(Dual a, Dual b) { return {a.v + b.v, a.d + b.d}; }
Dual operator-(Dual a, Dual b) { return {a.v - b.v, a.d - b.d}; }
Dual operator*(Dual a, Dual b) { return {a.v * b.v, a.d * b.v + a.v * b.d}; }
Dual operator/(Dual a, Dual b) { return {a.v / b.v, (a.d * b.v - a.v * b.d) / (b.v * b.v)}; }
Dual sqrt(Dual a) {
  const double root = std::sqrt(a.v);
  return {root, a.d / (2 * root)};
}
double sqrt(double a) { return std::sqrt(a); }
double value(double a) { return a; }
double value(Dual a) { return a.v; }

// K, E and D = (K - E) / m by the arithmetic-geometric mean of 1 and sqrt(1 - m), from m and
// from 1 - m given separately: a_n, b_n converge to M, K = pi / (2M), and with c_0^2 = m,
// c_(n+1) = c_n^2 / (4 a_(n+1)), E = K (1 - S) with S = sum 2^(n-1) c_n^2. Here S / m is
// summed directly, so D keeps full precision at small m.
template <typename T>
struct EllipticSet {
  T K, E, D;
  T tail;  // D / K - 1/2: the sum past its first term, for D - K / 2 without cancellation
};

// The mean for `Lanes` arguments at once, step by step together: each lane's chain of square
// roots and divisions is long and its own, so interleaved they overlap. A lane whose sum has
// converged takes the others' further steps unchanged but for rounding: its a and b are equal
// and its next terms far below it.
template <typename T, int Lanes>
std::array<EllipticSet<T>, Lanes> elliptic_by_mean(const std::array<T, Lanes>& m,
                                                   const std::array<T, Lanes>& complement) {
  std::array<T, Lanes> a, b, scaled_square, tail;  // scaled_square: c_n^2 / m; tail: S / m - 1/2
  for (int lane = 0; lane < Lanes; ++lane) {
    a[lane] = 1;
    b[lane] = sqrt(complement[lane]);
    scaled_square[lane] = 1;
    tail[lane] = 0;
  }
  double weight = 0.5;
  for (int n = 0; n < 40; ++n) {
    weight *= 2;
    bool converged = true;
    for (int lane = 0; lane < Lanes; ++lane) {
      const T next_a = 0.5 * (a[lane] + b[lane]);
      b[lane] = sqrt(a[lane] * b[lane]);
      // c_(n+1)^2 / m = (c_n^2 / m)^2 m / (16 a_(n+1)^2)
      scaled_square[lane] =
          scaled_square[lane] * scaled_square[lane] * m[lane] / (16.0 * next_a * next_a);
      a[lane] = next_a;
      tail[lane] = tail[lane] + weight * scaled_square[lane];
      converged = converged && value(scaled_square[lane]) * value(m[lane]) <= 1e-18;
    }
    if (converged) break;
  }
  std::array<EllipticSet<T>, Lanes> sets;
  for (int lane = 0; lane < Lanes; ++lane) {
    const T K = kPi / (2.0 * a[lane]);
    const T D = K * (0.5 + tail[lane]);
    sets[lane] = {K, K - m[lane] * D, D, tail[lane]};
  }
  return sets;
}

// Two lanes of doubles, in the vector extension GCC and Clang share: what one SSE2 instruction
// holds where the processor has it, plain pairs of operations elsewhere.
using Two = double __attribute__((vector_size(2 * sizeof(double))));

Two load_two(const double* from) {
  Two value;
  std::memcpy(&value, from, sizeof value);
  return value;
}
void store_two(double* to, Two value) { std::memcpy(to, &value, sizeof value); }
Two splat(double x) { return Two{x, x}; }
Two root(Two x) {
#if defined(__SSE2__)
  return reinterpret_cast<Two>(_mm_sqrt_pd(reinterpret_cast<__m128d>(x)));
#else
  return Two{std::sqrt(x[0]), std::sqrt(x[1])};
#endif
}

// The mean of elliptic_by_mean() for 2 kPairs plain arguments, two lanes to an operation: the
// same operations in the same order, so the same roundings. Every lane takes as many steps as
// the slowest needs; one whose sum has converged is left unchanged by them but for rounding.
template <int kPairs>
void mean_by_pairs(const Two* m, const Two* complement, Two* mean, Two* tail) {
  Two a[kPairs], b[kPairs], scaled_square[kPairs];
  for (int pair = 0; pair < kPairs; ++pair) {
    a[pair] = splat(1);
    b[pair] = root(complement[pair]);
    scaled_square[pair] = splat(1);
    tail[pair] = splat(0);
  }
  double weight = 0.5;
  for (int n = 0; n < 40; ++n) {
    weight *= 2;
    bool converged = true;
    for (int pair = 0; pair < kPairs; ++pair) {
      const Two next_a = 0.5 * (a[pair] + b[pair]);
      b[pair] = root(a[pair] * b[pair]);
      scaled_square[pair] =
          scaled_square[pair] * scaled_square[pair] * m[pair] / (16.0 * next_a * next_a);
      a[pair] = next_a;
      tail[pair] += weight * scaled_square[pair];
      const Two size = scaled_square[pair] * m[pair];
      converged = converged && size[0] <= 1e-18 && size[1] <= 1e-18;
    }
    if (converged) break;
  }
  for (int pair = 0; pair < kPairs; ++pair) mean[pair] = a[pair];
}

template <>
std::array<EllipticSet<double>, 4> elliptic_by_mean<double, 4>(
    const std::array<double, 4>& m, const std::array<double, 4>& complement) {
  constexpr int kPairs = 2;
  Two parameter[kPairs], complements[kPairs], mean[kPairs], tail[kPairs];
  for (int pair = 0; pair < kPairs; ++pair) {
    parameter[pair] = load_two(&m[2 * pair]);
    complements[pair] = load_two(&complement[2 * pair]);
  }
  mean_by_pairs<kPairs>(parameter, complements, mean, tail);
  std::array<EllipticSet<double>, 4> sets;
  for (int lane = 0; lane < 4; ++lane) {
    const double K = kPi / (2.0 * mean[lane / 2][lane % 2]);
    const double sum = tail[lane / 2][lane % 2];
    const double D = K * (0.5 + sum);
    sets[lane] = {K, K - m[lane] * D, D, sum};
  }
  return sets;
}

// Power-series coefficients about m = 0 of K, E and of B(m) = E / (1 - m) - 2 D, all over
// pi / 2: k_n = ((2n)! / (4^n n!^2))^2, e_n = -k_n / (2n - 1), and b_n from them. b_0 = 0.
constexpr int kSeriesTerms = 16;
struct BracketSeries {
  std::array<double, kSeriesTerms> b{};
};

BracketSeries make_bracket_series() {
  std::array<double, kSeriesTerms + 2> k{}, e{};
  double root = 1;  // (2n)! / (4^n n!^2)
  for (int n = 0; n < kSeriesTerms + 2; ++n) {
    if (n > 0) root *= (2.0 * n - 1) / (2.0 * n);
    k[n] = root * root;
    e[n] = -k[n] / (2.0 * n - 1);
  }
  BracketSeries series;
  double partial_e = 0;
  for (int n = 0; n < kSeriesTerms; ++n) {
    partial_e += e[n];
    series.b[n] = partial_e - 2 * (k[n + 1] - e[n + 1]);
  }
  series.b[0] = 0;  // exactly: 1 - 2 (1/4 + 1/4)
  return series;
}

// Below this m the series for the bracket of Hr is summed: 0.05^16 is far below rounding.
constexpr double kBracketSeriesBelow = 0.05;

Dual hr_bracket_series(Dual m) {
  static const BracketSeries series = make_bracket_series();
  Dual sum = 0;
  for (int n = kSeriesTerms - 1; n >= 1; --n) sum = (sum + series.b[n]) * m;
  return (kPi / 2) * sum;
}

}  // namespace

CompleteElliptic complete_elliptic(double m) {
  if (!(m >= 0 && m < 1)) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return m == 1 ? CompleteElliptic{std::numeric_limits<double>::infinity(), 1}
                  : CompleteElliptic{nan, nan};
  }
  const EllipticSet<double> set = elliptic_by_mean<double, 1>({m}, {1 - m})[0];
  return {set.K, set.E};
}

namespace {

// Where the loop's field at (r, z) starts: the distances and the parameter, with z a dual.
struct LoopGeometry {
  Dual z, d2, s2, m, complement;
};
LoopGeometry loop_geometry(double R, double r, double z) {
  LoopGeometry g;
  g.z = Dual(z, 1);
  g.d2 = (R - r) * (R - r) + g.z * g.z;
  g.s2 = (R + r) * (R + r) + g.z * g.z;
  g.m = (4 * R * r) / g.s2;
  g.complement = g.d2 / g.s2;
  return g;
}

LoopField field_from(double R, double r, const LoopGeometry& g, const EllipticSet<Dual>& ke) {
  const Dual zd = g.z, d2 = g.d2, s2 = g.s2, m = g.m, complement = g.complement;
  const Dual s = sqrt(s2);

  const Dual axial = (2 * R * (R - r)) * ke.E / d2 + m * ke.D;
  const Dual hz = axial / ((2 * kPi) * s);

  const Dual bracket =
      m.v < kBracketSeriesBelow ? hr_bracket_series(m) : ke.E / complement - 2.0 * ke.D;
  const Dual hr = (R / kPi) * zd * bracket / (s2 * s);
  // flux = s [(1 - m/2) K - E] / (2 pi) = s m (D - K/2) / (2 pi), from A_phi (Smythe 7.10).
  const double flux = s.v * m.v * ke.K.v * ke.tail.v / (2 * kPi);
  return {hr.v, hz.v, hr.d, hz.d, flux};
}

constexpr int kLanes = 4;

}  // namespace

LoopField loop_field(double R, double r, double z) {
  const LoopGeometry g = loop_geometry(R, r, z);
  return field_from(R, r, g, elliptic_by_mean<Dual, 1>({g.m}, {g.complement})[0]);
}

void loop_fluxes(double R, double r, const double* z, int count, double* fluxes) {
  for (int first = 0; first < count; first += kLanes) {
    std::array<double, kLanes> m, complement, s;
    for (int lane = 0; lane < kLanes; ++lane) {
      const double offset = z[std::min(first + lane, count - 1)];
      const double d2 = (R - r) * (R - r) + offset * offset;
      const double s2 = (R + r) * (R + r) + offset * offset;
      m[lane] = 4 * R * r / s2;
      complement[lane] = d2 / s2;
      s[lane] = std::sqrt(s2);
    }
    const std::array<EllipticSet<double>, kLanes> sets =
        elliptic_by_mean<double, kLanes>(m, complement);
    for (int lane = 0; lane < kLanes && first + lane < count; ++lane) {
      fluxes[first + lane] = s[lane] * m[lane] * sets[lane].K * sets[lane].tail / (2 * kPi);
    }
  }
}

namespace {

// The parts of kLanes fields that take square roots and divisions, two lanes to an operation:
// the distances' reciprocals and the arithmetic-geometric mean on plain values.
constexpr int kFieldLanes = 8;
struct LaneParts {
  std::array<double, kFieldLanes> z, s2, inverse_s2, inverse_d2, inverse_s, m, complement, mean,
      tail;
};

void lane_parts(double R, double r, LaneParts& p) {
  constexpr int kPairs = kFieldLanes / 2;
  const Two four_Rr = splat(4 * R * r), near2 = splat((R - r) * (R - r)),
            far2 = splat((R + r) * (R + r));
  Two m[kPairs], complements[kPairs];
  for (int pair = 0; pair < kPairs; ++pair) {
    const Two z = load_two(&p.z[2 * pair]);
    const Two d2 = near2 + z * z, s2 = far2 + z * z;
    const Two inverse_s2 = 1.0 / s2, inverse_d2 = 1.0 / d2;
    const Two complement = d2 * inverse_s2;
    m[pair] = four_Rr * inverse_s2;
    store_two(&p.s2[2 * pair], s2);
    store_two(&p.inverse_s2[2 * pair], inverse_s2);
    store_two(&p.inverse_d2[2 * pair], inverse_d2);
    store_two(&p.inverse_s[2 * pair], root(inverse_s2));
    store_two(&p.m[2 * pair], m[pair]);
    store_two(&p.complement[2 * pair], complement);
    complements[pair] = complement;
  }
  Two mean[kPairs], tail[kPairs];
  mean_by_pairs<kPairs>(m, complements, mean, tail);
  for (int pair = 0; pair < kPairs; ++pair) {
    store_two(&p.mean[2 * pair], mean[pair]);
    store_two(&p.tail[2 * pair], tail[pair]);
  }
}

// The field from its parts, with multiplications only, for one lane (T double) or two (T Two),
// the same operations either way. The derivatives along z follow from those of the integrals in
// m (Abramowitz and Stegun 17.3.11-12: dK/dm = (E - (1 - m) K) / (2 m (1 - m)),
// dE/dm = (E - K) / (2 m)), written so that nothing cancels:
//     dE/dm = -D / 2,    dD/dm = K [1/2 - tail (1 + (1 - m)) / m] / (2 (1 - m)),
// with dm/dz = -2 z m / s^2; then the field's formulas above, differentiated by hand. Where m
// is small (`series`, one lane only) the bracket of Hr comes from its power series.
template <typename T>
[[gnu::always_inline]] inline std::array<T, 5> field_of(double R, double r, double inverse_four_Rr,
                                                        const LaneParts& p, int lane, bool series) {
  const auto at = [lane](const std::array<double, kFieldLanes>& part) {
    if constexpr (std::is_same_v<T, double>) {
      return part[lane];
    } else {
      return load_two(&part[lane]);
    }
  };
  const T z = at(p.z), s2 = at(p.s2), inverse_s2 = at(p.inverse_s2);
  const T inverse_d2 = at(p.inverse_d2), inverse_s = at(p.inverse_s);
  const T m = at(p.m), complement = at(p.complement), tail = at(p.tail);
  const T K = kPi / (2 * at(p.mean));
  const T D = K * (0.5 + tail), E = K - m * D;
  const T dm = -2 * z * m * inverse_s2;
  const T inverse_complement = s2 * inverse_d2;
  const T dE = -0.5 * D;
  const T dD =
      K * (0.5 - tail * (1 + complement) * (s2 * inverse_four_Rr)) * 0.5 * inverse_complement;

  const double gap = 2 * R * (R - r);
  const T axial = gap * E * inverse_d2 + m * D;
  const T axial_dz = gap * inverse_d2 * (dE * dm - 2 * z * E * inverse_d2) + dm * (D + m * dD);
  const T hz_scale = inverse_s / (2 * kPi);

  T bracket = E * inverse_complement - 2 * D;
  T bracket_dz = dm * ((dE + E * inverse_complement) * inverse_complement - 2 * dD);
  if constexpr (std::is_same_v<T, double>) {
    if (series) {
      const Dual sum = hr_bracket_series(Dual(m, dm));
      bracket = sum.v;
      bracket_dz = sum.d;
    }
  }
  const T hr_scale = (R / kPi) * inverse_s2 * inverse_s;
  const T s = s2 * inverse_s;
  return {hr_scale * z * bracket, hz_scale * axial,
          hr_scale * (bracket + z * bracket_dz - 3 * z * z * bracket * inverse_s2),
          hz_scale * (axial_dz - axial * z * inverse_s2), s * m * K * tail / (2 * kPi)};
}

// The fields of lanes `lane` and `lane + 1` (of which `count` are wanted) into fields[].
void pair_fields(double R, double r, double inverse_four_Rr, const LaneParts& p, int lane,
                 int count, LoopField* fields) {
#if defined(__SSE2__)
  // Where the processor has no vectors of two doubles the pair would be two lanes' code.
  if (count == 2 && p.m[lane] >= kBracketSeriesBelow && p.m[lane + 1] >= kBracketSeriesBelow) {
    const std::array<Two, 5> two = field_of<Two>(R, r, inverse_four_Rr, p, lane, false);
    for (int half = 0; half < 2; ++half) {
      fields[half] = {two[0][half], two[1][half], two[2][half], two[3][half], two[4][half]};
    }
    return;
  }
#endif
  for (int one = 0; one < count; ++one) {
    const std::array<double, 5> f = field_of<double>(R, r, inverse_four_Rr, p, lane + one,
                                                     p.m[lane + one] < kBracketSeriesBelow);
    fields[one] = {f[0], f[1], f[2], f[3], f[4]};
  }
}

}  // namespace

void loop_fields(double R, double r, const double* z, int count, LoopField* fields) {
  const double inverse_four_Rr = 1 / (4 * R * r);
  LaneParts parts;
  for (int first = 0; first < count; first += kFieldLanes) {
    for (int lane = 0; lane < kFieldLanes; ++lane) {
      parts.z[lane] = z[std::min(first + lane, count - 1)];
    }
    lane_parts(R, r, parts);
    for (int lane = 0; lane < kFieldLanes && first + lane < count; lane += 2) {
      pair_fields(R, r, inverse_four_Rr, parts, lane, std::min(2, count - first - lane),
                  fields + first + lane);
    }
  }
}

}  // namespace layerwind
