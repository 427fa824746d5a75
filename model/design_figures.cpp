#include "model/design_figures.h"

#include "model/calculate.h"
#include "model/exact_inductance.h"
#include "model/limits.h"

namespace layerwind {

DesignFigures design_figures(const DesignInputs& given, const FigureRequest& request) {
  DesignFigures figures;
  figures.given = given;
  figures.computed = request;
  DesignRecord& record = figures.record;
  set_inputs(record, given);
  limit_inputs(record);
  CalculationScratch scratch;
  calculate_record(record, scratch);
  if (request.exact) {
    figures.inductance_exact_uh = exact_inductance(record.A, record.B, record.C, record.N);
    figures.formula_error_percent = (record.UH / figures.inductance_exact_uh - 1) * 100;
  }
  return figures;
}

bool was_limited(const DesignFigures& figures, double DesignInputs::*given) {
  const DesignInputs limited = inputs_of(figures.record);
  return figures.given.*given != limited.*given;
}

}  // namespace layerwind
