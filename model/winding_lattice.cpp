// SPDX-License-Identifier: MIT
#include "model/winding_lattice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "model/calculate.h"
#include "model/exact_inductance.h"

namespace layerwind {
namespace {

constexpr double kMu0 = 4 * std::numbers::pi * 1e-4;  // microhenries per millimetre
constexpr double kWholeWithin = 1e-6;

// The turns of `a`'s layer whose column lies `offset` columns before one of `b`'s layer: the
// pairs of turns, one in each, at that axial offset.
double pairs_at_offset(int a_first, int a_count, int b_first, int b_count, int offset) {
  const int from = std::max(a_first, b_first - offset);
  const int to = std::min(a_first + a_count, b_first + b_count - offset);
  return std::max(0, to - from);
}

// The sum of weights[i] values[i], four partial sums side by side so that the additions overlap.
double weighted_sum(const double* weights, const double* values, int count) {
  double part[4] = {0, 0, 0, 0};
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    for (int lane = 0; lane < 4; ++lane) part[lane] += weights[i + lane] * values[i + lane];
  }
  for (; i < count; ++i) part[0] += weights[i] * values[i];
  return (part[0] + part[1]) + (part[2] + part[3]);
}

// A ring of round wire with uniform current: Maxwell's and Rosa's self-inductance of a circle of
// radius R whose wire has radius a, valid while a is small beside R.
double ring_self_inductance(double R, double a) { return kMu0 * R * (std::log(8 * R / a) - 1.75); }

double spread_inductance_uh(const WindingLattice& w) {
  const double N = w.plan.turns();
  const double depth_layers = N / w.plan.turns_per_layer;
  const double B = w.inside_mm + 2 * depth_layers * w.pitch_mm;
  const double mean_radius = (w.inside_mm + B) / 4;
  return exact_inductance(w.inside_mm, B, w.length_mm(), N) +
         round_wire_correction_uh(N, mean_radius, w.bare_mm / w.pitch_mm);
}

}  // namespace

double nearly_whole(double count) {
  const double whole = std::round(count);
  return std::abs(count - whole) <= kWholeWithin * std::max(1.0, std::abs(count)) ? whole : count;
}

WindingPlan plan_of_turns(double turns, double across) {
  const double fit = std::floor(nearly_whole(across));
  const double total = std::round(turns);
  WindingPlan plan;
  plan.turns_per_layer = std::max(1.0, std::min(fit, total));
  plan.whole_layers = std::floor(total / plan.turns_per_layer);
  plan.last_layer_turns = total - plan.whole_layers * plan.turns_per_layer;
  return plan;
}

int WindingLattice::turns_in_layer(int layer) const {
  return layer < plan.whole_layers ? turns_per_layer() : static_cast<int>(plan.last_layer_turns);
}

int WindingLattice::first_column(int layer) const {
  const bool forward = layer % 2 == 0;
  return forward ? 0 : turns_per_layer() - turns_in_layer(layer);
}

TurnPlace WindingLattice::turn(std::int64_t n) const {
  const std::int64_t per_layer = turns_per_layer();
  TurnPlace place;
  place.layer = static_cast<int>(n / per_layer);
  const int along = static_cast<int>(n % per_layer);
  place.column = place.layer % 2 == 0 ? along : turns_per_layer() - 1 - along;
  place.radius_mm = layer_radius_mm(place.layer);
  place.z_mm = column_z_mm(place.column);
  return place;
}

std::vector<TurnPlace> WindingLattice::turns_along_wire() const {
  std::vector<TurnPlace> places;
  if (!usable(*this)) return places;
  places.reserve(static_cast<std::size_t>(turns()));
  for (std::int64_t n = 0; n < turns(); ++n) places.push_back(turn(n));
  return places;
}

bool usable(const WindingLattice& w) {
  const WindingPlan& plan = w.plan;
  return std::isfinite(w.inside_mm) && w.inside_mm > 0 && std::isfinite(w.pitch_mm) &&
         w.bare_mm > 0 && w.bare_mm < w.pitch_mm && plan.turns_per_layer >= 1 &&
         plan.whole_layers >= 0 && plan.last_layer_turns >= 0 &&
         plan.last_layer_turns < plan.turns_per_layer && plan.turns() >= 1 &&
         plan.layers() * plan.turns_per_layer < std::numeric_limits<int>::max();
}

