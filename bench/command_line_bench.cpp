// The command line's two costly paths: designs read from standard input and written as CSV
// (target: a million designs a second on one core, parsing and output included), and the
// exact inductance of one design (target: 5 ms at most).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "cli/batch.h"
#include "model/exact_inductance.h"

namespace layerwind {
namespace {

constexpr int kDesignLines = 1000000;

// A million design lines of the kind a sweep in a spreadsheet gives: six numbers of four or
// five significant figures, blank-separated.
const std::string& million_designs() {
  static const std::string text = [] {
    std::mt19937_64 random(8);
    std::uniform_real_distribution<double> unit(0, 1);
    std::string lines;
    char line[128];
    for (int i = 0; i < kDesignLines; ++i) {
      const double A = 5 + 45 * unit(random);
      std::snprintf(line, sizeof line, "%.4g %.4g %.4g %.5g %.3g %.5g\n", A,
                    A + 1 + 60 * unit(random), 1 + 60 * unit(random), 10 + 490 * unit(random),
                    0.3 + 0.6 * unit(random), 10 + 2990 * unit(random));
      lines += line;
    }
    return lines;
  }();
  return text;
}

// Standard input as the program meets it: a file, read from its start on every run.
std::FILE* million_design_file() {
  std::FILE* file = std::tmpfile();
  const std::string& text = million_designs();
  std::fwrite(text.data(), 1, text.size(), file);
  return file;
}

void BM_batch_csv_million_lines(benchmark::State& state) {
  std::FILE* in = million_design_file();
  std::FILE* sink = std::fopen("/dev/null", "w");
  std::FILE* errors = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    std::rewind(in);
    if (run_batch(in, sink, errors, {}) != 0) state.SkipWithError("a generated line was refused");
  }
  std::fclose(in);
  std::fclose(sink);
  std::fclose(errors);
  state.SetItemsProcessed(state.iterations() * kDesignLines);
  state.SetLabel("items = designs");
}
BENCHMARK(BM_batch_csv_million_lines)->Unit(benchmark::kMillisecond)->MinTime(2);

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
