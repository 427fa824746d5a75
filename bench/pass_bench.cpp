// One pass of the results screen for a step key: the step, the limits, the nine input
// fields, the calculation, the thirteen results and the legend, first on the in-memory
// screen alone, then with the update sent to a real terminal through ncurses.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>

#include "bench/design_one.h"
#include "main/main_loop.h"
#include "model/adjust.h"
#include "model/design.h"
#include "ui/console.h"
#include "ui/form_screen.h"
#include "ui/keyboard.h"
#include "ui/ncurses_terminal.h"
#include "ui/results_screen.h"
#include "ui/terminal.h"

namespace layerwind {
namespace {

// The results screen of design 1, as the user sees it after typing it in.
void show_design_one() {
  load_design_one();
  reset_console();
  reset_keyboard();
  INPUTSCREEN();
  RESULTSSCREEN();
  draw_design();
}

// Turns up and down in turn, as a user holding 8 and then 7 would: every pass changes a
// dozen figures, and the design stays where it started.
void step_turns(std::int64_t pass) {
  design.CHOICE = pass % 2 == 0 ? '8' : '7';
  ADJUSTDESIGN();
}

void BM_pass_in_memory(benchmark::State& state) {
  show_design_one();
  std::int64_t pass = 0;
  for (auto _ : state) {
    step_turns(pass++);
    draw_design();
    benchmark::DoNotOptimize(screen());
  }
}
BENCHMARK(BM_pass_in_memory);

// A pseudo-terminal standing in for the user's, taking the place of standard input and
// output while it lives. What the program writes is read and dropped by a thread of its
// own, as a terminal would take it, so writes never block and cost only their system call.
class DrainedTerminal {
 public:
  DrainedTerminal() {
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenColumns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    std::fflush(stdout);
    saved_input_ = dup(STDIN_FILENO);
    saved_output_ = dup(STDOUT_FILENO);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    drain_ = std::thread([this] { drain(); });
  }

  ~DrainedTerminal() {
    if (master_ < 0) return;
    dup2(saved_input_, STDIN_FILENO);
    dup2(saved_output_, STDOUT_FILENO);
    close(saved_input_);
    close(saved_output_);
    close(slave_);
    stop_ = true;
    drain_.join();
    close(master_);
  }

  DrainedTerminal(const DrainedTerminal&) = delete;
  DrainedTerminal& operator=(const DrainedTerminal&) = delete;

  bool ready() const { return master_ >= 0; }

 private:
  void drain() {
    pthread_setname_np(pthread_self(), "drain");
    std::array<char, 65536> bytes;
    while (!stop_) {
      pollfd watched{master_, POLLIN, 0};
      if (poll(&watched, 1, 20) <= 0) continue;
      if (read(master_, bytes.data(), bytes.size()) <= 0) return;
    }
  }

  int master_ = -1;
  int slave_ = -1;
  int saved_input_ = -1;
  int saved_output_ = -1;
  std::atomic<bool> stop_ = false;
  std::thread drain_;
};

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
