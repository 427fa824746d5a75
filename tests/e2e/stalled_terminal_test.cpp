// SPDX-License-Identifier: MIT
// The real layerwind on a terminal that stops taking its output, as a stalled link does:
// whatever was typed meanwhile must all show once the terminal takes output again, also on
// a terminal that another program left non-blocking, and a signal must still end the
// program, with the terminal's modes given back.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/e2e/e2e_checks.h"
#include "tests/pty/pty_session.h"
#include "tests/support/program_fixture.h"

namespace layerwind::e2e {
namespace {

using test_support::screen_after;

const std::string kLayerwind = LAYERWIND_PATH;
const std::string kDesignOne = "e20 40 20 200 0.85 1000\r";

void reach_design_one(PtySession& session) {
  ASSERT_TRUE(shows_golden(session, "introduction"));
  session.send(kDesignOne);
  ASSERT_TRUE(shows_golden(session, "results_design_1"));
}

// Types `keys` while the terminal takes no output, then waits until the program has read
// some of them and gone to sleep: waiting for the terminal, or done with all it could read.
void type_while_stalled(PtySession& session, const std::string& keys) {
  session.stop_output();
  const long read_before = session.bytes_read();
  session.send(keys);
  ASSERT_TRUE(session.wait_until([&] {
    return session.bytes_read() > read_before && session.program_sleeping();
  })) << "the program took none of the keys";
}

class StalledTerminal : public ::testing::TestWithParam<bool> {};

TEST_P(StalledTerminal, StepKeysTypedMeanwhileAllShowOnceItTakesOutputAgain) {
  PtySession session(kLayerwind, {.non_blocking = GetParam()});
  reach_design_one(session);
  const std::string keys(1000, '8');
  type_while_stalled(session, keys);

  session.resume_output();
  const Screen expected = screen_after(kDesignOne + keys);
  EXPECT_TRUE(session.wait_until([&] { return emulated_screen(session) == expected; }))
      << "expected:\n"
      << expected.to_string() << "shown:\n"
      << emulated_screen(session).to_string();
}

INSTANTIATE_TEST_SUITE_P(Descriptions, StalledTerminal, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "LeftNonBlocking" : "Blocking");
                         });

struct EndCase {
  const char* name;
  int signal;
  int status;
  bool writing;  // the program is waiting to write an update, not for a key
};

class StalledTerminalEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(StalledTerminalEnd, SignalEndsTheProgramAndTheModesComeBack) {
  PtySession session(kLayerwind, {.alternate_screen = true, .unusual_modes = true});
  reach_design_one(session);
  if (GetParam().writing) {
    type_while_stalled(session, std::string(1000, '8'));
    ASSERT_TRUE(session.wait_until([&] { return session.unread_input() > 0; }))
        << "the program did not wait for the terminal";
  } else {
    session.stop_output();  // the bytes that give the terminal back find it stalled
  }

  session.signal(GetParam().signal);
  ASSERT_TRUE(exits_with(session, GetParam().status));
  EXPECT_TRUE(same_modes(session.modes(), session.initial_modes()));
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminalEnd,
                         ::testing::Values(EndCase{"SigtermWhileWriting", SIGTERM, 143, true},
                                           EndCase{"SighupWhileWriting", SIGHUP, 129, true},
                                           EndCase{"SigquitWhileWriting", SIGQUIT, 131, true},
                                           EndCase{"SigtermWhileWaitingForAKey", SIGTERM, 143,
                                                   false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace layerwind::e2e
