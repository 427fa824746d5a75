// SPDX-License-Identifier: MIT
// The emulated 80x25 terminal the probe runs programs on, as values to compare before and
// after a key. The pseudo-terminal itself is the tests' harness.
#pragma once

#include <array>
#include <chrono>

#include "tests/pty/pty_session.h"

namespace layerwind::probe {

using pty::Clock;
using pty::PtySession;
using std::chrono::milliseconds;
using EmulatedCell = pty::TerminalCell;

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr const char* kTerminalType = "xterm-256color";

struct Snapshot {
  std::array<EmulatedCell, kRows * kColumns> cells{};
  int cursor_row = 0;  // from 0
  int cursor_column = 0;
  const EmulatedCell& at(int row, int column) const { return cells[row * kColumns + column]; }
  bool operator==(const Snapshot&) const = default;
};

// The program's pseudo-terminal as a terminal of kTerminalType with an alternate screen, as
// a user's would be.
inline pty::SessionOptions probe_options(std::vector<std::string> arguments = {}) {
  pty::SessionOptions options;
  options.term = kTerminalType;
  options.alternate_screen = true;
  options.arguments = std::move(arguments);
  return options;
}

inline Snapshot snapshot(const PtySession& run) {
  Snapshot shot;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      shot.cells[row * kColumns + column] = run.terminal_cell(column + 1, row + 1);
    }
  }
  shot.cursor_row = run.cursor_row() - 1;
  shot.cursor_column = run.cursor_column() - 1;
  return shot;
}

// Types `quit_keys`, waits for the program to end and returns its peak resident memory in
// KiB; -1 when it did not end in time.
inline long finish(PtySession& run, std::string_view quit_keys) {
  run.send(quit_keys);
  const auto end = run.wait_for_exit(milliseconds{5000});
  return end ? end->peak_kibibytes : -1;
}

}  // namespace layerwind::probe
