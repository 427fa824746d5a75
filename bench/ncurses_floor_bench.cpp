// SPDX-License-Identifier: MIT
// The floor of a pass's terminal update: bare ncurses, started as any program starts it,
// taking the results screen of design 1 back and forth between the screens before and
// after a step key, on the same kind of drained pseudo-terminal as the pass benchmark.
#define NCURSES_NOMACROS
#include <benchmark/benchmark.h>
#include <curses.h>

#include <array>
#include <cstdlib>

#include "bench/design_one.h"
#include "bench/drained_terminal.h"
#include "console/console.h"
#include "terminal/cell_style.h"

namespace layerwind {
namespace {

// The results screen of design 1 after key 8, then after key 7 that undoes it.
std::array<Screen, 2> stepped_screens() {
  show_design_one();
  std::array<Screen, 2> screens;
  for (std::int64_t pass = 0; pass < 2; ++pass) {
    step_turns(pass);
    draw_design();
    screens[static_cast<size_t>(pass)] = screen();
  }
  return screens;
}

// A window holding `shown`, each colour pair made as it is first needed.
::WINDOW* window_of(const Screen& shown, std::array<std::array<short, 8>, 16>& pairs,
                    short& pairs_made) {
  ::WINDOW* window = newwin(kScreenRows, kScreenColumns, 0, 0);
  for (int row = 1; row <= kScreenRows; ++row) {
    std::array<chtype, kScreenColumns> line;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = shown.cell_at(column, row);
      const CellStyle style = cell_style(cell, COLORS);
      chtype drawn = static_cast<unsigned char>(shown_character(cell.character));
      if (style.foreground >= 0) {
        short& pair =
            pairs[static_cast<size_t>(style.foreground)][static_cast<size_t>(style.background)];
        if (pair == 0) {
          pair = ++pairs_made;
          init_pair(pair, static_cast<short>(style.foreground),
                    static_cast<short>(style.background));
        }
        drawn |= COLOR_PAIR(pair);
      }
      line[static_cast<size_t>(column - 1)] = drawn;
    }
    mvwaddchnstr(window, row - 1, 0, line.data(), kScreenColumns);
  }
  wmove(window, shown.cursor().row - 1, shown.cursor().column - 1);
  return window;
}

void BM_update_bare_ncurses_floor(benchmark::State& state) {
  setenv("TERM", "xterm-256color", 1);
  const std::array<Screen, 2> screens = stepped_screens();
  DrainedTerminal pty;
  SCREEN* curses = pty.ready() ? newterm(nullptr, stdout, stdin) : nullptr;
  if (curses == nullptr) {
    state.SkipWithError("no pseudo-terminal to draw on");
    return;
  }
  set_term(curses);
  start_color();
  std::array<std::array<short, 8>, 16> pairs{};
  short pairs_made = 0;
  std::array<::WINDOW*, 2> windows{};
  for (size_t i = 0; i < windows.size(); ++i) windows[i] = window_of(screens[i], pairs, pairs_made);
  size_t next = 0;
  for (auto _ : state) {
    overwrite(windows[next], stdscr);
    wmove(stdscr, getcury(windows[next]), getcurx(windows[next]));
    wnoutrefresh(stdscr);
    doupdate();
    next = 1 - next;
  }
  for (::WINDOW* window : windows) delwin(window);
  endwin();
  delscreen(curses);
}
BENCHMARK(BM_update_bare_ncurses_floor);

}  // namespace
}  // namespace layerwind
