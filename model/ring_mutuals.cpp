// SPDX-License-Identifier: MIT
#include "model/ring_mutuals.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

// With s^2 = (r1 + r2)^2 + z^2, m = 4 r1 r2 / s^2 and u = 1 - m = ((r1 - r2)^2 + z^2) / s^2,
// Maxwell's formula is M = mu0 s G(m), G(m) = (1 - m/2) K(m) - E(m): one function of one
// variable, fitted here once.
//   Near circles (u < 1/1024): the expansions of K and E about m = 1 (DLMF 19.12.1 and 19.12.2),
// G = P(u) lambda + Q(u) with lambda = -ln(u) / 2 and P, Q power series in u.
//   Elsewhere G = m^2 R(m), R analytic but for m = 1 (u = 0), is interpolated at Chebyshev points
// on panels of u growing by 2^(1/4) (Trefethen, Approximation Theory and Approximation Practice,
// SIAM 2013, theorem 8.2: the error falls as rho^-n, rho = x + sqrt(x^2 - 1) with x = 11.6 the
// singularity's place on every such panel, so 15 digits from 11 terms). The values fitted
// come from the same expansion about m = 1 where u < 1/10, else from the power series of R about
// m = 0, whose terms are all positive; both summed in double.

namespace layerwind {
namespace {

constexpr double kMu0 = 4 * std::numbers::pi * 1e-4;  // microhenries per millimetre
constexpr double kNearBelow = 1.0 / 1024;             // u below: the expansion about m = 1
constexpr int kNearTerms = 6;                         // 1024^-6 is below rounding
constexpr int kPanelsAnOctave = 4;                    // of u, each 2^(1/4) wide
constexpr int kPanels = 10 * kPanelsAnOctave;         // from u = 1/1024 to 1
constexpr int kFitPoints = 32;                        // Chebyshev points fitted on each panel

struct Panel {
  double centre = 0, inverse_half_width = 0;
  int terms = 0;
  std::array<double, kFitPoints> monomial{};  // R in powers of (u - centre) / half width
};

struct Fit {
  std::array<double, kNearTerms> P{}, Q{};
  std::array<Panel, kPanels> panels;
  int most_terms = 1;  // of any panel; the others' further terms are zero
};

using Real = double;

// The expansion about m = 1 to n terms: the coefficients of P and Q. With c_n = (1/2)_n / n!
// and d_n = psi(1 + n) - psi(1/2 + n), K = sum c_n^2 u^n (lambda + d_n) and
// E = 1 + sum_(n>=1) c_(n-1) c_n u^n (lambda + d_(n-1) - 1 / ((2n - 1) 2n)).
template <int N>
void near_coefficients(std::array<Real, N>& P, std::array<Real, N>& Q) {
  Real c_before = 0, d_before = 0;
  Real c = 1, d = 2 * std::log(Real(2));
  for (int n = 0; n < N; ++n) {
    if (n > 0) {
      c_before = c;
      d_before = d;
      c *= (2 * n - 1) / Real(2 * n);
      d -= 1 / (Real(n) * (2 * n - 1));
    }
    // G = (1 + u) / 2 K - E.
    P[n] = c * c / 2 + c_before * c_before / 2 - c_before * c;
    Q[n] = c * c * d / 2 + c_before * c_before * d_before / 2;
    if (n > 0) Q[n] -= c_before * c * (d_before - 1 / (Real(2 * n - 1) * (2 * n)));
  }
  Q[0] -= 1;
}

// R = G / m^2 at u, to rounding, for fitting.
Real reference_r(Real u) {
  const Real m = 1 - u;
  if (u < 0.1) {
    constexpr int kTerms = 40;  // 10^-40
    static const auto coefficients = [] {
      std::pair<std::array<Real, kTerms>, std::array<Real, kTerms>> pq;
      near_coefficients<kTerms>(pq.first, pq.second);
      return pq;
    }();
    const Real lambda = -std::log(u) / 2;
    Real sum = 0, power = 1;
    for (int n = 0; n < kTerms; ++n, power *= u) {
      sum += power * (coefficients.first[n] * lambda + coefficients.second[n]);
    }
    return sum / (m * m);
  }
  // R = (pi / 2) sum_(n>=2) k_(n-1) (n - 1) / (2n) m^(n-2), k_n = c_n^2.
  Real sum = 0, power = 1, c = 1;  // c: c_(n-1)
  for (int n = 2; n < 4000; ++n, power *= m) {
    c *= (2 * n - 3) / Real(2 * n - 2);
    const Real term = c * c * (n - 1) / (2 * n) * power;
    sum += term;
    if (term < 1e-22 * sum) break;
  }
  return std::numbers::pi_v<Real> / 2 * sum;
}

Panel fit_panel(double low, double high) {
  Panel panel;
  const Real centre = (Real(low) + high) / 2, half = (Real(high) - low) / 2;
  panel.centre = static_cast<double>(centre);
  panel.inverse_half_width = static_cast<double>(1 / half);
  std::array<Real, kFitPoints> values{}, chebyshev{};
  for (int j = 0; j < kFitPoints; ++j) {
    const Real t = std::cos(std::numbers::pi * (j + 0.5) / kFitPoints);
    values[j] = reference_r(centre + half * t);
  }
  for (int k = 0; k < kFitPoints; ++k) {
    Real sum = 0;
    for (int j = 0; j < kFitPoints; ++j) {
      sum += values[j] * std::cos(std::numbers::pi * k * (j + 0.5) / kFitPoints);
    }
    chebyshev[k] = (k == 0 ? 1 : 2) * sum / kFitPoints;
  }
  // Keep the terms down to a few parts in 1e15 of the value: below, the rounding shows.
  Real size = 0;
  for (const Real c : chebyshev) size += std::abs(c);
  panel.terms = kFitPoints;
  while (panel.terms > 1 && std::abs(chebyshev[panel.terms - 1]) < 4e-15 * size) --panel.terms;
  // To powers of t.
  std::array<Real, kFitPoints> monomial{}, before{}, now{}, next{};
  now[0] = 1;
  for (int k = 0; k < panel.terms; ++k) {
    for (int j = 0; j <= k; ++j) monomial[j] += chebyshev[k] * now[j];
    // T_1 = t T_0, then T_(k+1) = 2 t T_k - T_(k-1).
    next.fill(0);
    for (int j = 0; j + 1 < kFitPoints; ++j) next[j + 1] = (k == 0 ? 1 : 2) * now[j];
    for (int j = 0; j < kFitPoints; ++j) next[j] -= before[j];
    before = now;
    now = next;
  }
  for (int j = 0; j < kFitPoints; ++j) panel.monomial[j] = static_cast<double>(monomial[j]);
  return panel;
}

Fit make_fit() {
  Fit fit;
  std::array<Real, kNearTerms> P, Q;
  near_coefficients<kNearTerms>(P, Q);
  for (int n = 0; n < kNearTerms; ++n) {
    fit.P[n] = static_cast<double>(P[n]);
    fit.Q[n] = static_cast<double>(Q[n]);
  }
  for (int k = 0; k < kPanels; ++k) {
    const double width = 1.0 / kPanelsAnOctave;
    fit.panels[k] = fit_panel(kNearBelow * std::pow(2.0, k * width),
                              k + 1 == kPanels ? 1.0 : kNearBelow * std::pow(2.0, (k + 1) * width));
    fit.most_terms = std::max(fit.most_terms, fit.panels[k].terms);
  }
  return fit;
}

const Fit& fit() {
  static const Fit fitted = make_fit();
  return fitted;
}

// The panel of u at or above kNearBelow: the binary exponent of (1024 u)^kPanelsAnOctave.
int panel_of(double u) {
  double scaled = 1;
  for (int k = 0; k < kPanelsAnOctave; ++k) scaled *= u / kNearBelow;
  const auto exponent = static_cast<int>((std::bit_cast<std::uint64_t>(scaled) >> 52) & 0x7ff);
  return std::clamp(exponent - 1023, 0, kPanels - 1);
}

// One at a time.
double g_of(const Fit& f, double u, double m) {
  if (u < kNearBelow) {
    const double lambda = -0.5 * std::log(u);
    double p = f.P[kNearTerms - 1], q = f.Q[kNearTerms - 1];
    for (int n = kNearTerms - 2; n >= 0; --n) {
      p = p * u + f.P[n];
      q = q * u + f.Q[n];
    }
    return p * lambda + q;
  }
  const Panel& panel = f.panels[panel_of(u)];
  const double t = (u - panel.centre) * panel.inverse_half_width;
  double r = panel.monomial[panel.terms - 1];
  for (int j = panel.terms - 2; j >= 0; --j) r = r * t + panel.monomial[j];
  return m * m * r;
}

// Four at once, each lane's chain of products its own, so that they overlap.
constexpr int kLanes = 4;

std::array<double, kLanes> g_near(const Fit& f, const std::array<double, kLanes>& u) {
  std::array<double, kLanes> p, q, g;
  p.fill(f.P[kNearTerms - 1]);
  q.fill(f.Q[kNearTerms - 1]);
  for (int n = kNearTerms - 2; n >= 0; --n) {
    for (int lane = 0; lane < kLanes; ++lane) {
      p[lane] = p[lane] * u[lane] + f.P[n];
      q[lane] = q[lane] * u[lane] + f.Q[n];
    }
  }
  for (int lane = 0; lane < kLanes; ++lane) g[lane] = p[lane] * -0.5 * std::log(u[lane]) + q[lane];
  return g;
}

std::array<double, kLanes> g_on_panels(const Fit& f, const std::array<double, kLanes>& u,
                                       const std::array<double, kLanes>& m) {
  const double* c0 = f.panels[panel_of(u[0])].monomial.data();
  const double* c1 = f.panels[panel_of(u[1])].monomial.data();
  const double* c2 = f.panels[panel_of(u[2])].monomial.data();
  const double* c3 = f.panels[panel_of(u[3])].monomial.data();
  const auto place = [&f](double x) {
    const Panel& panel = f.panels[panel_of(x)];
    return (x - panel.centre) * panel.inverse_half_width;
  };
  const double t0 = place(u[0]), t1 = place(u[1]), t2 = place(u[2]), t3 = place(u[3]);
  // Even and odd powers as two chains in t^2 each, the lanes' chains all independent.
  const double w0 = t0 * t0, w1 = t1 * t1, w2 = t2 * t2, w3 = t3 * t3;
  const int last = f.most_terms - 1 + f.most_terms % 2;  // odd: the last odd power kept
  double e0 = c0[last - 1], e1 = c1[last - 1], e2 = c2[last - 1], e3 = c3[last - 1];
  double o0 = c0[last], o1 = c1[last], o2 = c2[last], o3 = c3[last];
  for (int j = last - 2; j > 0; j -= 2) {
    o0 = o0 * w0 + c0[j];
    o1 = o1 * w1 + c1[j];
    o2 = o2 * w2 + c2[j];
    o3 = o3 * w3 + c3[j];
    e0 = e0 * w0 + c0[j - 1];
    e1 = e1 * w1 + c1[j - 1];
    e2 = e2 * w2 + c2[j - 1];
    e3 = e3 * w3 + c3[j - 1];
  }
  const double r0 = e0 + t0 * o0, r1 = e1 + t1 * o1, r2 = e2 + t2 * o2, r3 = e3 + t3 * o3;
  return {m[0] * m[0] * r0, m[1] * m[1] * r1, m[2] * m[2] * r2, m[3] * m[3] * r3};
}

}  // namespace

void ring_mutuals(double r1, double r2, const double* z, int count, double* microhenries) {
  const Fit& f = fit();
  const double sum2 = (r1 + r2) * (r1 + r2), difference2 = (r1 - r2) * (r1 - r2);
  const double product4 = 4 * r1 * r2;
  int first = 0;
  for (; first + kLanes <= count; first += kLanes) {
    std::array<double, kLanes> s2, u, m;
    for (int lane = 0; lane < kLanes; ++lane) {
      const double z2 = z[first + lane] * z[first + lane];
      s2[lane] = sum2 + z2;
      const double inverse = 1 / s2[lane];
      u[lane] = (difference2 + z2) * inverse;
      m[lane] = product4 * inverse;
    }
    const auto near = [](double x) { return x < kNearBelow; };
    std::array<double, kLanes> g;
    if (std::none_of(u.begin(), u.end(), near)) {
      g = g_on_panels(f, u, m);
    } else if (std::all_of(u.begin(), u.end(), near)) {
      g = g_near(f, u);
    } else {
      for (int lane = 0; lane < kLanes; ++lane) g[lane] = g_of(f, u[lane], m[lane]);
    }
    for (int lane = 0; lane < kLanes; ++lane) {
      microhenries[first + lane] = kMu0 * std::sqrt(s2[lane]) * g[lane];
    }
  }
  for (; first < count; ++first) {
    const double z2 = z[first] * z[first];
    const double s2 = sum2 + z2;
    const double inverse = 1 / s2;
    microhenries[first] =
        kMu0 * std::sqrt(s2) * g_of(f, (difference2 + z2) * inverse, product4 * inverse);
  }
}

}  // namespace layerwind
