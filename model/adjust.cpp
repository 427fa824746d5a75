// SPDX-License-Identifier: MIT
#include "model/adjust.h"

#include "model/design.h"

namespace layerwind {
namespace {

constexpr double kDimensionStep = 1.002;  // diameters, length and turns
constexpr double kFrequencyStep = 1.003;
constexpr double kRatioStep = 1.01;
constexpr double kReshapeDiameterStep = 1.001;
constexpr double kReshapeLengthStep = 1.002;

}  // namespace

void ASPECTRATIO1() {
  design.A = design.A * kReshapeDiameterStep;
  design.B = design.B / kReshapeDiameterStep;
  design.C = design.C * kReshapeLengthStep;
}

void ASPECTRATIO2() {
  design.A = design.A / kReshapeDiameterStep;
  design.B = design.B * kReshapeDiameterStep;
  design.C = design.C / kReshapeLengthStep;
}

void ADJUSTDESIGN() {
  // Steps down divide rather than multiply by the reciprocal, so down-then-up is exact to
  // the precision of the arithmetic.
  // clang-format off
  switch (design.CHOICE) {
    case '1': design.A = design.A / kDimensionStep; break;
    case '2': design.A = design.A * kDimensionStep; break;
    case '3': design.B = design.B / kDimensionStep; break;
    case '4': design.B = design.B * kDimensionStep; break;
    case '5': design.C = design.C / kDimensionStep; break;
    case '6': design.C = design.C * kDimensionStep; break;
    case '7': design.N = design.N / kDimensionStep; break;
    case '8': design.N = design.N * kDimensionStep; break;
    case '9': design.F = design.F / kFrequencyStep; break;
    case '0': design.F = design.F * kFrequencyStep; break;
    case '[': design.RATIO = design.RATIO / kRatioStep; break;
    case ']': design.RATIO = design.RATIO * kRatioStep; break;
    case 'Z': ASPECTRATIO1(); break;
    case 'X': ASPECTRATIO2(); break;
    default: break;
  }
  // clang-format on
}

}  // namespace layerwind
