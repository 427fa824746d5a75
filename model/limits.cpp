#include "model/limits.h"

#include "model/design.h"

namespace layerwind {
namespace {

void raise_to(double& value, double floor) {
  if (value < floor) value = floor;
}

void lower_to(double& value, double ceiling) {
  if (value > ceiling) value = ceiling;
}

}  // namespace

void CHECKA() { raise_to(design.A, kLeastInsideDiameter); }

void CHECKB() { raise_to(design.B, design.A + kLeastRadialClearance); }

void CHECKC() { raise_to(design.C, kLeastLength); }

void CHECKN() { raise_to(design.N, kLeastTurns); }

void CHECKRATIO() {
  lower_to(design.RATIO, kGreatestRatio);
  raise_to(design.RATIO, kLeastRatio);
}

void CHECKF() {
  lower_to(design.F, kHighestFrequency);
  raise_to(design.F, kLowestFrequency);
}

void LIMITINPUTS() {
  // The frequency takes its floor before its ceiling here, unlike at entry; the bounds lie
  // so far apart that the order cannot change the outcome, but it is kept as the rules go.
  raise_to(design.F, kLowestFrequency);
  lower_to(design.F, kHighestFrequency);
  CHECKN();
  CHECKA();
  CHECKB();
  CHECKC();
  CHECKRATIO();
}

}  // namespace layerwind
