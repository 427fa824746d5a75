// SPDX-License-Identifier: MIT
// The turns' low-frequency inductance, summed over every pair of rings of a grid: a typical
// design's 12 layers of 20 turns, 500 turns and 2000 deep and long, each the quick way the
// figures take (quick mutual inductance, far offsets interpolated) and the direct way it stands
// for, side by side.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "eddy/field_loss.h"
#include "model/ring_mutuals.h"
#include "model/winding_lattice.h"

namespace layerwind {
namespace {

struct SumCase {
  const char* what;
  int layers, columns;
};

const SumCase kSums[] = {
    {"12 x 20 turns", 12, 20},
    {"20 x 25 turns", 20, 25},
    {"40 x 50 turns", 40, 50},
    {"4 x 500 turns", 4, 500},
};

void BM_turn_inductance_sum(benchmark::State& state) {
  const SumCase& c = kSums[state.range(0)];
  const bool direct = state.range(1) != 0;
  const double inside = 20, pitch = 0.5;
  std::vector<double> radii;
  for (int i = 0; i < c.layers; ++i) radii.push_back(inside / 2 + (i + 0.5) * pitch);
  const std::vector<double> layer_weights(c.layers, 1), column_weights(c.columns, 1);
  const MutualInductances mutual = direct ? mutual_inductances_by_flux : ring_mutuals;
  const FarOffsets far = direct ? FarOffsets::each : FarOffsets::interpolated;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ring_grid_inductance_uh(radii, layer_weights, column_weights, pitch,
                                                     0.2, kMostRingCouplings, mutual, far));
  }
  state.SetLabel(std::string(c.what) + (direct ? ", direct" : ""));
}
BENCHMARK(BM_turn_inductance_sum)
    ->ArgNames({"grid", "direct"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace layerwind
