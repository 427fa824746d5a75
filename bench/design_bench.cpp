// SPDX-License-Identifier: MIT
// The design search end to end, as a user runs it: --design 1000 --frequency 1.3 --wire all,
// every metric size with its inside diameter searched, the rows written (target: 50 ms on one
// core).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace layerwind {
namespace {

void BM_design_every_size(benchmark::State& state) {
  std::vector<std::string> words = {"layerwind", "--design", "1000", "--frequency",
                                    "1.3",       "--wire",   "all"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    if (run_command_line(static_cast<int>(words.size()), argv.data(), stdin, sink, sink) != 0) {
      state.SkipWithError("the search found no design");
    }
  }
  std::fclose(sink);
}
BENCHMARK(BM_design_every_size)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace layerwind
