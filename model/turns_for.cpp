#include "model/turns_for.h"

#include <cmath>

#include "model/calculate.h"
#include "model/limits.h"

namespace layerwind {
namespace {

double inductance_at(DesignRecord& record, double turns) {
  CalculationScratch scratch;
  record.N = turns;
  calculate_record(record, scratch);
  return record.UH;
}

}  // namespace

std::optional<double> turns_for(double target_uh, const DesignRecord& former) {
  if (!(target_uh > 0) || !std::isfinite(target_uh)) return std::nullopt;
  DesignRecord record = former;
  double low = kLeastTurns;
  const double least = inductance_at(record, low);
  if (least > target_uh) return std::nullopt;
  if (least == target_uh) return low;

  // Widen the bracket upwards; UH grows as N squared, so this ends after a few steps, and
  // at the latest when UH becomes infinite, which is above any finite target.
  double high = 2 * low;
  while (inductance_at(record, high) < target_uh) {
    low = high;
    high *= 2;
  }
  // Halve the bracket until its ends are neighbouring doubles: UH(low) < target <= UH(high).
  for (int step = 0; step < 2100; ++step) {
    const double middle = low + (high - low) / 2;
    if (middle <= low || middle >= high) break;
    if (inductance_at(record, middle) < target_uh) {
      low = middle;
    } else {
      high = middle;
    }
  }
  const double below = target_uh - inductance_at(record, low);
  const double above = inductance_at(record, high) - target_uh;
  return below < above ? low : high;
}

}  // namespace layerwind
