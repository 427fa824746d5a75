// SPDX-License-Identifier: MIT
#include "model/turns_for.h"

#include <cmath>
#include <functional>

#include "model/calculate.h"
#include "model/exact_inductance.h"
#include "model/limits.h"

namespace layerwind {
namespace {

// The answer must give the target to this relative error; bisection to neighbouring doubles
// leaves far less on any target the inductance can reach.
constexpr double kReachedWithin = 1e-9;

using Inductance = std::function<double(double turns)>;

Inductance formula_inductance(const DesignRecord& former) {
  return [record = former](double turns) mutable {
    CalculationScratch scratch;
    record.N = turns;
    calculate_record(record, scratch);
    return record.UH;
  };
}

// The exact inductance is N^2 times that of one turn, plus N times the round-wire correction
// of one turn, so one evaluation of the integral serves the whole search.
Inductance exact_inductance_by_turns(const DesignRecord& former) {
  const double one_turn = exact_inductance(former.A, former.B, former.C, 1);
  const double correction = round_wire_correction_uh(1, (former.A + former.B) / 4, former.RATIO);
  return [=](double turns) { return one_turn * turns * turns + correction * turns; };
}

TurnsFor bisect(double target_uh, const Inductance& inductance) {
  double low = kLeastTurns;
  const double least = inductance(low);
  if (!(least <= target_uh)) {
    // NaN (a section too large for the exact integral) can reach nothing.
    if (std::isnan(least)) return {TurnsOutcome::not_reachable, 0, least};
    return {TurnsOutcome::below_fewest, low, least};
  }
  if (least == target_uh) return {TurnsOutcome::found, low, least};

  // Widen the bracket upwards; the inductance grows as N squared, so this ends after a few
  // steps, and at the latest when it or N becomes infinite.
  double high = 2 * low;
  while (inductance(high) < target_uh && std::isfinite(high)) {
    low = high;
    high *= 2;
  }
  // Halve the bracket until its ends are neighbouring doubles: L(low) < target <= L(high).
  for (int step = 0; step < 2100; ++step) {
    const double middle = low + (high - low) / 2;
    if (middle <= low || middle >= high) break;
    if (inductance(middle) < target_uh) {
      low = middle;
    } else {
      high = middle;
    }
  }
  const double at_low = inductance(low), at_high = inductance(high);
  const bool take_low = target_uh - at_low < at_high - target_uh;
  const double turns = take_low ? low : high;
  const double reached = take_low ? at_low : at_high;
  if (std::isfinite(reached) && std::abs(reached / target_uh - 1) <= kReachedWithin) {
    return {TurnsOutcome::found, turns, reached};
  }
  return {TurnsOutcome::not_reachable, 0, std::isfinite(at_high) ? at_high : at_low};
}

}  // namespace

TurnsFor turns_for(double target_uh, const DesignRecord& former, TurnsBasis basis) {
  if (!(target_uh > 0) || !std::isfinite(target_uh)) return {TurnsOutcome::bad_target, 0, 0};
  return bisect(target_uh, basis == TurnsBasis::exact ? exact_inductance_by_turns(former)
                                                      : formula_inductance(former));
}

}  // namespace layerwind
