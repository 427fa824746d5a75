// SPDX-License-Identifier: MIT
// Designs from standard input: a million generated lines parsed, calculated and written, as
// CSV and as JSON Lines, on one thread and on several, to /dev/null and to a file; beside
// the floor of the same output bytes moved through `cat | cat`. The row is the line number,
// the six inputs and the eleven results. Times are wall-clock: items per second are designs
// per second, whatever the threads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/batch_targets.h"
#include "bench/design_lines.h"
#include "cli/batch.h"
#include "cli/columns.h"

namespace layerwind {
namespace {

// The file of a million designs, made once.
std::FILE* million_design_file() {
  static std::FILE* const file = design_file(kBatchBenchLines);
  return file;
}

// Today's row: the line, the inputs and the results.
BatchOptions row_options(bool json, int jobs) {
  BatchOptions options;
  options.json = json;
  options.jobs = jobs;
  options.columns = parse_columns(
                        "line,inside_diameter_mm,outside_diameter_mm,length_mm,turns,wire_ratio,"
                        "frequency_khz,inductance_uh,reactance_ohm,q,self_capacitance_pf,"
                        "self_resonance_mhz,resonating_capacitance_pf,wire_diameter_mm,awg,"
                        "wire_length_m,layers,turns_per_layer",
                        DesignSource::standard_input)
                        .columns;
  return options;
}

// Runs the batch once over the design file into `out`, which is emptied first.
bool run_once(std::FILE* out, std::FILE* errors, const BatchOptions& options) {
  std::FILE* in = million_design_file();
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
  million_design_file();  // made before the clock starts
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
