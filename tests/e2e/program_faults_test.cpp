// SPDX-License-Identifier: MIT
// The real layerwind on a pseudo-terminal when things go wrong around it: the terminal goes
// away or is resized under it, signals end it, keys pour in faster than it draws, and
// absurd numbers are typed. It must end promptly and give the terminal back as it found
// it, lose no key, and show nothing but readable text.
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/e2e_checks.h"
#include "tests/pty/pty_session.h"
#include "tests/support/program_fixture.h"
#include "text/number_format.h"

namespace layerwind::e2e {
namespace {

using test_support::screen_after;

const std::string kLayerwind = LAYERWIND_PATH;
const std::string kInsidePrompt = " Enter inside diameter of coil, mm ....   ";

// Where the program is when the fault comes: waiting for a menu key, or half-way through
// typing a number.
enum class Moment { Introduction, TypingANumber };

std::string moment_name(Moment moment) {
  return moment == Moment::Introduction ? "AtTheIntroduction" : "WhileTypingANumber";
}

void reach(PtySession& session, Moment moment) {
  ASSERT_TRUE(shows_golden(session, "introduction"));
  if (moment == Moment::Introduction) return;
  session.send("e");
  ASSERT_TRUE(shows_golden(session, "entry_inside_diameter"));
  session.send("12.5");
  ASSERT_TRUE(session.wait_for_text(kInsidePrompt + "12.5")) << session.screen_text();
}

// --- The terminal goes away ----------------------------------------------------------------

struct LossCase {
  Moment moment;
  bool hangup_ignored;  // as under nohup: only the end of input tells
};

class TerminalClosed : public ::testing::TestWithParam<LossCase> {};

TEST_P(TerminalClosed, EndsTheProgramWithinASecondWithoutSpinning) {
  PtySession session(kLayerwind, {.hangup_ignored = GetParam().hangup_ignored});
  reach(session, GetParam().moment);
  const auto closed = std::chrono::steady_clock::now();
  session.close_terminal();
  const auto end = session.wait_for_exit();
  ASSERT_TRUE(end.has_value()) << "still running after the terminal went away";
  EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(1));
  EXPECT_FALSE(end->by_signal);
  EXPECT_EQ(end->status, 129);
  // A program that spun while waiting would have used up far more than this.
  EXPECT_LT(end->cpu_seconds, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Moments, TerminalClosed,
                         ::testing::Values(LossCase{Moment::Introduction, false},
                                           LossCase{Moment::Introduction, true},
                                           LossCase{Moment::TypingANumber, false},
                                           LossCase{Moment::TypingANumber, true}),
                         [](const auto& info) {
                           return moment_name(info.param.moment) +
                                  (info.param.hangup_ignored ? "HangupIgnored" : "Hangup");
                         });

// --- Signals -------------------------------------------------------------------------------

struct SignalCase {
  const char* name;
  int signal;
  int status;
  Moment moment;
};

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, GivesBackTheTerminalModesInForceBeforeTheStart) {
  PtySession session(kLayerwind, {.alternate_screen = true, .unusual_modes = true});
  const std::string normal_up = session.up_key_sequence();
  reach(session, GetParam().moment);
  ASSERT_TRUE(session.alternate_screen_active());
  ASSERT_FALSE(same_modes(session.modes(), session.initial_modes()));

  session.signal(GetParam().signal);
  ASSERT_TRUE(exits_with(session, GetParam().status));
  EXPECT_TRUE(terminal_given_back(session, normal_up));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndingSignal,
    ::testing::Values(SignalCase{"Sighup", SIGHUP, 129, Moment::Introduction},
                      SignalCase{"Sighup", SIGHUP, 129, Moment::TypingANumber},
                      SignalCase{"Sigterm", SIGTERM, 143, Moment::Introduction},
                      SignalCase{"Sigterm", SIGTERM, 143, Moment::TypingANumber}),
    [](const auto& info) { return info.param.name + moment_name(info.param.moment); });

// --- Resizing ------------------------------------------------------------------------------

struct SmallSize {
  int rows;
  int columns;
};

class ProgramResize : public ::testing::TestWithParam<SmallSize> {
 protected:
  // Makes the terminal small and waits until the program says so, where its words fit.
  void shrink(PtySession& session) {
    const SmallSize size = GetParam();
    session.resize(size.rows, size.columns);
    const std::string size_now =
        "It is " + std::to_string(size.columns) + "x" + std::to_string(size.rows) + " now.";
    if (size.rows < 2 || size.columns < static_cast<int>(size_now.size())) return;
    ASSERT_TRUE(session.wait_for_text(size_now)) << session.screen_text();
  }
};

TEST_P(ProgramResize, BelowTheScreenWhileTypingANumberAndBackKeepsTheTypingAndTheScreen) {
  PtySession session(kLayerwind);
  reach(session, Moment::TypingANumber);
  const Screen before = emulated_screen(session);

  shrink(session);
  session.send("7");  // typed while the screen cannot be shown
  session.resize(25, 80);

  const Screen expected = screen_after("e12.57");
  ASSERT_EQ(expected.row_text(25).substr(0, kInsidePrompt.size() + 5), kInsidePrompt + "12.57");
  EXPECT_TRUE(session.wait_until([&] { return emulated_screen(session) == expected; }))
      << "before the resize:\n"
      << before.to_string() << "after it:\n"
      << emulated_screen(session).to_string();
  for (int row = 1; row < kScreenRows; ++row) {
    EXPECT_EQ(emulated_screen(session).row_text(row), before.row_text(row)) << "row " << row;
  }

  // Once more with nothing typed meanwhile: the screen must come back by itself.
  shrink(session);
  session.resize(25, 80);
  EXPECT_TRUE(session.wait_until([&] { return emulated_screen(session) == expected; }))
      << session.screen_text();

  session.send("\r");
  EXPECT_TRUE(session.wait_until([&] {
    return emulated_screen(session).row_text(2).substr(37, 8) == "    12.6";
  })) << session.screen_text();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProgramResize,
                         ::testing::Values(SmallSize{20, 60}, SmallSize{24, 80}, SmallSize{25, 79},
                                           SmallSize{3, 16}, SmallSize{1, 1}),
                         [](const auto& info) {
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

// While the terminal is too small the screen cannot be seen, so keys wait for it: a Q
// taken blind would quit with 0, but Ctrl-\ typed after it ends the program at once.
TEST(ProgramTooSmall, KeysWaitForTheScreenButCtrlBackslashEndsAtOnce) {
  PtySession session(kLayerwind);
  ASSERT_TRUE(shows_golden(session, "introduction"));
  session.resize(20, 60);
  ASSERT_TRUE(session.wait_for_text("It is 60x20 now.")) << session.screen_text();
  session.send("q\x1c");
  EXPECT_TRUE(exits_with(session, 255));
}

TEST(ProgramTooSmall, KeysHeldActOnceTheScreenShowsAgain) {
  const std::string design = "e20 40 20 200 0.85 1000\r";
  PtySession session(kLayerwind);
  ASSERT_TRUE(shows_golden(session, "introduction"));
  session.send(design);
  ASSERT_TRUE(shows_golden(session, "results_design_1"));
  session.resize(24, 80);
  ASSERT_TRUE(session.wait_for_text("It is 80x24 now.")) << session.screen_text();
  session.send("88z");
  session.resize(25, 80);
  const Screen expected = screen_after(design + "88z");
  EXPECT_TRUE(session.wait_until([&] { return emulated_screen(session) == expected; }))
      << session.screen_text();
}

// --- Sizes given wrongly or absurdly -------------------------------------------------------

// Programs such as watch export LINES and COLUMNS for a screen of their own: the size the
// kernel gives is the terminal's.
class ExportedSize : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ExportedSize, IsNotTakenForTheTerminals) {
  PtySession session(kLayerwind, {.environment = GetParam()});
  ASSERT_TRUE(shows_golden(session, "introduction"));
  session.send("e");
  EXPECT_TRUE(shows_golden(session, "entry_inside_diameter"));
}

INSTANTIATE_TEST_SUITE_P(Environments, ExportedSize,
                         ::testing::Values(std::vector<std::string>{"LINES=24"},
                                           std::vector<std::string>{"LINES=10", "COLUMNS=20"},
                                           std::vector<std::string>{"COLUMNS=79"}),
                         [](const auto& info) {
                           std::string name;
                           for (const std::string& entry : info.param) {
                             for (char c : entry) name += std::isalnum(c) ? c : '_';
                           }
                           return name;
                         });

struct HugeSize {
  int rows;
  int columns;
};

class HugeTerminal : public ::testing::TestWithParam<HugeSize> {};

// Only the size the kernel reports is absurd, at the start and again after a resize to a
// sane size and back. The emulated terminal has 25 rows, and is as wide as anything the
// program draws on a wide terminal, so that no row it writes wraps onto the next.
TEST_P(HugeTerminal, ShowsTheScreenAndGivesTheTerminalBack) {
  const HugeSize huge = GetParam();
  PtySession session(kLayerwind, {.columns = huge.columns > 80 ? 600 : 80,
                                  .alternate_screen = true,
                                  .kernel_rows = huge.rows,
                                  .kernel_columns = huge.columns});
  const std::string normal_up = session.up_key_sequence();
  ASSERT_TRUE(shows_golden(session, "introduction"));
  session.set_kernel_size(25, 80);
  session.send("e");
  ASSERT_TRUE(shows_golden(session, "entry_inside_diameter"));
  session.set_kernel_size(huge.rows, huge.columns);
  session.send("12.5");
  ASSERT_TRUE(session.wait_for_text(kInsidePrompt + "12.5")) << session.screen_text();

  session.send("\x1c");
  const auto end = session.wait_for_exit();
  ASSERT_TRUE(end.has_value());
  EXPECT_FALSE(end->by_signal);
  EXPECT_EQ(end->status, 255);
  EXPECT_TRUE(terminal_given_back(session, normal_up));
  // Memory grows with the size ncurses is given: 954 MB for 10000x10000.
  EXPECT_LT(end->peak_kibibytes, 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugeTerminal,
                         ::testing::Values(HugeSize{32768, 80}, HugeSize{25, 32768},
                                           HugeSize{32768, 32768}, HugeSize{10000, 10000},
                                           HugeSize{65535, 65535}),
                         [](const auto& info) {
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

// --- Keys typed ahead ----------------------------------------------------------------------

constexpr const char* kHundredTurns = "e20 40 20 100 0.85 1000\r";

// Ten thousand step keys for the turns (7 down, 8 up) and the frequency (9 down, 0 up),
// pushing each against its limits and back so that their order shows in the result.
std::string step_keys() {
  std::mt19937 random(7);
  std::string keys;
  for (int i = 0; i < 10000; ++i) {
    const bool turns = random() % 2 == 0;
    const int percent = static_cast<int>(random() % 100);
    if (turns) {
      const bool down = i < 5000 ? percent < 90 : percent < 25;
      keys += down ? '7' : '8';
    } else {
      const bool down = i < 8000 ? percent < 30 : percent < 70;
      keys += down ? '9' : '0';
    }
  }
  return keys;
}

// The turns and frequency after the keys, stepped one key at a time and held within their
// limits before the next, as each pass of the program does.
struct Stepped {
  double turns = 100;
  double frequency = 1000;
};

Stepped after_steps(const std::string& keys) {
  Stepped design;
  for (char key : keys) {
    if (key == '7') design.turns = design.turns / 1.002;
    if (key == '8') design.turns = design.turns * 1.002;
    if (key == '9') design.frequency = design.frequency / 1.003;
    if (key == '0') design.frequency = design.frequency * 1.003;
    if (design.turns < 6) design.turns = 6;
    if (design.frequency < 0.05) design.frequency = 0.05;
    if (design.frequency > 3000) design.frequency = 3000;
  }
  return design;
}

TEST(ProgramTypeAhead, TenThousandStepKeysAreAllTakenInOrder) {
  const std::string keys = step_keys();
  const Stepped expected = after_steps(keys);
  const std::string turns = format_number(expected.turns, 8, 1);
  const std::string frequency = format_number(expected.frequency, 8, 2);
  // Had the keys been taken in another order, or one lost, the limits would have cut in
  // elsewhere and the result would differ.
  ASSERT_NE(after_steps(std::string(keys.rbegin(), keys.rend())).turns, expected.turns);

  PtySession session(kLayerwind);
  ASSERT_TRUE(shows_golden(session, "introduction"));
  session.send(kHundredTurns);
  ASSERT_TRUE(session.wait_for_text("S(tart again)"));
  session.send(keys);

  const Screen wanted = screen_after(std::string(kHundredTurns) + keys);
  ASSERT_EQ(wanted.row_text(5).substr(37, 8), turns);
  ASSERT_EQ(wanted.row_text(6).substr(71, 8), frequency);
  EXPECT_TRUE(session.wait_until([&] { return emulated_screen(session) == wanted; },
                                 std::chrono::seconds(90)))
      << "expected turns " << turns << " and frequency " << frequency << "\n"
      << session.screen_text();
}

// --- Absurd inputs -------------------------------------------------------------------------

struct AbsurdCase {
  const char* input;
  const char* line;
};

class AbsurdInput : public ::testing::TestWithParam<AbsurdCase> {};

// Every value field of the results screen: row, first column, width.
struct FieldPlace {
  int row, column, width;
};
constexpr FieldPlace kFields[] = {
    {2, 38, 8},   {2, 52, 8},   {3, 38, 8},   {3, 52, 8},   {4, 38, 8},   {4, 52, 8},
    {5, 38, 8},   {6, 38, 8},   {6, 72, 8},   {9, 30, 10},  {10, 30, 10}, {11, 30, 10},
    {12, 30, 10}, {13, 30, 10}, {14, 30, 10}, {16, 30, 10}, {16, 56, 6},  {17, 30, 10},
    {18, 30, 10}, {18, 50, 6},  {20, 30, 10}, {21, 30, 10},
};

TEST_P(AbsurdInput, ShowsReadableTextInEveryField) {
  const std::string keys = std::string("e") + GetParam().line + "\r";
  PtySession session(kLayerwind);
  ASSERT_TRUE(shows_golden(session, "introduction"));
  session.send(keys);
  const Screen wanted = screen_after(keys);
  ASSERT_TRUE(session.wait_until([&] { return emulated_screen(session) == wanted; }))
      << session.screen_text();

  for (int row = 1; row <= kScreenRows; ++row) {
    for (char c : session.row_text(row)) {
      ASSERT_TRUE(c >= 32 && c < 127) << "row " << row << ": " << session.row_text(row);
    }
  }
  // A number, in fixed or exponent form, or INF or NAN, perhaps run on over the next field.
  for (const FieldPlace& field : kFields) {
    const std::string text = session.row_text(field.row).substr(field.column - 1, field.width);
    EXPECT_EQ(text.find_first_not_of(" 0123456789.+-EINFA"), std::string::npos)
        << "row " << field.row << " column " << field.column << ": \"" << text << "\"";
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << "row " << field.row;
  }

  session.send("8q");  // the program still answers
  EXPECT_TRUE(exits_with(session, 0));
}

INSTANTIATE_TEST_SUITE_P(Inputs, AbsurdInput,
                         ::testing::Values(AbsurdCase{"A", "1e300 40 20 200 0.85 1000"},
                                           AbsurdCase{"B", "20 1e300 20 200 0.85 1000"},
                                           AbsurdCase{"C", "20 40 1e300 200 0.85 1000"},
                                           AbsurdCase{"N", "20 40 20 1e300 0.85 1000"}),
                         [](const auto& info) { return std::string(info.param.input); });

}  // namespace
}  // namespace layerwind::e2e
