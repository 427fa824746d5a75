// SPDX-License-Identifier: MIT
// The batch benchmarks' figures beside their targets: 1.5 million designs a second on one
// thread, and at least 0.8 x N times that figure on N threads, for CSV and JSON Lines to
// /dev/null and to a file, each beside the `cat | cat` floor of the same bytes and, for a
// file, the floor of one thread writing them.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace layerwind {

inline constexpr int kBatchBenchLines = 1000000;
inline constexpr double kOneThreadTarget = 1.5e6;  // designs a second
inline constexpr double kScalingTarget = 0.8;      // of N times the one-thread figure

// `nanoseconds` gives a benchmark's median time per iteration by name, or a negative number
// when it did not run.
inline void print_batch_targets(const std::function<double(const std::string&)>& nanoseconds) {
  const auto rate = [&](const std::string& name) {
    const double time = nanoseconds(name);
    return time > 0 ? kBatchBenchLines / (time / 1e9) : -1;
  };
  std::printf("\nDesigns from standard input, M designs/s (today's row: line, inputs, results)\n");
  for (const int json : {0, 1}) {
    for (const int file : {0, 1}) {
      const double floor =
          rate("BM_batch_cat_floor/json:" + std::to_string(json) + "/file:" + std::to_string(file));
      const double write_floor =
          file ? rate("BM_batch_write_floor/json:" + std::to_string(json)) : -1;
      const std::string where =
          std::string(json ? "json" : "csv ") + (file ? " to a file   " : " to /dev/null");
      const auto name = [&](int jobs) {
        return "BM_batch/json:" + std::to_string(json) + "/jobs:" + std::to_string(jobs) +
               "/file:" + std::to_string(file);
      };
      const double one = rate(name(1));
      if (one < 0) continue;
      std::printf("  %s  1 thread %6.2f  >= %.2f: %s   cat | cat floor %.2f", where.c_str(),
                  one / 1e6, kOneThreadTarget / 1e6, one >= kOneThreadTarget ? "met" : "NOT MET",
                  floor / 1e6);
      if (write_floor > 0) std::printf(", one write() loop %.2f", write_floor / 1e6);
      std::printf("\n");
      for (const int jobs : {2, 4, 8}) {
        const double many = rate(name(jobs));
        if (many < 0) continue;
        const double wanted = kScalingTarget * jobs * one;
        std::printf("  %s  %d threads %5.2f  >= %.2f (0.8 x %d x one): %s\n", where.c_str(), jobs,
                    many / 1e6, wanted / 1e6, jobs, many >= wanted ? "met" : "NOT MET");
      }
    }
  }
}

}  // namespace layerwind
