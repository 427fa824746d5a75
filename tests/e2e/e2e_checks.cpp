// SPDX-License-Identifier: MIT
#include "tests/e2e/e2e_checks.h"

#include "tests/support/golden.h"

namespace layerwind::e2e {

// The result is a copy, so a caller can keep it and compare it with the terminal later, after more
// output. Positions count from 1 on both sides, which lets each cell be copied without shifting.
Screen emulated_screen(const PtySession& session) {
  Screen screen;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell cell = session.cell(column, row);
      screen.cell_at(column, row) = Cell{static_cast<unsigned char>(cell.character),
                                         static_cast<unsigned char>(cell.foreground),
                                         static_cast<unsigned char>(cell.background)};
    }
  }
  screen.set_cursor({session.cursor_column(), session.cursor_row()});
  return screen;
}

bool shows_golden(PtySession& session, const char* name) {
  // Each try takes a new snapshot, since the program may still be drawing.
  const bool settled = session.wait_until(
      [&] { return test_support::MatchesGolden(emulated_screen(session), name); });
  // The wait yields only true or false, so the comparison is made once more to report the
  // differing screen. The returned value lets the caller stop the test.
  EXPECT_TRUE(test_support::MatchesGolden(emulated_screen(session), name));
  return settled;
}

::testing::AssertionResult exits_with(PtySession& session, int status) {
  const auto end = session.wait_for_exit();
  if (!end) return ::testing::AssertionFailure() << "still running";
  // This must be checked before the exit status, because status holds the signal number in this
  // case.
  if (end->by_signal) return ::testing::AssertionFailure() << "killed by signal " << end->status;
  if (end->status != status) return ::testing::AssertionFailure() << "exit status " << end->status;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult terminal_given_back(PtySession& session, const std::string& normal_up) {
  // The checks run in turn and the first difference is the one reported.
  if (!same_modes(session.modes(), session.initial_modes())) {
    return ::testing::AssertionFailure() << "the terminal modes were not given back";
  }
  if (!session.cursor_visible()) return ::testing::AssertionFailure() << "the cursor is hidden";
  if (session.alternate_screen_active()) {
    return ::testing::AssertionFailure() << "still on the alternate screen";
  }
  // Keypad mode shows in what the Up key sends, so normal_up must have been read while that mode
  // was off.
  if (session.up_key_sequence() != normal_up) {
    return ::testing::AssertionFailure() << "keypad mode left on";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace layerwind::e2e
