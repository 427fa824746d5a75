// SPDX-License-Identifier: MIT
// The loss resistance and Q by the field method, one design per call: design 1's shape at 10,
// 1000 and a million turns at 1 MHz, and the dearest cases of each kind of grid, every turn
// placed or lumped; then a coil of every regime (few turns to a million, wire radius 0.3 to 15
// skin depths), by the program's solve and by the full one it replaced, side by side.
#include <benchmark/benchmark.h>

#include <iterator>

#include "bench/field_targets.h"
#include "eddy/field_loss.h"
#include "model/calculate.h"
#include "model/copper.h"
#include "model/design.h"
#include "tests/field_reference/full_solve.h"
#include "tests/field_reference/regimes.h"

namespace layerwind {
namespace {

struct Case {
  const char* what;
  DesignInputs inputs;
};

const Case kCases[] = {
    {"design 1 shape, 10 turns", {20, 40, 20, 10, 0.85, 1000}},
    {"design 1 shape, 1000 turns", {20, 40, 20, 1000, 0.85, 1000}},
    {"design 1 shape, 1e6 turns", {20, 40, 20, 1e6, 0.85, 1000}},
    {"design 1 at 3 MHz: the most turns placed, a / delta 11", {20, 40, 20, 200, 0.85, 3000}},
    {"17 x 17 turns at 1 MHz, lumped", {20, 54, 17, 289, 0.9, 1000}},
    {"long thin winding, 4 x 200 turns, lumped", {20, 24, 100, 800, 0.85, 1000}},
    {"pancake, 100 x 3 turns, lumped", {20, 220, 3, 300, 0.85, 1000}},
};

void BM_field_loss(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  const DesignRecord records[] = {design_record(c.inputs), twin_of(c.inputs)};
  const double resistivity = copper::resistivity_at(20);
  int call = 0;
  for (auto _ : state) benchmark::DoNotOptimize(field_loss(records[call++ % 2], resistivity));
  state.SetLabel(c.what);
}
BENCHMARK(BM_field_loss)->DenseRange(0, std::size(kCases) - 1)->Unit(benchmark::kMillisecond);

void BM_field_loss_regime(benchmark::State& state) {
  const DesignInputs inputs =
      regime_design({kRegimeTurns[state.range(0)], kRegimeRadiiOverSkinDepth[state.range(1)]});
  const DesignRecord records[] = {design_record(inputs), twin_of(inputs)};
  const bool full = state.range(2) != 0;
  const double resistivity = copper::resistivity_at(20);
  int call = 0;
  for (auto _ : state) {
    const DesignRecord& record = records[call++ % 2];
    benchmark::DoNotOptimize(full ? full::field_loss(record, resistivity)
                                  : field_loss(record, resistivity));
  }
  state.SetLabel(full ? "full solve" : "");
}
BENCHMARK(BM_field_loss_regime)
    ->ArgNames({"turns", "q", "full"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace layerwind
