// SPDX-License-Identifier: MIT
// The winding as a builder winds it: whole turns on a square lattice whose pitch p is the wire's
// diameter over the insulation. T turns lie side by side across each layer; W whole layers lie
// one on another, each wound back over the one before it; then, when the turns do not fill whole
// layers, a last layer of k turns (0 < k < T) that begins where the last whole layer ended and
// runs on the same way. The winding's box is the lattice's: length T p, outside diameter
// inside + 2 (W + [k > 0]) p.
//
// Places. Layer i (0 innermost) has its turns' centres at radius inside / 2 + (i + 1/2) p;
// column j (0 to T - 1) has them at z = (j + 1/2 - T / 2) p from the winding's midplane, so
// column 0 is at the end z = -T p / 2 (the start end).
//
// Order along the wire. The wire starts at the start end of the innermost layer: turn 0 is
// layer 0, column 0. Even layers run from column 0 to column T - 1, odd layers back from column
// T - 1 to column 0, each layer's first turn lying over the last turn of the layer below. So the
// partial layer occupies columns 0 to k - 1 when W is even and columns T - k to T - 1 when W is
// odd, and the wire ends at its column k - 1 or T - k, respectively (or, with no partial layer,
// at column T - 1 when W is odd and column 0 when W is even).
//
// The exact low-frequency inductance of those turns is summed here; nothing here does input or
// output.
#pragma once

#include <cstdint>
#include <vector>

namespace layerwind {

// How to wind N whole turns: counts held as reals, each a whole number (exact up to 2^53).
struct WindingPlan {
  double turns_per_layer = 0;   // T, at least 1
  double whole_layers = 0;      // W
  double last_layer_turns = 0;  // k, less than turns_per_layer; 0 when there is no partial layer

  double layers() const { return whole_layers + (last_layer_turns > 0 ? 1 : 0); }
  double turns() const { return whole_layers * turns_per_layer + last_layer_turns; }

  friend bool operator==(const WindingPlan&, const WindingPlan&) = default;
};

// `count` as a whole number when it is within a millionth (in proportion) of one, else as it is:
// a box 20 layers deep by rounding is 20 layers deep, not 19 and a partial one.
double nearly_whole(double count);

// `turns` whole turns across at most `across` turns per layer (a real: the length over the
// pitch; its whole part counts, a count within a millionth of a whole number taken as that
// number), at least one turn per layer and no more than the turns, layer on layer.
WindingPlan plan_of_turns(double turns, double across);

// Where one turn lies.
struct TurnPlace {
  int layer = 0;         // 0 innermost
  int column = 0;        // 0 at the start end
  double radius_mm = 0;  // of the turn's centre
  double z_mm = 0;       // of the turn's centre, from the winding's midplane
};

struct WindingLattice {
  double inside_mm = 0;  // the former's diameter: the innermost turns lie half a pitch outside it
  double pitch_mm = 0;   // p: the wire's diameter over the insulation, turn to turn both ways
  double bare_mm = 0;    // the copper's diameter, less than pitch_mm
  WindingPlan plan;

  friend bool operator==(const WindingLattice&, const WindingLattice&) = default;

  int layers() const { return static_cast<int>(plan.layers()); }
  int turns_per_layer() const { return static_cast<int>(plan.turns_per_layer); }
  std::int64_t turns() const { return static_cast<std::int64_t>(plan.turns()); }
  double length_mm() const { return plan.turns_per_layer * pitch_mm; }
  double outside_mm() const { return inside_mm + 2 * plan.layers() * pitch_mm; }

  double layer_radius_mm(int layer) const { return inside_mm / 2 + (layer + 0.5) * pitch_mm; }
  double column_z_mm(int column) const {
    return (column + 0.5 - plan.turns_per_layer / 2) * pitch_mm;
  }
  // The turns of `layer`: T for whole layers, k for the partial one.
  int turns_in_layer(int layer) const;
  // The columns layer `layer` occupies: first_column(layer) up to first_column(layer) +
  // turns_in_layer(layer) - 1.
  int first_column(int layer) const;
  // Turn `n` along the wire, 0 to turns() - 1.
  TurnPlace turn(std::int64_t n) const;
  // Every turn in the order of the wire.
  std::vector<TurnPlace> turns_along_wire() const;
};

// Whether `lattice` can be wound: finite positive diameters with bare < pitch, an inside
// diameter above 0, and a plan of at least one turn.
bool usable(const WindingLattice& lattice);

// The length of wire in the turns, metres: each turn a circle through its centre.
double wire_length_m(const WindingLattice& lattice);

// The low-frequency inductance of the turns, microhenries: Maxwell's mutual inductance of
// coaxial circles for every pair of turns (on the turns' centres) and each turn's own
// inductance as a ring of round wire carrying a uniform current, mu0 R (ln(8 R / a) - 7/4)
// (R the ring's radius, a the bare wire's). The pairs are grouped by the two layers and the
// axial offset, so the cost is about layers^2 x T / 2 ring couplings (some 50 ns each). Beyond
// kMostRingCouplings of them (tens of thousands of turns, where the turns' discreteness matters
// little) the turns are taken as spread at uniform current density over N / T layers' depth,
// with the calculation's correction for round wire, as exact_inductance_of does. NaN for a
// lattice that is not usable.
inline constexpr double kMostRingCouplings = 1e6;

// Maxwell's mutual inductance of coaxial circles of radii r1 and r2 mm, z[i] mm apart, into
// microhenries[i] for i < count; filament_mutual_inductance one by one unless a quicker way is
// given.
using MutualInductances = void (*)(double r1, double r2, const double* z, int count,
                                   double* microhenries);
void mutual_inductances(double r1, double r2, const double* z, int count, double* microhenries);

// How a sum takes the offsets along a layer pair far from the nearest: each one, or, on a grid
// of more than 64 columns, from an interpolant through a few dozen of them (within a few parts
// in 1e15 of the sum over each; the page, built small, takes each).
enum class FarOffsets { each, interpolated };

double wound_inductance_uh(const WindingLattice& lattice,
                           double most_couplings = kMostRingCouplings,
                           MutualInductances mutual = mutual_inductances,
                           FarOffsets far = FarOffsets::interpolated);

// The same sum for rings on a grid of `radii.size()` layers by `column_weights.size()` columns
// `pitch_mm` apart, the ring of layer i and column j carrying layer_weights[i] x column_weights[j]
// of the current (the model's grid with its fractional last lines): the inductance of the turns
// as the field method places them. NaN beyond `most_couplings` ring couplings.
double ring_grid_inductance_uh(const std::vector<double>& radii,
                               const std::vector<double>& layer_weights,
                               const std::vector<double>& column_weights, double pitch_mm,
                               double wire_radius_mm, double most_couplings = kMostRingCouplings,
                               MutualInductances mutual = mutual_inductances,
                               FarOffsets far = FarOffsets::interpolated);

}  // namespace layerwind
