// SPDX-License-Identifier: MIT
// One pass of the results screen for a step key: the step, the limits, the nine input
// fields, the calculation, the thirteen results and the legend, first on the in-memory
// screen alone, then with the update sent to a real terminal through ncurses.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/main_loop.h"
#include "bench/design_one.h"
#include "bench/drained_terminal.h"
#include "console/console.h"
#include "console/terminal.h"
#include "model/design.h"
#include "terminal/ncurses_terminal.h"

namespace layerwind {
namespace {

void BM_pass_in_memory(benchmark::State& state) {
  show_design_one();
  std::int64_t pass = 0;
  for (auto _ : state) {
    step_turns(pass++);
    draw_design();
    const Screen* drawn = &screen();
    benchmark::DoNotOptimize(drawn);
  }
}
BENCHMARK(BM_pass_in_memory);

// What one such update sends, as the program sends it for key 8 on design 1.
constexpr std::string_view kStepUpdate =
    "\x1b[5;45H\x1b[92m\x1b[44m8\x1b[9;37H\x1b[93m\x1b[40m3.5\x1b[10;36H59.8\x1b[13d\b0"
    "\x1b[17d\b8\x1b[18d\b\b93\x1b[18;55H1\x1b[25;76H\x1b[39;49m\x1b(B\x1b[m";

// The floor of the update's cost: its bytes in one write() to the same kind of terminal.
void BM_update_write_floor(benchmark::State& state) {
  DrainedTerminal pty;
  if (!pty.ready()) {
    state.SkipWithError("no pseudo-terminal to write to");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(write(STDOUT_FILENO, kStepUpdate.data(), kStepUpdate.size()));
  }
}
BENCHMARK(BM_update_write_floor);

void BM_pass_to_terminal(benchmark::State& state) {
  setenv("TERM", "xterm-256color", 1);
  DrainedTerminal pty;
  std::unique_ptr<NcursesTerminal> ncurses = pty.ready() ? NcursesTerminal::open() : nullptr;
  if (!ncurses) {
    state.SkipWithError("no pseudo-terminal to draw on");
    return;
  }
  show_design_one();
  ncurses->show(screen());
  std::int64_t pass = 0;
  for (auto _ : state) {
    step_turns(pass++);
    draw_design();
    ncurses->show(screen());
  }
}
BENCHMARK(BM_pass_to_terminal);

}  // namespace
}  // namespace layerwind
