// The real layerwind on a pseudo-terminal, read back through a terminal emulator: what the
// user's terminal shows must be the golden screen, cell for cell.
#include <gtest/gtest.h>

#include <string>

#include "support/golden.h"
#include "tests/e2e/pty_session.h"
#include "ui/screen.h"

namespace layerwind::e2e {
namespace {

const std::string kLayerwind = LAYERWIND_PATH;

// The emulated terminal's screen as an in-memory one, to compare with golden screens.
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
  const bool settled = session.wait_until(
      [&] { return test_support::MatchesGolden(emulated_screen(session), name); });
  EXPECT_TRUE(test_support::MatchesGolden(emulated_screen(session), name));
  return settled;
}

TEST(Program, DesignOneFromTheIntroductionToQuit) {
  PtySession session(kLayerwind);
  ASSERT_TRUE(shows_golden(session, "introduction"));
  session.send("e");
  ASSERT_TRUE(shows_golden(session, "entry_inside_diameter"));
  session.send("20 40 20 200 0.85 1000\r");
  ASSERT_TRUE(shows_golden(session, "results_design_1"));
  session.send("q");
  const auto end = session.wait_for_exit();
  ASSERT_TRUE(end.has_value());
  EXPECT_FALSE(end->by_signal);
  EXPECT_EQ(end->status, 0);
  EXPECT_TRUE(same_modes(session.modes(), session.initial_modes()));
}

}  // namespace
}  // namespace layerwind::e2e
