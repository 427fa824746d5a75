// SPDX-License-Identifier: MIT
// A design record as CALCULATE leaves it, from its six inputs: the start of every test of the
// figures drawn from a calculated design.
#pragma once

#include "model/calculate.h"
#include "model/design.h"

namespace layerwind {

inline DesignRecord calculated(double A, double B, double C, double N, double RATIO, double F) {
  DesignRecord record;
  set_inputs(record, {A, B, C, N, RATIO, F});
  CalculationScratch scratch;
  calculate_record(record, scratch);
  return record;
}

inline DesignRecord calculated(const DesignInputs& in) {
  return calculated(in.A, in.B, in.C, in.N, in.RATIO, in.F);
}

}  // namespace layerwind
