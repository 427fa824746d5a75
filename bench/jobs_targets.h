// SPDX-License-Identifier: MIT
// The figures of work spread over threads beside their targets: 3,000 designs with every
// field at least 4 times faster on 8 threads than on one (and 0.8 x N on N, where N cores are
// idle); a 1000-step sweep with its chart at most 60 times one --calc; and the speed-ups of
// the sweep and the design search on 8 threads.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace layerwind {

inline constexpr int kSpreadsheetDesigns = 3000;
inline constexpr double kEightThreadSpeedUp = 4;
inline constexpr double kSweepTimesOneCalc = 60;

// `nanoseconds` gives a benchmark's median wall-clock time by name, or a negative number when
// it did not run.
inline void print_jobs_targets(const std::function<double(const std::string&)>& nanoseconds) {
  const double one = nanoseconds("BM_every_field_on_threads/jobs:1");
  if (one > 0) {
    std::printf("\n3,000 designs with every field, by the number of threads\n");
    for (const int jobs : {1, 2, 4, 8}) {
      const double time = nanoseconds("BM_every_field_on_threads/jobs:" + std::to_string(jobs));
      if (time <= 0) continue;
      const double speed_up = one / time;
      std::printf("  %d thread%s %8.0f ms  %6.0f designs/s  %.2fx one  (%.2f of N)", jobs,
                  jobs == 1 ? " " : "s", time / 1e6, kSpreadsheetDesigns / (time / 1e9), speed_up,
                  speed_up / jobs);
      if (jobs == 8) {
        std::printf("  >= %.0fx: %s", kEightThreadSpeedUp,
                    speed_up >= kEightThreadSpeedUp ? "met" : "NOT MET");
      }
      std::printf("\n");
    }
    const double separate = nanoseconds("BM_every_field_in_separate_runs/jobs:8");
    if (separate > 0) {
      std::printf(
          "  8 separate runs of 375 at once %8.0f ms  %.2fx one: what 8 threads get of this "
          "machine now\n",
          separate / 1e6, one / separate);
    }
  }
  // Against one --calc as a user runs it (the program started and gone), and, beside it, the
  // same calculation in this process.
  const double run = nanoseconds("BM_one_calc_run"), calc = nanoseconds("BM_one_calc");
  for (const int jobs : {1, 8}) {
    const double sweep = nanoseconds("BM_sweep_with_chart/jobs:" + std::to_string(jobs));
    if (sweep <= 0 || run <= 0) continue;
    std::printf(
        "  1000-step sweep with its chart, %d thread%s %8.1f ms = %.0f x one --calc (%.2f ms)",
        jobs, jobs == 1 ? " " : "s", sweep / 1e6, sweep / run, run / 1e6);
    std::printf("  <= %.0f x: %s", kSweepTimesOneCalc,
                sweep / run <= kSweepTimesOneCalc ? "met" : "NOT MET");
    if (calc > 0) std::printf("  (%.0f x it in this process)", sweep / calc);
    std::printf("\n");
  }
  const double search_one = nanoseconds("BM_design_by_q/jobs:1");
  const double search_eight = nanoseconds("BM_design_by_q/jobs:8");
  if (search_one > 0 && search_eight > 0) {
    std::printf(
        "  --design 100 --frequency 3500 --sort q  1 thread %.0f ms, 8 threads %.0f ms (%.2fx)\n",
        search_one / 1e6, search_eight / 1e6, search_one / search_eight);
  }
}

}  // namespace layerwind
