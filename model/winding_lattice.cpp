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

// The sum over the offsets along a layer pair, sum_d weights[d] M(r_a, r_b, d p) from offset
// `first` (0 or 1) on. On a long grid the far offsets' mutuals come from their interpolant at
// Chebyshev points in t = ln z: M depends on z^2 alone and is analytic but where z^2 is real
// and at most -(r_a - r_b)^2, so in t it is analytic within |Im t| < pi/2 whatever the radii,
// and the interpolant's error on an interval of half-width h falls as rho^-n with
// rho = b / h + sqrt((b / h)^2 + 1), b just inside pi/2 (Trefethen, Approximation Theory and
// Approximation Practice, SIAM 2013, theorem 8.2). The weighted sum of the interpolant over the
// offsets is a fixed weight at each point, worked out once for the grid from its Chebyshev
// coefficients (ibid., chapter 3): some 40-60 mutuals stand for hundreds or thousands.
#if defined(LAYERWIND_EVERY_OFFSET)
constexpr bool kInterpolateFarOffsets = false;  // the page keeps its size
#else
constexpr bool kInterpolateFarOffsets = true;
#endif

class OffsetSums {
 public:
  // `uses`: the layer pairs the sums will be asked for, to judge whether the interpolant's
  // set-up pays.
  OffsetSums(const std::vector<double>& weights, double pitch_mm, FarOffsets far, double uses) {
    const int columns = static_cast<int>(weights.size());
    int near = columns, points = 0;
    double low = 0, high = 0;
    if (kInterpolateFarOffsets && far == FarOffsets::interpolated && columns > 4 * kNearOffsets) {
      low = std::log(double(kNearOffsets));
      high = std::log(columns - 1.0);
      const double width = kStrip / ((high - low) / 2);
      const double rho = width + std::sqrt(width * width + 1);
      points = static_cast<int>(std::ceil(kDigits / std::log10(rho)));
      // A mutual costs some ten steps of the set-up's sums, which take points per offset.
      const double saved = uses * (columns - kNearOffsets - points);
      if (columns - kNearOffsets > 2 * points && 10 * saved > double(columns) * points) {
        near = kNearOffsets;
      }
    }
    for (int d = 0; d < near; ++d) {
      z_.push_back(d * pitch_mm);
      weight_.push_back(weights[d]);
    }
    if (near == columns) return;
    // Chebyshev points of the first kind on [low, high] in ln d, and their weights: the far
    // offsets' weighted moments of T_k, then the weight of point j, the interpolant's sum over
    // the offsets by its coefficient formula (2/n) sum_k' T_k(x_j) T_k(x).
    // T_k at every far offset side by side, k by k; each moment summed a block of offsets at a
    // time, so that rounding grows with the blocks' count, not the offsets'.
    const int far_count = columns - near;
    std::vector<double> before(far_count, 1), now(far_count), at(far_count), moments(points, 0);
    for (int i = 0; i < far_count; ++i) {
      at[i] = (2 * std::log(double(near + i)) - low - high) / (high - low);
      now[i] = at[i];
    }
    const auto moment = [&](const std::vector<double>& t) {
      double total = 0;
      for (int from = 0; from < far_count; from += 64) {
        double block = 0;
        for (int i = from; i < std::min(far_count, from + 64); ++i)
          block += weights[near + i] * t[i];
        total += block;
      }
      return total;
    };
    moments[0] = moment(before);
    for (int k = 1; k < points; ++k) {
      moments[k] = moment(now);
      for (int i = 0; i < far_count; ++i) {
        const double next = 2 * at[i] * now[i] - before[i];
        before[i] = now[i];
        now[i] = next;
      }
    }
    std::vector<double> x(points), shares(points);
    for (int j = 0; j < points; ++j) {
      const double angle = std::numbers::pi * (j + 0.5) / points;
      x[j] = std::cos(angle);
      double share = moments[0] / 2, before = 1, now = x[j];
      for (int k = 1; k < points; ++k) {
        share += now * moments[k];
        const double next = 2 * x[j] * now - before;
        before = now;
        now = next;
      }
      shares[j] = 2 * share / points;
    }
    for (int j = 0; j < points; ++j) {
      z_.push_back(pitch_mm * std::exp(low + (x[j] + 1) / 2 * (high - low)));
      weight_.push_back(shares[j]);
    }
  }

  double sum(MutualInductances mutual, double ra, double rb, int first) const {
    const int count = static_cast<int>(z_.size()) - first;
    values_.resize(z_.size());
    mutual(ra, rb, z_.data() + first, count, values_.data() + first);
    return weighted_sum(weight_.data() + first, values_.data() + first, count);
  }

