// SPDX-License-Identifier: MIT
// Annealed copper as the standard tables give it: resistivity, its temperature coefficient,
// density, and the skin depth that follows from the resistivity.
#pragma once

#include <cmath>
#include <numbers>

namespace layerwind::copper {

// International Annealed Copper Standard (IEC 60028, 1925; NBS Handbook 100, 1966):
// 1/58 ohm mm^2/m at 20 C, rising by 0.00393 of that per kelvin; density 8.89 g/cm^3.
inline constexpr double kReferenceCelsius = 20;
inline constexpr double kResistivityAtReference = 1.0 / 58;             // ohm mm^2/m
inline constexpr double kTemperatureCoefficient = 0.00393;              // per kelvin, from 20 C
inline constexpr double kDensity = 8.89;                                // g/cm^3
inline constexpr double kVacuumPermeability = 4e-7 * std::numbers::pi;  // H/m; copper's own

// Resistivity at `celsius`, ohm mm^2/m (the same number as micro-ohm metres).
constexpr double resistivity_at(double celsius) {
  return kResistivityAtReference * (1 + kTemperatureCoefficient * (celsius - kReferenceCelsius));
}

// Skin depth in mm of copper of `resistivity` (ohm mm^2/m) at `frequency_khz`:
// delta = sqrt(rho / (pi f mu0)). About 0.0661 mm at 1 MHz and 20 C.
inline double skin_depth_mm(double resistivity, double frequency_khz) {
  const double rho_ohm_metre = resistivity * 1e-6;
  const double hertz = frequency_khz * 1e3;
  return std::sqrt(rho_ohm_metre / (std::numbers::pi * hertz * kVacuumPermeability)) * 1e3;
}

}  // namespace layerwind::copper
