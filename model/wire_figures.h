// SPDX-License-Identifier: MIT
// Figures a builder checks first, from a calculated design: the wire to buy, its DC
// resistance, the copper it takes and the skin depth at the test frequency.
//
// Each takes a DesignRecord that CALCULATE (or calculate_record) has filled in and reads only
// its inputs and results (DIA, LEN, F); none changes it. Copper is annealed copper to the
// international standard (model/copper.h). `celsius` is the temperature of the wire; the
// linear law of resistance holds from about -50 to 200 C, and a temperature at which it gives
// no positive resistivity (-234.4 C and below) gives NaN resistance and skin depth.
#pragma once

#include <optional>

#include "model/design.h"
#include "model/wire_tables.h"

namespace layerwind {

inline constexpr double kRoomCelsius = 20;  // the temperature the tables are given at

// The gauge of DIA by the AWG law (39 / ln 92 gauges per factor e), as a real: 19.60 for
// 0.85 mm. The record's AWG keeps the calculation's 20 log10(8.25 / DIA), 19.74 there.
double awg_exact(const DesignRecord& calculated);

// DC resistance of the wire, ohms: resistivity at `celsius` times LEN over the area of DIA.
// Design 20, 40, 20, 200, 0.85 at 20 C: 0.5727 ohm.
double dc_resistance_ohm(const DesignRecord& calculated, double celsius = kRoomCelsius);

// Mass of the copper, grams: 8.89 g/cm^3 times LEN times the area of DIA. Enamel is not
// counted. Design 20, 40, 20, 200, 0.85: 95.1 g.
double copper_mass_g(const DesignRecord& calculated);

// Skin depth of copper at `celsius` and the test frequency F, mm: sqrt(rho / (pi f mu0)).
double skin_depth_mm(const DesignRecord& calculated, double celsius = kRoomCelsius);

// The wire radius, DIA / 2, in skin depths at F: above about 1.5 eddy currents in the wire
// lower the inductance at F below the formula's low-frequency value.
double radius_in_skin_depths(const DesignRecord& calculated, double celsius = kRoomCelsius);

// All of the above, with the nearest whole AWG, the nearest SWG and the nearest metric nominal
// size to DIA (nearest in log diameter; ties to the thinner: see wire::nearest_size). A nearest
// size is empty when DIA lies beyond its table by more than half a step, or is not finite.
struct WireFigures {
  double awg_exact = 0;
  std::optional<wire::WireSize> nearest_awg;
  std::optional<wire::WireSize> nearest_swg;
  std::optional<wire::WireSize> nearest_metric;
  double dc_resistance_ohm = 0;
  double copper_mass_g = 0;
  double skin_depth_mm = 0;
};
WireFigures wire_figures(const DesignRecord& calculated, double celsius = kRoomCelsius);

}  // namespace layerwind
