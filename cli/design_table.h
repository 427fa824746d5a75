// The coils a design search found, as a table for a person: what was asked, then two lines a
// coil (the wire and the winding; its figures), and its warnings under it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/design_report.h"
#include "cli/design_search.h"
#include "model/warnings.h"
#include "model/wound_coil.h"

namespace layerwind {

// Everything a row shows beyond the search's own figures.
struct DesignRowFigures {
  DesignRow row;
  WindingPlan plan;
  double dc_resistance_ohm = 0;  // at the copper's temperature
  double copper_mass_g = 0;
  double q_field = 0;
  std::vector<Warning> warnings;  // the design's, and a whole-turn miss over 0.5 %
};

// The share of the target that whole turns may miss by before the row warns of it.
inline constexpr double kWholeTurnTolerancePercent = 0.5;

// The sentence for a row whose whole turns miss the target by more than 0.5 %, if it does.
std::optional<std::string> whole_turn_miss(const DesignRow& row, double target_uh);

struct TableHeading {
  const DesignRequest& request;
  int grade = 2;
  bool measured_overall = false;  // the wire's overall diameter given with --overall
  double celsius = 20;
};

void write_design_table(OutputBuffer& out, const TableHeading& heading,
                        const std::vector<DesignRowFigures>& rows);

}  // namespace layerwind
