// Designs from standard input: a million generated lines parsed, calculated and written, as
// CSV and as JSON Lines, on one thread and on several, to /dev/null and to a file; beside
// the floor of the same output bytes moved through `cat | cat`. The row is the line number,
// the six inputs and the eleven results. Times are wall-clock: items per second are designs
// per second, whatever the threads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/batch_targets.h"
#include "cli/batch.h"

namespace layerwind {
namespace {

// A million design lines of the kind a sweep in a spreadsheet gives: six numbers of four or
// five significant figures, blank-separated.
std::FILE* design_file() {
  static std::FILE* const file = [] {
    std::FILE* designs = std::tmpfile();
    std::mt19937_64 random(8);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < kBatchBenchLines; ++i) {
      const double A = 5 + 45 * unit(random);
      std::fprintf(designs, "%.4g %.4g %.4g %.5g %.3g %.5g\n", A, A + 1 + 60 * unit(random),
                   1 + 60 * unit(random), 10 + 490 * unit(random), 0.3 + 0.6 * unit(random),
                   10 + 2990 * unit(random));
    }
    std::fflush(designs);
    return designs;
  }();
  return file;
}

// Today's row: the line, the inputs and the results, without the list of limited inputs.
BatchOptions row_options(bool json, int jobs) {
  BatchOptions options;
  options.json = json;
  options.jobs = jobs;
  for (const Column& column : batch_columns(false, json)) {
    if (column.kind != ColumnKind::limited) options.columns.push_back(column);
  }
  return options;
}

// Runs the batch once over the design file into `out`, which is emptied first.
bool run_once(std::FILE* out, std::FILE* errors, const BatchOptions& options) {
  std::FILE* in = design_file();
  std::rewind(in);
  std::rewind(out);
  if (ftruncate(fileno(out), 0) != 0 && errno != EINVAL) return false;
  return run_batch(in, out, errors, options) == 0;
}

void BM_batch(benchmark::State& state) {
  const bool json = state.range(0) != 0;
  const int jobs = static_cast<int>(state.range(1));
  const bool to_file = state.range(2) != 0;
  state.SetLabel(std::string(json ? "json" : "csv") + (to_file ? " to a file" : " to /dev/null"));
  if (jobs > available_processors()) {
    state.SkipWithError("fewer processors than jobs");
    return;
  }
  std::FILE* out = to_file ? std::tmpfile() : std::fopen("/dev/null", "w");
  std::FILE* errors = std::fopen("/dev/null", "w");
  const BatchOptions options = row_options(json, jobs);
  design_file();  // made before the clock starts
  for (auto _ : state) {
    if (!run_once(out, errors, options)) state.SkipWithError("a generated line was refused");
  }
  std::fclose(out);
  std::fclose(errors);
  state.SetItemsProcessed(state.iterations() * kBatchBenchLines);
}
BENCHMARK(BM_batch)
    ->ArgNames({"json", "jobs", "file"})
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same output bytes through two pipes and two copies of cat, into /dev/null or a file:
// what any stage of a pipeline that writes them costs at the least.
void BM_batch_cat_floor(benchmark::State& state) {
  const bool json = state.range(0) != 0;
  const bool to_file = state.range(1) != 0;
  state.SetLabel(std::string(json ? "json" : "csv") + (to_file ? " to a file" : " to /dev/null"));
  char name[] = "/tmp/layerwind-bench-XXXXXX";
  const int descriptor = mkstemp(name);
  std::FILE* out = fdopen(descriptor, "w+");
  std::FILE* errors = std::fopen("/dev/null", "w");
  run_once(out, errors, row_options(json, 1));
  std::fclose(out);
  std::fclose(errors);
  const std::string copy = std::string(name) + ".copy";
  const std::string command =
      std::string("cat < ") + name + " | cat > " + (to_file ? copy : std::string("/dev/null"));
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cat | cat failed");
  }
  unlink(name);
  unlink(copy.c_str());
  state.SetItemsProcessed(state.iterations() * kBatchBenchLines);
}
BENCHMARK(BM_batch_cat_floor)
    ->ArgNames({"json", "file"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace layerwind
