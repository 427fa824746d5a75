// SPDX-License-Identifier: MIT
// The number of turns that gives a target inductance on a given former.
#pragma once

#include "model/design.h"

namespace layerwind {

// Which inductance the turns are found for: the calculation's UH, or the exact inductance
// (the uniform-current value plus the same round-wire correction; see exact_inductance.h).
enum class TurnsBasis { formula, exact };

enum class TurnsOutcome {
  found,          // `turns` gives the target to a relative error far below 1e-9
  below_fewest,   // even the fewest turns the limits allow (6) give more than the target
  not_reachable,  // no finite number of turns gives that much: the inductance overflows first
  bad_target,     // the target is not a positive finite number
};

struct TurnsFor {
  TurnsOutcome outcome = TurnsOutcome::bad_target;
  double turns = 0;          // found: the turns; below_fewest: 6; otherwise 0
  double inductance_uh = 0;  // the inductance of `basis` at `turns`; not_reachable: the most
                             // that was reached; bad_target: 0
};

// The turns N, at least 6, at which the inductance of `basis` equals `target_uh`
// microhenries, with A, B, C, RATIO and F taken from `former` (already within their limits;
// its N and results are ignored). Found by bisection on the inductance itself, which rises
// smoothly with N, and then checked against the target: an answer that misses it (because the
// inductance left the range of numbers first, near 1e303 uH for 1e308) is not_reachable.
TurnsFor turns_for(double target_uh, const DesignRecord& former,
                   TurnsBasis basis = TurnsBasis::formula);

}  // namespace layerwind
