// SPDX-License-Identifier: MIT
// The real layerwind as a job of an interactive shell (job_shell): Ctrl-Z, or a stop
// request, gives the terminal back as it was found and stops the program; the shell's "fg"
// brings it back to the very screen it left, a number half typed included.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_checks.h"
#include "tests/pty/pty_session.h"

namespace layerwind::e2e {
namespace {

const std::string kJobShell = JOB_SHELL_PATH;
const std::string kLayerwind = LAYERWIND_PATH;
const std::string kInsidePrompt = " Enter inside diameter of coil, mm ....   ";

struct StopCase {
  const char* name;
  bool by_key;         // Ctrl-Z, rather than a stop signal sent to the job
  bool from_a_script;  // the program run by a shell script, the job's first process
};

class JobStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(JobStop, GivesTheTerminalBackAndComesBackToTheSameScreen) {
  const bool by_key = GetParam().by_key;
  const std::vector<std::string> job =
      GetParam().from_a_script ? std::vector<std::string>{"/bin/sh", "-c", kLayerwind + "; exit $?"}
                               : std::vector<std::string>{kLayerwind};
  PtySession session(kJobShell,
                     {.arguments = job, .alternate_screen = true, .unusual_modes = true});
  const std::string normal_up = session.up_key_sequence();
  ASSERT_TRUE(shows_golden(session, "introduction"));
  session.send("e12.5");
  ASSERT_TRUE(session.wait_for_text(kInsidePrompt + "12.5")) << session.screen_text();
  const Screen before = emulated_screen(session);

  if (by_key) {
    session.send("\x1a");
  } else {
    session.signal_foreground(SIGTSTP);
  }
  ASSERT_TRUE(session.wait_for_text("job_shell: stopped")) << session.screen_text();
  EXPECT_TRUE(terminal_given_back(session, normal_up));

  session.send("fg\r");
  EXPECT_TRUE(session.wait_until([&] { return emulated_screen(session) == before; }))
      << "before the stop:\n"
      << before.to_string() << "after it:\n"
      << emulated_screen(session).to_string();
  EXPECT_TRUE(session.alternate_screen_active());
  EXPECT_FALSE(same_modes(session.modes(), session.initial_modes()));

  // The typed line was kept: Enter takes it.
  session.send("\r");
  EXPECT_TRUE(session.wait_until([&] {
    return emulated_screen(session).row_text(2).substr(37, 8) == "    12.5";
  })) << session.screen_text();
  session.send("\x1c");
  ASSERT_TRUE(exits_with(session, 255));
  EXPECT_TRUE(terminal_given_back(session, normal_up));
}

INSTANTIATE_TEST_SUITE_P(Requests, JobStop,
                         ::testing::Values(StopCase{"CtrlZ", true, false},
                                           StopCase{"Sigtstp", false, false},
                                           StopCase{"CtrlZFromAScript", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace layerwind::e2e
