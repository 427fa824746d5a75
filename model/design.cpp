// SPDX-License-Identifier: MIT
#include "model/design.h"

namespace layerwind {

DesignRecord design;

void reset_design() { design = DesignRecord{}; }

// Results in the record still belong to the previous inputs until calculate_record runs.
void set_inputs(DesignRecord& record, const DesignInputs& inputs) {
  record.A = inputs.A;
  record.B = inputs.B;
  record.C = inputs.C;
  record.N = inputs.N;
  record.RATIO = inputs.RATIO;
  record.F = inputs.F;
}

DesignInputs inputs_of(const DesignRecord& record) {
  // The values are matched by position, so this order must follow the declaration of DesignInputs.
  return {record.A, record.B, record.C, record.N, record.RATIO, record.F};
}

}  // namespace layerwind
