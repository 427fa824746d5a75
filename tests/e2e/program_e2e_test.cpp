// The real layerwind on a pseudo-terminal, read back through a terminal emulator: what the
// user's terminal shows must be the golden screen, cell for cell.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/e2e_checks.h"
#include "tests/e2e/pty_session.h"

namespace layerwind::e2e {
namespace {

const std::string kLayerwind = LAYERWIND_PATH;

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
