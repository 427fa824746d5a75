// The exact inductance of one design (target: 5 ms at most), the command line's costliest
// figure; designs from standard input are in batch_bench.cpp.
#include <benchmark/benchmark.h>

#include "model/exact_inductance.h"

namespace layerwind {
namespace {

struct Shape {
  const char* name;
  double A, B, C;
};

// clang-format off
const Shape kShapes[] = {
    {"design_1", 20, 40, 20},           {"brooks", 20, 40, 10},
    {"thin_pancake", 1, 2000, 0.1},     {"long_solenoid", 20, 20.1, 2000},
    {"thin_basket_far_out", 2000, 2000.2, 0.1}, {"huge_disc", 1, 1e7, 0.1},
};
// clang-format on

void BM_exact_inductance(benchmark::State& state) {
  const Shape& shape = kShapes[state.range(0)];
  state.SetLabel(shape.name);
  for (auto _ : state) {
    benchmark::DoNotOptimize(exact_inductance(shape.A, shape.B, shape.C, 200));
  }
}
BENCHMARK(BM_exact_inductance)
    ->DenseRange(0, std::size(kShapes) - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace layerwind
