// SPDX-License-Identifier: MIT
// A design record calculated from its six inputs, as the benchmarks start from.
#pragma once

#include "model/calculate.h"
#include "model/design.h"

namespace layerwind {

inline DesignRecord design_record(const DesignInputs& inputs) {
  DesignRecord record;
  set_inputs(record, inputs);
  CalculationScratch scratch;
  calculate_record(record, scratch);
  return record;
}

// The field method keeps the last winding a thread solved, for the next design with the same
// turns. A benchmark of one design solves it and this twin in turn, so that every call pays for
// a winding it has not seen: the inside diameter a part in 1e9 larger, at the same cost.
inline DesignRecord twin_of(const DesignInputs& inputs) {
  DesignInputs twin = inputs;
  twin.A *= 1 + 1e-9;
  return design_record(twin);
}

}  // namespace layerwind
