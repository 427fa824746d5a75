// The exact low-frequency inductance of a coil of rectangular cross-section.
//
// The N turns are taken as spread at uniform current density over the winding's cross-section
// (inside radius A/2, outside radius B/2, length C): the classical quantity of the inductance
// tables, against which closed formulas such as Wheeler's are judged. It is Maxwell's mutual
// inductance of two coaxial circular filaments averaged over every pair of points of the
// cross-section, times N squared. No terminal code and no input or output here.
#pragma once

namespace layerwind {

// Points of each Gauss-Legendre panel; the default reaches a relative accuracy far below 1e-5
// over every coil the input limits allow. Lower values exist to show the convergence.
inline constexpr int kExactDefaultPoints = 10;
inline constexpr int kExactMostPoints = 24;

// The complete elliptic integrals of the first and second kind, K(k) and E(k), of the modulus k
// given as k^2 and as q = 1 - k^2 (each known without cancellation), 0 <= k^2 < 1.
struct EllipticIntegrals {
  double K;
  double E;
};
EllipticIntegrals complete_elliptic_integrals(double k2, double q);

// Maxwell's mutual inductance of two coaxial circular filaments of radii r1 and r2 (mm) whose
// planes lie z mm apart, in microhenries. Needs r1, r2 > 0 and the filaments not coincident.
double filament_mutual_inductance(double r1, double r2, double z);

// Inductance in microhenries of N turns at uniform current density over the cross-section of
// inside diameter A, outside diameter B and length C (mm). Needs A > 0, B > A, C > 0, which
// the input limits ensure, else gives NaN, as it does for a section more than 1e15 inside
// radii across or long. `points` (2 to kExactMostPoints) sets the refinement. The cost does
// not depend on N: the result is N squared times the inductance of one turn.
double exact_inductance(double A, double B, double C, double N, int points = kExactDefaultPoints);

}  // namespace layerwind
