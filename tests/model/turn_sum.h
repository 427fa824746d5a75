// SPDX-License-Identifier: MIT
// An independent low-frequency inductance of a winding of whole turns: every turn a circle of
// round wire on the square grid of the calculation, summed pair by pair. Shares no code with
// the model's exact inductance, so that each checks the other.
#pragma once

namespace layerwind {

// A winding of `layers` x `turns_per_layer` turns at `pitch` mm (the diameter over the
// insulation), the innermost layer's turns centred half a pitch outside `inside_diameter` / 2,
// bare wire `ratio` x `pitch` across. As a design record: A = inside_diameter,
// B = A + 2 layers pitch, C = turns_per_layer pitch, N = layers turns_per_layer.
struct Winding {
  int layers;
  int turns_per_layer;
  double pitch;
  double inside_diameter;
  double ratio;
};

// Microhenries: the mutual inductance of every pair of turns as coaxial filaments on the wire
// centres (Maxwell's formula, the elliptic integrals by the arithmetic-geometric mean) plus
// each turn's self-inductance as a ring of round wire with uniform current,
// mu0 R (ln(8R / a) - 7/4), R the ring's radius and a the wire's.
double turn_sum_inductance(const Winding& winding);

// Maxwell's mutual inductance of coaxial circular filaments of radii r1, r2 mm, z mm apart, in
// microhenries, with the elliptic integrals by the arithmetic-geometric mean.
double agm_mutual_inductance(double r1, double r2, double z);

}  // namespace layerwind
