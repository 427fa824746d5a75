// SPDX-License-Identifier: MIT
// Work spread over threads: 3,000 designs with every field (a spreadsheet's worth, the field
// method's figures included) through --calc - on 1 to 8 threads, beside the same cut into 8
// separate runs at once; a 1000-step sweep with its
// chart and the design search by Q on 1 and 8; and one --calc beside them, in this process and
// as a run of the program, which the sweep is measured against. Times are wall-clock.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch.h"
#include "bench/design_lines.h"
#include "bench/jobs_targets.h"
#include "cli/command_line.h"

namespace layerwind {
namespace {

// The command line with `args` after the program's name, its output to /dev/null.
int run_quietly(std::vector<std::string> args) {
  args.insert(args.begin(), "layerwind");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* err = std::fopen("/dev/null", "w");
  const int status = run_command_line(static_cast<int>(args.size()), argv.data(), stdin, out, err);
  std::fclose(out);
  std::fclose(err);
  return status;
}

void BM_every_field_on_threads(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  if (jobs > available_processors()) {
    state.SkipWithError("fewer processors than jobs");
    return;
  }
  std::FILE* in = design_file(kSpreadsheetDesigns);
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* errors = std::fopen("/dev/null", "w");
  BatchOptions options;  // every field, the default
  options.jobs = jobs;
  for (auto _ : state) {
    std::rewind(in);
    if (run_batch(in, out, errors, options) != 0) state.SkipWithError("a line was refused");
  }
  std::fclose(in);
  std::fclose(out);
  std::fclose(errors);
  state.SetItemsProcessed(state.iterations() * kSpreadsheetDesigns);
}
BENCHMARK(BM_every_field_on_threads)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The floor of the machine as it is: the same designs cut into N files beforehand, each run
// by a batch of its own on a thread of its own, with nothing shared. On a machine busy with
// other work this shows what N threads can get at all.
void BM_every_field_in_separate_runs(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  const std::string& text = million_designs();
  std::vector<std::FILE*> parts;
  std::size_t start = 0;
  for (int part = 0; part < jobs; ++part) {
    std::size_t end = start;
    for (int i = 0; i < kSpreadsheetDesigns / jobs; ++i) end = text.find('\n', end) + 1;
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data() + start, 1, end - start, file);
    parts.push_back(file);
    start = end;
  }
  BatchOptions options;
  for (auto _ : state) {
    std::vector<std::thread> runs;
    for (std::FILE* part : parts) {
      runs.emplace_back([&options, part] {
        std::rewind(part);
        std::FILE* out = std::fopen("/dev/null", "w");
        run_batch(part, out, out, options);
        std::fclose(out);
      });
    }
    for (std::thread& run : runs) run.join();
  }
  for (std::FILE* part : parts) std::fclose(part);
}
BENCHMARK(BM_every_field_in_separate_runs)
    ->ArgName("jobs")
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_sweep_with_chart(benchmark::State& state) {
  const std::string chart = "/tmp/layerwind-bench-sweep-" + std::to_string(getpid()) + ".svg";
  const std::vector<std::string> args = {
      "--calc",  "20", "40",  "20",   "200",    "0.85", "1000",   "--sweep",
      "outside", "41", "200", "1000", "--plot", chart,  "--jobs", std::to_string(state.range(0))};
  for (auto _ : state) {
    if (run_quietly(args) != 0) state.SkipWithError("the sweep failed");
  }
  unlink(chart.c_str());
}
BENCHMARK(BM_sweep_with_chart)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_design_by_q(benchmark::State& state) {
  const std::vector<std::string> args = {
      "--design", "100", "--frequency", "3500",
      "--sort",   "q",   "--jobs",      std::to_string(state.range(0))};
  for (auto _ : state) {
    if (run_quietly(args) != 0) state.SkipWithError("the search failed");
  }
}
BENCHMARK(BM_design_by_q)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Design 1, and in turn its twin with the inside diameter a part in 1e9 larger: a thread keeps
// the last winding it solved, and one --calc after another of the same design would measure
// only the solve's products.
void BM_one_calc(benchmark::State& state) {
  int call = 0;
  for (auto _ : state) {
    const char* inside = call++ % 2 ? "20.00000002" : "20";
    if (run_quietly({"--calc", inside, "40", "20", "200", "0.85", "1000"}) != 0) {
      state.SkipWithError("--calc failed");
    }
  }
}
BENCHMARK(BM_one_calc)->UseRealTime()->Unit(benchmark::kMillisecond);

// One --calc as a user runs it: the program started, design 1 (and its twin in turn) worked
// out and written, the program gone.
void BM_one_calc_run(benchmark::State& state) {
  int call = 0;
  for (auto _ : state) {
    const char* inside = call++ % 2 ? "20.00000002" : "20";
    const char* argv[] = {
        LAYERWIND_PROGRAM, "--calc", inside, "40", "20", "200", "0.85", "1000", nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = 1;
    if (posix_spawn(&child, LAYERWIND_PROGRAM, &quiet, nullptr, const_cast<char**>(argv),
                    environ) != 0 ||
        waitpid(child, &status, 0) != child || status != 0) {
      state.SkipWithError("the program's --calc failed");
    }
    posix_spawn_file_actions_destroy(&quiet);
  }
}
BENCHMARK(BM_one_calc_run)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace layerwind
