// SPDX-License-Identifier: MIT
// The field method's figures beside its targets: at most 0.1 ms a design (median) and 0.5 ms
// for any design, with figures within 0.5 % of the full solve on the finite-element reference
// rows and 1 % everywhere. Each regime's time by both solves and the ratio, from the benchmark
// run, with the figures' differences; then the generated designs of the batch benchmarks, each
// timed by both solves side by side.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/design_lines.h"
#include "bench/design_record.h"
#include "eddy/field_loss.h"
#include "model/calculate.h"
#include "model/copper.h"
#include "tests/field_reference/full_solve.h"
#include "tests/field_reference/regimes.h"

namespace layerwind {

inline constexpr double kFieldMedianTarget = 0.1e-3;   // seconds a design, median
inline constexpr double kFieldSlowestTarget = 0.5e-3;  // seconds for any design
inline constexpr int kTimedDesigns = 500;

// The largest relative difference of the loss resistance, inductance and Q between the two.
inline double field_difference(const FieldLoss& fast, const FieldLoss& full) {
  return std::max({std::abs(fast.ac_resistance_ohm / full.ac_resistance_ohm - 1),
                   std::abs(fast.inductance_at_frequency_uh / full.inductance_at_frequency_uh - 1),
                   std::abs(fast.q_field / full.q_field - 1)});
}

inline double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The least of three calls' CPU time, in seconds, each after `other` (untimed), so that no call
// finds its winding kept from the last.
template <typename Solve, typename Other>
double least_time(const Solve& solve, const Other& other) {
  double least = 1e9;
  for (int run = 0; run < 3; ++run) {
    benchmark::DoNotOptimize(other());
    const double start = thread_seconds();
    benchmark::DoNotOptimize(solve());
    least = std::min(least, thread_seconds() - start);
  }
  return least;
}

// `nanoseconds` gives a benchmark's median CPU time per iteration by name, or a negative number
// when it did not run.
inline void print_field_targets(const std::function<double(const std::string&)>& nanoseconds) {
  const double resistivity = copper::resistivity_at(20);
  bool any = false;
  for (int t = 0; t < static_cast<int>(std::size(kRegimeTurns)); ++t) {
    for (int q = 0; q < static_cast<int>(std::size(kRegimeRadiiOverSkinDepth)); ++q) {
      const std::string name =
          "BM_field_loss_regime/turns:" + std::to_string(t) + "/q:" + std::to_string(q) + "/full:";
      const double fast = nanoseconds(name + "0"), full = nanoseconds(name + "1");
      if (fast < 0 || full < 0) continue;
      if (!any) {
        std::printf("\nThe field method by regime, its solve beside the full one\n");
        std::printf("  %9s %6s %12s %12s %7s %22s\n", "turns", "a/delta", "solve us", "full us",
                    "ratio", "largest difference");
        any = true;
      }
      const DesignRecord record =
          design_record(regime_design({kRegimeTurns[t], kRegimeRadiiOverSkinDepth[q]}));
      const double difference =
          field_difference(field_loss(record, resistivity), full::field_loss(record, resistivity));
      std::printf("  %9g %6g %12.1f %12.1f %6.1fx %21.1e\n", kRegimeTurns[t],
                  kRegimeRadiiOverSkinDepth[q], fast / 1e3, full / 1e3, full / fast, difference);
    }
  }
  if (!any) return;

  // The batch benchmarks' designs, each by both solves in turn.
  std::vector<double> fast_times, full_times;
  double largest = 0;
  const std::string& text = million_designs();
  std::size_t at = 0;
  for (int i = 0; i < kTimedDesigns; ++i) {
    DesignInputs in{};
    std::sscanf(text.c_str() + at, "%lf %lf %lf %lf %lf %lf", &in.A, &in.B, &in.C, &in.N, &in.RATIO,
                &in.F);
    at = text.find('\n', at) + 1;
    const DesignRecord record = design_record(in), twin = twin_of(in);
    const auto other = [&] { return field_loss(twin, resistivity); };
    fast_times.push_back(least_time([&] { return field_loss(record, resistivity); }, other));
    full_times.push_back(least_time([&] { return full::field_loss(record, resistivity); }, other));
    largest = std::max(largest, field_difference(field_loss(record, resistivity),
                                                 full::field_loss(record, resistivity)));
  }
  std::sort(fast_times.begin(), fast_times.end());
  std::sort(full_times.begin(), full_times.end());
  const double median = fast_times[fast_times.size() / 2], slowest = fast_times.back();
  const double full_median = full_times[full_times.size() / 2];
  std::printf(
      "  %d generated designs: median %.3f ms (full %.3f ms, %.1fx), slowest %.3f ms (full "
      "%.3f ms); figures within %.1e of the full solve\n",
      kTimedDesigns, median * 1e3, full_median * 1e3, full_median / median, slowest * 1e3,
      full_times.back() * 1e3, largest);
  std::printf("  field method, median design   %.3f ms   <= %.1f ms: %s\n", median * 1e3,
              kFieldMedianTarget * 1e3, median <= kFieldMedianTarget ? "met" : "NOT MET");
  std::printf("  field method, slowest design  %.3f ms   <= %.1f ms: %s\n", slowest * 1e3,
              kFieldSlowestTarget * 1e3, slowest <= kFieldSlowestTarget ? "met" : "NOT MET");
}

}  // namespace layerwind
