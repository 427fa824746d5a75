// The number of turns that gives a target inductance on a given former.
#pragma once

#include <optional>

#include "model/design.h"

namespace layerwind {

// The turns N, at least the fewest the limits allow (6), at which the model's inductance UH
// equals `target_uh` microhenries, with A, B, C, RATIO and F taken from `former` (already
// within their limits; its N and results are ignored). Found by bisection on the model
// itself, whose UH rises smoothly with N, to a relative error in UH far below 1e-9. Empty when
// even 6 turns give more than the target, or when the target is not a positive finite number.
std::optional<double> turns_for(double target_uh, const DesignRecord& former);

}  // namespace layerwind
