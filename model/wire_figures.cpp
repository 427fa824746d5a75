// SPDX-License-Identifier: MIT
#include "model/wire_figures.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "model/copper.h"

namespace layerwind {
namespace {

// Works out a builder's figures from a finished design in a chain of small steps. The bare copper
// area feeds both the DC resistance and the mass, while the checked resistivity feeds the
// resistance and the skin depth, which then divides the wire radius. The wire size nearest to DIA
// comes from the wire tables, once for each system, and wire_figures gathers the results. No state
// is kept between calls.
double bare_area_mm2(const DesignRecord& r) { return std::numbers::pi / 4 * r.DIA * r.DIA; }

// Resistivity at `celsius`, or NaN where the linear law gives none that is positive.
double resistivity(double celsius) {
  const double rho = copper::resistivity_at(celsius);
  // The comparison is also false for a NaN, so a NaN temperature ends here too. The NaN then
  // carries through the products and quotients in the callers, where a negative value would have
  // passed as a resistance.
  return rho > 0 ? rho : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

double awg_exact(const DesignRecord& calculated) { return wire::awg_of_diameter(calculated.DIA); }

double dc_resistance_ohm(const DesignRecord& calculated, double celsius) {
  // ohm mm^2/m times m over mm^2.
  return resistivity(celsius) * calculated.LEN / bare_area_mm2(calculated);
}

double copper_mass_g(const DesignRecord& calculated) {
  // mm^2 times m is 1000 mm^3, which is 1 cm^3.
  return copper::kDensity * bare_area_mm2(calculated) * calculated.LEN;
}

double skin_depth_mm(const DesignRecord& calculated, double celsius) {
  return copper::skin_depth_mm(resistivity(celsius), calculated.F);
}

double radius_in_skin_depths(const DesignRecord& calculated, double celsius) {
  return calculated.DIA / 2 / skin_depth_mm(calculated, celsius);
}

WireFigures wire_figures(const DesignRecord& calculated, double celsius) {
  WireFigures figures;
  figures.awg_exact = awg_exact(calculated);
  figures.nearest_awg = wire::nearest_size(wire::System::awg, calculated.DIA);
  figures.nearest_swg = wire::nearest_size(wire::System::swg, calculated.DIA);
  figures.nearest_metric = wire::nearest_size(wire::System::metric, calculated.DIA);
  figures.dc_resistance_ohm = dc_resistance_ohm(calculated, celsius);
  figures.copper_mass_g = copper_mass_g(calculated);
  figures.skin_depth_mm = skin_depth_mm(calculated, celsius);
  return figures;
}

}  // namespace layerwind