 private:
  static constexpr int kNearOffsets = 16;  // summed one by one: the log singularity at 0
  static constexpr double kStrip = 1.5;    // within pi/2
  static constexpr double kDigits = 16;
  std::vector<double> z_, weight_;  // the offsets summed and their weights
  mutable std::vector<double> values_;
};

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

double wound_inductance_uh(const WindingLattice& w, double most_couplings, MutualInductances mutual,
                           FarOffsets far) {
  if (!usable(w)) return std::numeric_limits<double>::quiet_NaN();
  const int layers = w.layers(), across = w.turns_per_layer();
  const double couplings = 0.5 * layers * (layers + 1.0) * across;
  if (couplings > most_couplings) return spread_inductance_uh(w);
  const double wire_radius = w.bare_mm / 2;
  // The pairs of turns at each offset, b's turn that many columns after a's or before it: the
  // same for any two whole layers, and for a whole layer with the partial one.
  const auto pairs_of = [&w, across](int a, int b) {
    const int a_first = w.first_column(a), a_count = w.turns_in_layer(a);
    const int b_first = w.first_column(b), b_count = w.turns_in_layer(b);
    std::vector<double> pairs(across);
    for (int offset = 0; offset < across; ++offset) {
      pairs[offset] = pairs_at_offset(a_first, a_count, b_first, b_count, offset);
      if (offset > 0) pairs[offset] += pairs_at_offset(a_first, a_count, b_first, b_count, -offset);
    }
    return pairs;
  };
  const int last = layers - 1;
  const bool partial = w.plan.last_layer_turns > 0;
  const double whole_layers = w.plan.whole_layers;
  const OffsetSums whole(pairs_of(0, 0), w.pitch_mm, far, 0.5 * whole_layers * (whole_layers + 1));
  const OffsetSums with_partial(pairs_of(0, last), w.pitch_mm, partial ? far : FarOffsets::each,
                                whole_layers);
  const OffsetSums partial_alone(pairs_of(last, last), w.pitch_mm, partial ? far : FarOffsets::each,
                                 1);
  double sum = 0;
  for (int a = 0; a < layers; ++a) {
    const double ra = w.layer_radius_mm(a);
    sum += w.turns_in_layer(a) * ring_self_inductance(ra, wire_radius);
    for (int b = a; b < layers; ++b) {
      const OffsetSums& offsets = !partial || b < last ? whole
                                  : a < last           ? with_partial
                                                       : partial_alone;
      // A turn with itself is its self-inductance, and within one layer each pair is met from
      // both of its turns.
      sum += (a == b ? 1 : 2) * offsets.sum(mutual, ra, w.layer_radius_mm(b), a == b ? 1 : 0);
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
                               MutualInductances mutual, FarOffsets far) {
  const std::size_t layers = radii.size(), columns = column_weights.size();
  if (layers == 0 || columns == 0 || layer_weights.size() != layers ||
      0.5 * layers * (layers + 1.0) * columns > most_couplings) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // The columns' weights paired at each offset, both ways: the current-weighted count of ring
  // pairs.
  std::vector<double> paired(columns, 0);
  const double last = column_weights.back();
  const bool whole_but_last = std::all_of(column_weights.begin(), column_weights.end() - 1,
                                          [](double w) { return w == 1; });
  for (std::size_t offset = 0; offset < columns; ++offset) {
    if (whole_but_last) {
      // Whole columns but the last: the pair that has the last column, and the rest.
      paired[offset] =
          static_cast<double>(columns - 1 - offset) + (offset == 0 ? last * last : last);
    } else {
      for (std::size_t j = 0; j + offset < columns; ++j) {
        paired[offset] += column_weights[j] * column_weights[j + offset];
      }
    }
    if (offset > 0) paired[offset] *= 2;
  }
  const OffsetSums offsets(paired, pitch_mm, far, 0.5 * layers * (layers + 1.0));
  double sum = 0;
  for (std::size_t a = 0; a < layers; ++a) {
    sum += layer_weights[a] * layer_weights[a] * paired[0] *
           ring_self_inductance(radii[a], wire_radius_mm);
    for (std::size_t b = a; b < layers; ++b) {
      const double layer_pair = (a == b ? 1 : 2) * layer_weights[a] * layer_weights[b];
      sum += layer_pair * offsets.sum(mutual, radii[a], radii[b], a == b ? 1 : 0);
    }
  }
  return sum;
}

}  // namespace layerwind
