// SPDX-License-Identifier: MIT
// The loss resistance and Q of a design at its test frequency by the field method: each turn's
// loss is its skin loss plus the loss of the eddy currents that the field of every other turn
// (and of its own ring) drives in it, with the eddy currents of all the turns acting on one
// another, on the grid of turns that the calculation assumes or on the lattice of a wound coil.
// The same eddy currents lower the inductance at high frequency: the inductance at F is the
// exact low-frequency inductance of the turns (a sum over them) less that fall, and the
// reactance and Q here are taken with it. Standard library only, no input or output. The method
// is described in eddy/winding_eddy_currents.h.
//
// Against finite-element solutions of the eddy-current problem for multi-layer and single-layer
// coils and a pancake from 1 kHz to 3 MHz (radius up to 11 skin depths) the loss came within
// 0.6 %, the fall of the inductance within 0.1 % of the inductance, the inductance at F within
// 0.1 % and Q within 0.7 %.
#pragma once

#include "model/design.h"
#include "model/winding_lattice.h"

namespace layerwind {

struct FieldLoss {
  double ac_resistance_ohm = 0;           // loss resistance at F: mean power / (I_peak^2 / 2), ohms
  double q_field = 0;                     // reactance_ohm / ac_resistance_ohm
  double reactance_ohm = 0;               // 2 pi F inductance_at_frequency_uh, ohms
  double inductance_at_frequency_uh = 0;  // the turns' inductance as the eddy currents lower it
  double inductance_turns_uh = 0;         // the turns' exact inductance at low frequency
  double dc_resistance_ohm = 0;           // resistivity x LEN / bare cross-section, ohms
  double skin_resistance_ohm = 0;         // dc_resistance_ohm times the Bessel skin factor, ohms
  double proximity_resistance_ohm = 0;    // the rest of ac_resistance_ohm, ohms
  double radius_over_skin_depth = 0;      // bare radius DIA / 2 over the skin depth at F
  double turns_per_grid_point = 1;  // 1 where every turn is placed; more where the grid is lumped
  bool converged = true;  // false if the eddy currents' solution stopped short of its tolerance
};

// The field method for a design that CALCULATE has filled in (A, B, C, N, F, DIA, DP, N1, N2,
// LEN, X, UH are read), for copper of `resistivity` ohm mm^2/m (copper::resistivity_at gives it
// at a temperature). Costs a few milliseconds at any N: above about 200 turns, turns are lumped
// into blocks. A design with a figure that is not finite and positive, or whose innermost turn's
// wire would reach the axis (less than one layer of wire far thicker than the winding is deep),
// gets NaN throughout.
// The turns' low-frequency inductance is their sum on the calculation's grid, its fractional
// last lines carrying their fraction of the current; on a grid of more than some 10,000 turns,
// the exact inductance of the section (exact_inductance_of).
FieldLoss field_loss(const DesignRecord& calculated, double resistivity);

// The same for the turns of a wound lattice at F kHz, the partial layer where it lies: the DC
// resistance from their wire length, the low-frequency inductance wound_inductance_uh.
FieldLoss field_loss(const WindingLattice& wound, double F, double resistivity);

// Maxwell's mutual inductance of coaxial circles (model/winding_lattice.h's
// MutualInductances) from the flux of one through the other, several offsets at a time: the
// same but for rounding, in half the time of one by one. The direct sum the quicker
// ring_mutuals (model/ring_mutuals.h) that the figures take is held to.
void mutual_inductances_by_flux(double r1, double r2, const double* z, int count,
                                double* microhenries);

// wound_inductance_uh of `wound` with ring_mutuals: what every figure of a wound coil takes.
double wound_turns_inductance_uh(const WindingLattice& wound);

}  // namespace layerwind
