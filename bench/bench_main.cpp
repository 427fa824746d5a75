// SPDX-License-Identifier: MIT
// Runs the benchmarks as Google Benchmark does, then prints each target beside the figure
// measured and its floor, all from this one run. With --benchmark_repetitions the figures
// are medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/batch_targets.h"
#include "bench/design_lines.h"
#include "bench/field_targets.h"
#include "bench/jobs_targets.h"
#include "main/allocator.h"

namespace {

// Whether a run ended in an error or was skipped. Google Benchmark 1.8 folded the
// `error_occurred` flag into `skipped`; both spellings are served.
template <typename Run>
auto did_not_finish(const Run& run) -> decltype(run.skipped, bool()) {
  return run.skipped != decltype(run.skipped){};
}
template <typename Run>
auto did_not_finish(const Run& run) -> decltype(run.error_occurred, bool()) {
  return run.error_occurred;
}

// Keeps the CPU and the wall-clock time of every run, in nanoseconds, by benchmark.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  KeepingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (did_not_finish(run)) continue;
      const double unit = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      if (run.run_type == Run::RT_Iteration) {
        cpu_.iterations[name].push_back(run.GetAdjustedCPUTime() * unit);
        wall_.iterations[name].push_back(run.GetAdjustedRealTime() * unit);
      } else if (run.aggregate_name == "median") {
        cpu_.medians[name] = run.GetAdjustedCPUTime() * unit;
        wall_.medians[name] = run.GetAdjustedRealTime() * unit;
      }
    }
  }

  // The benchmark's median CPU time in nanoseconds, or a negative number when it did not run.
  double nanoseconds(const std::string& name) const { return cpu_.median(name); }
  // The same for the wall-clock time, for benchmarks that run on several threads.
  double wall_nanoseconds(const std::string& name) const { return wall_.median(name); }

  // The largest median of the benchmark's runs name/0, name/1, ..., or negative when none ran.
  double slowest(const std::string& name) const {
    double most = -1;
    for (int index = 0;; ++index) {
      const double figure = nanoseconds(name + "/" + std::to_string(index));
      if (figure < 0) return most;
      most = std::max(most, figure);
    }
  }

 private:
  struct Times {
    std::map<std::string, std::vector<double>> iterations;
    std::map<std::string, double> medians;

    double median(const std::string& name) const {
      if (const auto found = medians.find(name); found != medians.end()) return found->second;
      const auto runs = iterations.find(name);
      if (runs == iterations.end() || runs->second.empty()) return -1;
      std::vector<double> times = runs->second;
      std::sort(times.begin(), times.end());
      return times[times.size() / 2];
    }
  };
  Times cpu_, wall_;
};

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

void print_targets(const KeepingReporter& figures) {
  std::printf("\nTargets, CPU time per call\n");
  const double calculate = figures.nanoseconds("BM_calculate");
  const double straight = figures.nanoseconds("BM_calc_floor_straight_line");
  if (calculate > 0 && straight > 0) {
    const double ratio = calculate / straight;
    std::printf(
        "  %-34s %8.1f ns   straight-line floor %.1f ns, ratio %.2f"
        "   <= 100 ns and <= 1.5 x floor: %s\n",
        "CALCULATE", calculate, straight, ratio, verdict(calculate <= 100 && ratio <= 1.5));
  }
  const double pass = figures.nanoseconds("BM_pass_to_terminal");
  const double drawing = figures.nanoseconds("BM_pass_in_memory");
  const double write_floor = figures.nanoseconds("BM_update_write_floor");
  const double bare_floor = figures.nanoseconds("BM_update_bare_ncurses_floor");
  if (pass > 0) {
    std::printf(
        "  %-34s %8.2f us   of it drawing %.2f us; floors: the write() alone %.2f us,"
        " bare ncurses %.2f us   <= 20 us: %s\n",
        "a pass with its terminal update", pass / 1000, drawing / 1000, write_floor / 1000,
        bare_floor / 1000, verdict(pass <= 20000));
  }

  // The command line: generated designs parsed, calculated and written as CSV, with the line
  // number, the inputs and the results (a million lines), every field but the field method's
  // and every field (fewer lines: the warnings and the field method cost the most).
  const auto designs_per_second = [&](int run, double lines) {
    const double time = figures.nanoseconds("BM_batch_csv_million_lines/" + std::to_string(run));
    return time > 0 ? lines / (time / 1e9) : 0.0;
  };
  if (const double row = designs_per_second(0, 1e6); row > 0) {
    std::printf(
        "  %-34s %8.0f k/s   every field but the field method %.0f k/s, every field"
        " %.2f k/s   >= 1500 k/s on one core: %s\n",
        "designs through --calc -", row / 1000,
        designs_per_second(1, layerwind::kEveryFieldLines) / 1000,
        designs_per_second(2, layerwind::kEveryFieldLines) / 1000, verdict(row >= 1.5e6));
  }
  // Every default field on one thread: the field method's solve is nearly all of it.
  if (const double every = designs_per_second(2, layerwind::kEveryFieldLines); every > 0) {
    const double target = layerwind::kEveryFieldTarget;
    std::printf("  %-34s %8.2f k/s   >= %.0f k/s on one core: %s", "every field through --calc -",
                every / 1000, target / 1000, verdict(every >= target));
    if (every < target) {
      std::printf(", %.1fx short: the field method's solve a design (below)", target / every);
    }
    std::printf("\n");
  }
  const double slowest_exact = figures.slowest("BM_exact_inductance");
  if (slowest_exact > 0) {
    std::printf("  %-34s %8.2f ms   <= 5 ms per design: %s\n", "exact inductance, slowest shape",
                slowest_exact / 1e6, verdict(slowest_exact <= 5e6));
  }
  const double slowest_loss = figures.slowest("BM_field_loss");
  if (slowest_loss > 0) {
    std::printf("  %-34s %8.2f ms   <= 5 ms per design: %s\n", "field loss and Q, slowest design",
                slowest_loss / 1e6, verdict(slowest_loss <= 5e6));
  }
  if (const double design = figures.nanoseconds("BM_design_every_size"); design > 0) {
    std::printf("  %-34s %8.2f ms   <= 50 ms on one core: %s\n", "--design 1000, every size",
                design / 1e6, verdict(design <= 50e6));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // As the program does: what is measured is what a run costs.
  layerwind::keep_freed_memory_for_the_next_design();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  print_targets(reporter);
  layerwind::print_field_targets(
      [&](const std::string& name) { return reporter.nanoseconds(name); });
  layerwind::print_batch_targets(
      [&](const std::string& name) { return reporter.wall_nanoseconds(name); });
  layerwind::print_jobs_targets(
      [&](const std::string& name) { return reporter.wall_nanoseconds(name); });
  return 0;
}
