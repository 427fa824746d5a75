// The chart of a sweep: the chosen figures against the swept input, the figures grouped by
// unit onto a left and a right axis, and the file it is written to.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/svg_chart.h"
#include "cli/sweep.h"

namespace layerwind {

struct PlottedFigure {
  std::string name;  // the field's name, as --plot-fields and the CSV header give it
  std::string unit;  // empty for a pure number
  std::vector<double> values;
};

// The swept input's values (as the limits left them) along the bottom; the figures with the
// first figure's unit on the left axis, the others on the right (the caller allows no more
// than two units).
Chart sweep_chart(const Sweep& sweep, const DesignInputs& base, const PlottedFigure& swept,
                  std::vector<PlottedFigure> figures);

// Writes `contents` to the file at `path`, creating it or emptying it first. False, with
// `problem` saying why (the system's reason), when it cannot be opened or written in full.
bool write_whole_file(const std::string& path, std::string_view contents, std::string& problem);

}  // namespace layerwind
