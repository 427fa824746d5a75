// SPDX-License-Identifier: MIT
// Maxwell's mutual inductance of coaxial circles, quickly: the same figure as
// filament_mutual_inductance (model/exact_inductance.h) within a few parts in 1e15, from
// polynomials fitted once to the one function of the circles' modulus it depends on. For the
// sums over every pair of turns of a winding, where it is met some hundreds of thousands of
// times a design. Standard library only.
#pragma once

namespace layerwind {

// Maxwell's mutual inductance of coaxial circles of radii r1 and r2 mm, z[i] mm apart, into
// microhenries[i] for i < count. Needs r1, r2 > 0 and the circles not coincident; the relative
// difference from filament_mutual_inductance stays below kRingMutualsWithin.
void ring_mutuals(double r1, double r2, const double* z, int count, double* microhenries);

inline constexpr double kRingMutualsWithin = 1e-14;

}  // namespace layerwind