double wire_length_m(const WindingLattice& w) {
  if (!usable(w)) return std::numeric_limits<double>::quiet_NaN();
  double circles_mm = 0;
  for (int layer = 0; layer < w.layers(); ++layer) {
    circles_mm += w.turns_in_layer(layer) * 2 * std::numbers::pi * w.layer_radius_mm(layer);
  }
  return circles_mm / 1000;
}

double wound_inductance_uh(const WindingLattice& w, double most_couplings,
                           MutualInductances mutual) {
  if (!usable(w)) return std::numeric_limits<double>::quiet_NaN();
  const int layers = w.layers(), across = w.turns_per_layer();
  const double couplings = 0.5 * layers * (layers + 1.0) * across;
  if (couplings > most_couplings) return spread_inductance_uh(w);
  const double wire_radius = w.bare_mm / 2;
  std::vector<double> offsets(across), mutuals(across);
  for (int offset = 0; offset < across; ++offset) offsets[offset] = offset * w.pitch_mm;
  // The pairs of turns at each offset, b's turn that many columns after a's or before it: those
  // of two whole layers once, those with the partial layer as they come.
  const auto pairs_of = [&w, across](int a, int b, std::vector<double>& pairs) {
    const int a_first = w.first_column(a), a_count = w.turns_in_layer(a);
    const int b_first = w.first_column(b), b_count = w.turns_in_layer(b);
    for (int offset = 0; offset < across; ++offset) {
      pairs[offset] = pairs_at_offset(a_first, a_count, b_first, b_count, offset);
      if (offset > 0) pairs[offset] += pairs_at_offset(a_first, a_count, b_first, b_count, -offset);
    }
  };
  std::vector<double> whole_pairs(across), partial_pairs(across);
  pairs_of(0, 0, whole_pairs);
  const bool partial = w.plan.last_layer_turns > 0;
  double sum = 0;
  for (int a = 0; a < layers; ++a) {
    const double ra = w.layer_radius_mm(a);
    sum += w.turns_in_layer(a) * ring_self_inductance(ra, wire_radius);
    for (int b = a; b < layers; ++b) {
      const bool with_partial = partial && b == layers - 1;
      if (with_partial) pairs_of(a, b, partial_pairs);
      const std::vector<double>& pairs = with_partial ? partial_pairs : whole_pairs;
      // A turn with itself is its self-inductance, and within one layer each pair is met from
      // both of its turns.
      const int first = a == b ? 1 : 0;
      mutual(ra, w.layer_radius_mm(b), offsets.data() + first, across - first,
             mutuals.data() + first);
      sum += (a == b ? 1 : 2) *
             weighted_sum(pairs.data() + first, mutuals.data() + first, across - first);
    }
  }
  return sum;
}

void mutual_inductances(double r1, double r2, const double* z, int count, double* microhenries) {
  for (int i = 0; i < count; ++i) microhenries[i] = filament_mutual_inductance(r1, r2, z[i]);
}

double ring_grid_inductance_uh(const std::vector<double>& radii,
                               const std::vector<double>& layer_weights,
                               const std::vector<double>& column_weights, double pitch_mm,
                               double wire_radius_mm, double most_couplings,
                               MutualInductances mutual) {
  const std::size_t layers = radii.size(), columns = column_weights.size();
  if (layers == 0 || columns == 0 || layer_weights.size() != layers ||
      0.5 * layers * (layers + 1.0) * columns > most_couplings) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // The columns' weights paired at each offset, both ways: the current-weighted count of ring
  // pairs.
  std::vector<double> paired(columns, 0);
  for (std::size_t offset = 0; offset < columns; ++offset) {
    for (std::size_t j = 0; j + offset < columns; ++j) {
      paired[offset] += column_weights[j] * column_weights[j + offset];
    }
    if (offset > 0) paired[offset] *= 2;
  }
  std::vector<double> offsets(columns), mutuals(columns);
  for (std::size_t offset = 0; offset < columns; ++offset) offsets[offset] = offset * pitch_mm;
  double sum = 0;
  for (std::size_t a = 0; a < layers; ++a) {
    sum += layer_weights[a] * layer_weights[a] * paired[0] *
           ring_self_inductance(radii[a], wire_radius_mm);
    for (std::size_t b = a; b < layers; ++b) {
      const double layer_pair = (a == b ? 1 : 2) * layer_weights[a] * layer_weights[b];
      const std::size_t first = a == b ? 1 : 0;
      const int count = static_cast<int>(columns - first);
      mutual(radii[a], radii[b], offsets.data() + first, count, mutuals.data() + first);
      sum += layer_pair * weighted_sum(paired.data() + first, mutuals.data() + first, count);
    }
  }
  return sum;
}

}  // namespace layerwind
