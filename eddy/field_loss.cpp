// SPDX-License-Identifier: MIT
#include "eddy/field_loss.h"

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "eddy/kept.h"
#include "eddy/loop_field.h"
#include "eddy/round_wire.h"
#include "eddy/turn_lattice.h"
#include "eddy/winding_eddy_currents.h"
#include "model/copper.h"
#include "model/exact_inductance.h"
#include "model/ring_mutuals.h"

namespace layerwind {
namespace {

bool usable(double value) { return std::isfinite(value) && value > 0; }

// The expansions about each wire take its radius as small beside its turn's; they lose accuracy
// as it grows to a good part of it, and mean nothing once the innermost turn's wire would reach
// the axis (possible only with less than one layer, the wire thicker than the winding is deep).
constexpr double kMostWireOverTurnRadius = 1;

// The calculation's grid is summed turn by turn up to this many ring couplings (some 10 ms);
// beyond, where the turns are so many that their discreteness hardly shows, the exact
// inductance of the section stands in.
constexpr double kMostGridCouplings = 2e5;

FieldLoss unusable() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  FieldLoss loss;
  loss.ac_resistance_ohm = loss.q_field = loss.reactance_ohm = nan;
  loss.inductance_at_frequency_uh = loss.inductance_turns_uh = nan;
  loss.dc_resistance_ohm = loss.skin_resistance_ohm = loss.proximity_resistance_ohm = nan;
  loss.radius_over_skin_depth = loss.turns_per_grid_point = nan;
  loss.converged = false;
  return loss;
}

// What the field method needs of a winding besides its grid of turns.
struct LossInputs {
  double bare_mm, F, wire_length_m, inductance_turns_uh, resistivity;
};

FieldLoss loss_on(const TurnLattice& lattice, const LossInputs& in) {
  for (const double value :
       {in.bare_mm, in.F, in.wire_length_m, in.inductance_turns_uh, in.resistivity}) {
    if (!usable(value)) return unusable();
  }
  FieldLoss loss;
  const double radius = in.bare_mm / 2;
  const double q = radius / copper::skin_depth_mm(in.resistivity, in.F);
  loss.radius_over_skin_depth = q;
  // ohm mm^2/m times m over mm^2.
  loss.dc_resistance_ohm = in.resistivity * in.wire_length_m / (std::numbers::pi * radius * radius);
  // The wire's own current: the exact skin factor, and the internal reactance beyond its DC
  // value q^2 / 4 (the mu0 / 8 pi per metre that the turns' inductance already holds).
  const std::complex<double> internal = round_wire::internal_impedance_ratio(q);
  loss.skin_resistance_ohm = loss.dc_resistance_ohm * internal.real();
  const double internal_change = loss.dc_resistance_ohm * (internal.imag() - q * q / 4);

  if (lattice.layers.position.empty() || lattice.columns.position.empty() ||
      !(radius < kMostWireOverTurnRadius * lattice.layers.position.front())) {
    return unusable();
  }
  loss.turns_per_grid_point = lattice.layers.block * lattice.columns.block;
  const EddyCurrents eddy = winding_eddy_currents(lattice, radius, q, in.F);
  loss.converged = eddy.converged;
  loss.proximity_resistance_ohm = eddy.proximity_resistance_ohm;
  loss.ac_resistance_ohm = loss.skin_resistance_ohm + loss.proximity_resistance_ohm;
  const double omega = 2 * std::numbers::pi * in.F / 1000;  // ohms per microhenry
  loss.inductance_turns_uh = in.inductance_turns_uh;
  loss.inductance_at_frequency_uh =
      in.inductance_turns_uh + (internal_change + eddy.reactance_change_ohm) / omega;
  loss.reactance_ohm = omega * loss.inductance_at_frequency_uh;
  // Eddy currents lower the reactance by a share; where the wire is nearly as thick as its
  // turn is wide (far less than a layer on a thin former), the expansions about it can take
  // more than all of it, and give no figure.
  if (!(loss.reactance_ohm > 0)) return unusable();
  loss.q_field = loss.reactance_ohm / loss.ac_resistance_ohm;
  return loss;
}

// The turns of the calculation's grid, every line of it, summed pair by pair.
double grid_inductance_uh(const DesignRecord& r) {
  constexpr double kUnlimited = std::numeric_limits<double>::infinity();
  const double layers = std::ceil(r.N1), columns = std::ceil(r.N2);
  if (!(0.5 * layers * (layers + 1) * columns <= kMostGridCouplings)) {
    return exact_inductance_of(r).inductance_exact_uh;
  }
  const TurnLattice every_turn = turn_lattice(r, kUnlimited, kFewestLumpedLines, kUnlimited);
  const std::vector<double>& radii = every_turn.layers.position;
  const double summed =
      ring_grid_inductance_uh(radii, every_turn.layers.weight, every_turn.columns.weight, r.DP,
                              r.DIA / 2, kMostRingCouplings, ring_mutuals);
  return std::isnan(summed) ? exact_inductance_of(r).inductance_exact_uh : summed;
}

// The same, summed once for a run of designs with the same winding on a thread (a sweep over
// frequency): it depends on the shape and the turns alone.
double grid_inductance_once_uh(const DesignRecord& r) {
  const std::array<double, 8> winding{r.A, r.B, r.C, r.N, r.N1, r.N2, r.DP, r.DIA};
  return kept_for_key(winding, [&] { return grid_inductance_uh(r); });
}

}  // namespace

// Maxwell's mutual inductance of coaxial circles from the flux of one through the other,
// M = 2 pi mu0 flux, several offsets at a time: half the time of one by one.
void mutual_inductances_by_flux(double r1, double r2, const double* z, int count,
                                double* microhenries) {
  constexpr double kMu0 = 4 * std::numbers::pi * 1e-4;  // microhenries per millimetre
  loop_fluxes(r1, r2, z, count, microhenries);
  for (int i = 0; i < count; ++i) microhenries[i] *= 2 * std::numbers::pi * kMu0;
}

FieldLoss field_loss(const DesignRecord& r, double resistivity) {
  for (const double value : {r.A, r.C, r.N, r.F, r.DIA, r.DP, r.N1, r.N2, r.LEN, r.X, r.UH}) {
    if (!usable(value)) return unusable();
  }
  if (!usable(resistivity)) return unusable();
  const TurnLattice lattice = turn_lattice(r);
  if (lattice.layers.position.empty() || lattice.columns.position.empty() ||
      !(r.DIA / 2 < kMostWireOverTurnRadius * lattice.layers.position.front())) {
    return unusable();
  }
  return loss_on(lattice, {r.DIA, r.F, r.LEN, grid_inductance_once_uh(r), resistivity});
}

FieldLoss field_loss(const WindingLattice& wound, double F, double resistivity) {
  if (!usable(wound)) return unusable();
  return loss_on(turn_lattice(wound), {wound.bare_mm, F, wire_length_m(wound),
                                       wound_turns_inductance_uh(wound), resistivity});
}

double wound_turns_inductance_uh(const WindingLattice& wound) {
  // The design search asks for a coil's inductance several times over (to meet the target, to
  // judge the miss, in the coil's figures): summed once for the last coil a thread asked about.
  return kept_for_key(wound,
                      [&] { return wound_inductance_uh(wound, kMostRingCouplings, ring_mutuals); });
}

}  // namespace layerwind
