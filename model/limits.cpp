// SPDX-License-Identifier: MIT
#include "model/limits.h"

namespace layerwind {
namespace {

void raise_to(double& value, double floor) {
  if (value < floor) value = floor;
}

void lower_to(double& value, double ceiling) {
  if (value > ceiling) value = ceiling;
}

// The rule of each input but F, whose two bounds are applied in a different order at entry
// and in the limits of every pass.
void limit_inside_diameter(DesignRecord& r) { raise_to(r.A, kLeastInsideDiameter); }
void limit_outside_diameter(DesignRecord& r) { raise_to(r.B, r.A + kLeastRadialClearance); }
void limit_length(DesignRecord& r) { raise_to(r.C, kLeastLength); }
void limit_turns(DesignRecord& r) { raise_to(r.N, kLeastTurns); }
void limit_ratio(DesignRecord& r) {
  lower_to(r.RATIO, kGreatestRatio);
  raise_to(r.RATIO, kLeastRatio);
}

}  // namespace

void CHECKA() { limit_inside_diameter(design); }

void CHECKB() { limit_outside_diameter(design); }

void CHECKC() { limit_length(design); }

void CHECKN() { limit_turns(design); }

void CHECKRATIO() { limit_ratio(design); }

void CHECKF() {
  lower_to(design.F, kHighestFrequency);
  raise_to(design.F, kLowestFrequency);
}

void limit_inputs(DesignRecord& record) {
  // The frequency takes its floor before its ceiling here, unlike at entry; the bounds lie
  // so far apart that the order cannot change the outcome, but it is kept as the rules go.
  raise_to(record.F, kLowestFrequency);
  lower_to(record.F, kHighestFrequency);
  limit_turns(record);
  limit_inside_diameter(record);
  limit_outside_diameter(record);
  limit_length(record);
  limit_ratio(record);
}

void LIMITINPUTS() { limit_inputs(design); }

}  // namespace layerwind
