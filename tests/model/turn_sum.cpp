// SPDX-License-Identifier: MIT
#include "tests/model/turn_sum.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace layerwind {
namespace {

constexpr double kMu0 = 4 * std::numbers::pi * 1e-4;  // microhenries per millimetre

// K(k) and E(k) from k and k' = sqrt(1 - k^2) by the arithmetic-geometric mean (Abramowitz and
// Stegun 17.6): a_0 = 1, b_0 = k', c_0 = k; K = pi / (2 a_n), E = K (1 - sum 2^(n-1) c_n^2).
void elliptic_integrals(double k, double k_complement, double& K, double& E) {
  double a = 1, b = k_complement, c = k;
  double sum = 0.5 * c * c, power = 0.5;
  for (int n = 0; n < 40 && std::abs(c) > 1e-17 * a; ++n) {
    const double next_a = (a + b) / 2;
    c = (a - b) / 2;
    b = std::sqrt(a * b);
    a = next_a;
    power *= 2;
    sum += power * c * c;
  }
  K = std::numbers::pi / (2 * a);
  E = K * (1 - sum);
}

}  // namespace

// Maxwell: M = mu0 sqrt(r1 r2) ((2 / k - k) K - (2 / k) E), k^2 = 4 r1 r2 / ((r1 + r2)^2 + z^2).
double agm_mutual_inductance(double r1, double r2, double z) {
  const double far = (r1 + r2) * (r1 + r2) + z * z;
  const double k = std::sqrt(4 * r1 * r2 / far);
  const double k_complement = std::sqrt(((r1 - r2) * (r1 - r2) + z * z) / far);
  double K = 0, E = 0;
  elliptic_integrals(k, k_complement, K, E);
  return kMu0 * std::sqrt(r1 * r2) * ((2 / k - k) * K - 2 / k * E);
}

double turn_sum_inductance(const Winding& w) {
  const double wire_radius = w.ratio * w.pitch / 2;
  std::vector<double> radii(w.layers);
  for (int i = 0; i < w.layers; ++i) radii[i] = w.inside_diameter / 2 + (i + 0.5) * w.pitch;
  double sum = 0;
  for (int i = 0; i < w.layers; ++i) {
    const double R = radii[i];
    sum += w.turns_per_layer * kMu0 * R * (std::log(8 * R / wire_radius) - 1.75);
    for (int j = 0; j < w.layers; ++j) {
      // Pairs of distinct turns, each counted from both ends: a turn of layer i and one of layer
      // j that lie `step` turns apart axially occur (turns_per_layer - step) times each way.
      for (int step = 0; step < w.turns_per_layer; ++step) {
        if (i == j && step == 0) continue;
        const double pairs = (step == 0 ? 1 : 2) * (w.turns_per_layer - step);
        sum += pairs * agm_mutual_inductance(R, radii[j], step * w.pitch);
      }
    }
  }
  return sum;
}

}  // namespace layerwind
