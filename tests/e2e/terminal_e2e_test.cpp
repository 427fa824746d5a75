// SPDX-License-Identifier: MIT
// The terminal backend as a user meets it: key_echo runs on a pseudo-terminal and the
// screen is read back through a terminal emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_checks.h"
#include "tests/pty/pty_session.h"

// Drives a program through a terminal as a user would and checks what the screen, the terminal's
// modes and the exit status show afterwards. Apart from one case that spawns layerwind by hand,
// the tests build a PtySession around key_echo, and nearly all of those call ready() before
// sending input, so that nothing is typed at a half-started program. Input then goes in as keys,
// raw bytes or signals, and a key known to be logged serves as a marker: once its line is on the
// screen, what was sent before it has been dealt with. Sessions are not shared between tests, so
// each log starts empty at row 1.
extern char** environ;

namespace layerwind::e2e {
namespace {

const std::string kKeyEcho = KEY_ECHO_PATH;
const std::string kLayerwind = LAYERWIND_PATH;

constexpr int kLogRows = 22;  // key_echo logs keys in rows 1 to 22
constexpr int kColourRow = 24;
constexpr int kBackgroundRow = 25;

// key_echo's log, one key per line, without trailing blanks.
std::vector<std::string> logged_keys(const PtySession& session) {
  std::vector<std::string> lines;
  for (int row = 1; row <= kLogRows; ++row) {
    std::string text = session.row_text(row);
    // A row of blanks makes find_last_not_of return npos, and npos + 1 wraps to 0, so the whole
    // text is erased. "chr 97" padded with blanks has its last character at index 5 and is cut
    // from index 6.
    text.erase(text.find_last_not_of(' ') + 1);
    // Empty rows are left out, so the result gives the order of the lines but not the rows they
    // stood in.
    if (!text.empty()) lines.push_back(text);
  }
  return lines;
}

// Waits for key_echo's whole first screen: its last rows are the last drawn.
bool ready(PtySession& session) {
  // Prefixes are compared because row_text pads a row with blanks to the terminal's width.
  return session.wait_until([&] {
    return session.row_text(23).starts_with("keys; q ends") &&
           session.row_text(kColourRow).starts_with("0123456789ABCDEF") &&
           session.row_text(kBackgroundRow).starts_with("01234567");
  });
}

// A key as the emulated terminal sends it, or as raw bytes.
struct KeyCase {
  const char* name;
  VTermKey key;
  VTermModifier modifiers;
  // Being a C string, it ends at the first zero byte, so a case cannot send code 0.
  const char* bytes;  // used when key is VTERM_KEY_NONE
  // A null pointer means that the input must leave no line in the log.
  const char* logged;
};

// The libvterm macro adds the number to an enumerator, which gives an int, and C++ does not turn
// an int back into the enum without a cast.
VTermKey function_key(int number) { return static_cast<VTermKey>(VTERM_KEY_FUNCTION(number)); }

constexpr VTermModifier kNone = VTERM_MOD_NONE;
constexpr VTermModifier kShift = VTERM_MOD_SHIFT;
constexpr VTermModifier kCtrl = VTERM_MOD_CTRL;
constexpr VTermModifier kAlt = VTERM_MOD_ALT;

// The order matters, since the cases are typed in bursts in this order. The plain "[" stands after
// the mouse clicks and replies so that a decoder still inside one of them would swallow it and
// lose "chr 91". Alt-1 is written as two literals because a hexadecimal escape takes in all the
// hex digits that follow, so "\x1b1" would be a single code.
const KeyCase kKeyCases[] = {
    {"Up", VTERM_KEY_UP, kNone, "", "ext 72"},
    {"Down", VTERM_KEY_DOWN, kNone, "", "ext 80"},
    {"Left", VTERM_KEY_LEFT, kNone, "", "ext 75"},
    {"Right", VTERM_KEY_RIGHT, kNone, "", "ext 77"},
    {"Home", VTERM_KEY_HOME, kNone, "", "ext 71"},
    {"End", VTERM_KEY_END, kNone, "", "ext 79"},
    {"PgUp", VTERM_KEY_PAGEUP, kNone, "", "ext 73"},
    {"PgDn", VTERM_KEY_PAGEDOWN, kNone, "", "ext 81"},
    {"Ins", VTERM_KEY_INS, kNone, "", "ext 82"},
    {"Del", VTERM_KEY_DEL, kNone, "", "ext 83"},
    {"F1", function_key(1), kNone, "", "ext 59"},
    {"F5", function_key(5), kNone, "", "ext 63"},
    {"F10", function_key(10), kNone, "", "ext 68"},
    {"F12", function_key(12), kNone, "", "ext 134"},
    {"Shift-F1", function_key(1), kShift, "", "ext 84"},
    {"Shift-F10", function_key(10), kShift, "", "ext 93"},
    {"Ctrl-F5", function_key(5), kCtrl, "", "ext 98"},
    {"Alt-F7", function_key(7), kAlt, "", "ext 110"},
    {"Ctrl-Left", VTERM_KEY_LEFT, kCtrl, "", "ext 115"},
    {"Ctrl-Right", VTERM_KEY_RIGHT, kCtrl, "", "ext 116"},
    {"Ctrl-PgUp", VTERM_KEY_PAGEUP, kCtrl, "", "ext 132"},
    {"Shift-Tab", VTERM_KEY_TAB, kShift, "", "ext 15"},
    {"Alt-x", VTERM_KEY_NONE, kNone, "\x1bx", "ext 45"},
    {"Alt-1", VTERM_KEY_NONE, kNone,
     "\x1b"
     "1",
     "ext 120"},
    {"Enter", VTERM_KEY_ENTER, kNone, "", "chr 13"},
    {"Backspace as DEL", VTERM_KEY_NONE, kNone, "\x7f", "chr 8"},
    {"Ctrl-H", VTERM_KEY_NONE, kNone, "\x08", "chr 8"},
    {"Ctrl-C", VTERM_KEY_NONE, kNone, "\x03", "chr 3"},
    {"Ctrl-S", VTERM_KEY_NONE, kNone, "\x13", "chr 19"},
    {"an unknown sequence, dropped whole", VTERM_KEY_NONE, kNone, "\x1b[1;8A", nullptr},
    {"an SGR mouse click", VTERM_KEY_NONE, kNone, "\x1b[<0;15;3M\x1b[<0;15;3m", nullptr},
    {"an X10 mouse click", VTERM_KEY_NONE, kNone, "\x1b[M 05\x1b[M#05", nullptr},
    {"a colour reply", VTERM_KEY_NONE, kNone, "\x1b]11;rgb:0000/0000/0000\x07", nullptr},
    {"a DCS reply", VTERM_KEY_NONE, kNone, "\x1bP1$r0m\x1b\\", nullptr},
    {"an APC reply", VTERM_KEY_NONE, kNone, "\x1b_Gi=1;OK\x1b\\", nullptr},
    {"[", VTERM_KEY_NONE, kNone, "[", "chr 91"},
};

// Keys typed in one burst arrive in order, each whole: nothing of a sequence leaks out as
// characters, which the log would show as extra lines.
TEST(TerminalKeys, EachKeyArrivesWholeWithItsCode) {
  // With the closing z a burst logs at most 16 lines, against 22 rows. The 36 cases make bursts of
  // 15, 15 and 6.
  constexpr size_t kBurst = 15;  // fewer keys than log rows, so nothing scrolls away
  for (size_t first = 0; first < std::size(kKeyCases); first += kBurst) {
    PtySession session(kKeyEcho);
    ASSERT_TRUE(ready(session));
    std::vector<std::string> expected;
    std::string names;
    // Without the limit the last burst, which starts at 30, would run to 45 and past the end of
    // the table.
    const size_t last = std::min(first + kBurst, std::size(kKeyCases));
    for (size_t i = first; i < last; ++i) {
      const KeyCase& key = kKeyCases[i];
      if (key.key == VTERM_KEY_NONE) {
        session.send(key.bytes);
      } else {
        session.send_key(key.key, key.modifiers);
      }
      if (key.logged != nullptr) expected.push_back(key.logged);
      names += std::string(key.name) + ", ";
    }
    // The z closes the burst. Input that must log nothing cannot be waited for, but once z is
    // shown, anything it had leaked would be in the log ahead of it. No case in the table logs
    // code 122, so the wait cannot end early.
    session.send("z");
    expected.push_back("chr 122");
    // This does not stop the test, so after a timeout the comparison below still runs and names
    // the keys of the burst.
    EXPECT_TRUE(session.wait_for_text("chr 122")) << session.screen_text();
    EXPECT_EQ(logged_keys(session), expected) << "keys: " << names;
  }
}

TEST(TerminalKeys, EscAloneArrivesWithoutWaitingForAnotherKey) {
  PtySession session(kKeyEcho);
  ASSERT_TRUE(ready(session));
  session.send("\x1b");
  // The wait has to come before the "[" is sent: Esc and "[" arriving together are the start of a
  // sequence, and then no lone Esc would be tested.
  ASSERT_TRUE(session.wait_for_text("chr 27")) << session.screen_text();
  session.send("[");
  ASSERT_TRUE(session.wait_for_text("chr 91"));
  EXPECT_EQ(logged_keys(session), (std::vector<std::string>{"chr 27", "chr 91"}));
}

// A key whose sequence a slow link splits: its first code, a pause, then the rest.
struct SplitCase {
  const char* name;
  // Settings for the program's environment, written NAME=value.
  std::vector<std::string> environment;
  int pause_milliseconds;
};

class TerminalSlowLink : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TerminalSlowLink, AKeySplitByAPauseIsStillOneKey) {
  PtySession session(kKeyEcho, {.environment = GetParam().environment});
  ASSERT_TRUE(ready(session));
  // Asked for after ready(), because what the Up key sends depends on the keypad mode that the
  // program sets while starting.
  const std::string up = session.up_key_sequence();
  // Just the first code goes out here. If the program gave up on it during the pause, the log
  // would begin with "chr 27" and the remaining codes would follow as characters.
  session.send(up.substr(0, 1));
  // The link's delay, not a wait for the program: the rest of the key comes this much later.
  std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().pause_milliseconds));
  session.send(up.substr(1) + "z");
  ASSERT_TRUE(session.wait_for_text("chr 122")) << session.screen_text();
  EXPECT_EQ(logged_keys(session), (std::vector<std::string>{"ext 72", "chr 122"}));
}

// ESCDELAY is the curses setting for how long to wait after an Esc, in milliseconds. The second
// case pauses for 400 of the 2000 asked for.
INSTANTIATE_TEST_SUITE_P(Delays, TerminalSlowLink,
                         ::testing::Values(SplitCase{"WithinTheDefaultDelay", {}, 50},
                                           SplitCase{"WithinADelayAsked", {"ESCDELAY=2000"}, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ColourCase {
  const char* term;
  bool bright_by_bold;  // bright foregrounds shown as bold
  bool colours;         // false: a monochrome terminal
};

// GoogleTest finds this overload by the type of its argument and uses it to show the parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const ColourCase& test, std::ostream* out) { *out << test.term; }

class TerminalColours : public ::testing::TestWithParam<ColourCase> {};

// key_echo writes foregrounds 0 to 15 on black in row 24, and backgrounds 0 to 7 under
// white in row 25.
TEST_P(TerminalColours, CellsShowThePcColoursAsked) {
  const ColourCase& terminal = GetParam();
  PtySession session(kKeyEcho, {.term = terminal.term});
  ASSERT_TRUE(ready(session));
  const std::string digits = "0123456789ABCDEF";
  for (int colour = 0; colour < 16; ++colour) {
    // Columns count from 1, so colour 10, drawn as "A", is in column 11.
    const ScreenCell cell = session.cell(colour + 1, kColourRow);
    EXPECT_EQ(cell.character, digits[colour]);
    if (terminal.colours) {
      EXPECT_EQ(cell.foreground, colour) << "foreground " << colour;
      EXPECT_EQ(cell.background, 0) << "foreground " << colour;
    }
    // Colour 9 is expected in bold on "linux" and "xterm", where bold stands for brightness, and
    // on "xterm-mono", which has nothing else to show it with. On "xterm-256color" it must not be
    // bold. Colours 0 to 7 are not bold on any of the four.
    EXPECT_EQ(cell.bold, (terminal.bright_by_bold || !terminal.colours) && colour >= 8)
        << "foreground " << colour;
  }
  for (int colour = 0; colour < 8; ++colour) {
    const ScreenCell cell = session.cell(colour + 1, kBackgroundRow);
    EXPECT_EQ(cell.character, digits[colour]);
    if (terminal.colours) {
      EXPECT_EQ(cell.background, colour) << "background " << colour;
      EXPECT_EQ(cell.foreground, 15) << "background " << colour;
    } else {
      // Without colours, a background other than black is shown by swapping the cell to reverse
      // video, so of the eight cells just the first is normal.
      EXPECT_EQ(cell.reverse, colour != 0) << "background " << colour;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalColours,
                         ::testing::Values(ColourCase{"xterm-256color", false, true},
                                           ColourCase{"linux", true, true},
                                           ColourCase{"xterm", true, true},
                                           ColourCase{"xterm-mono", false, false}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "xterm-256color" becomes "xterm_256color".
                           std::string name = info.param.term;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

struct BreakCase {
  const char* name;
  bool by_signal;  // SIGINT rather than Ctrl-backslash
};

void PrintTo(const BreakCase& test, std::ostream* out) { *out << test.name; }

class TerminalBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TerminalBreak, EndsWith255AfterWritingCaret) {
  PtySession session(kKeyEcho);
  ASSERT_TRUE(ready(session));
  // One logged key fills row 1, which is why the caret is looked for in row 2.
  session.send("a");
  ASSERT_TRUE(session.wait_for_text("chr 97"));
  if (GetParam().by_signal) {
    session.signal(SIGINT);
  } else {
    // Code 28 is what Ctrl-backslash sends.
    session.send("\x1c");
  }
  const auto end = session.wait_for_exit();
  ASSERT_TRUE(end.has_value());
  // Even when SIGINT was the cause, the program must exit by itself with 255 rather than be killed
  // by the signal.
  EXPECT_FALSE(end->by_signal);
  EXPECT_EQ(end->status, 255);
  EXPECT_EQ(session.row_text(2).substr(0, 3), "^C ") << session.screen_text();
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalBreak,
                         ::testing::Values(BreakCase{"CtrlBackslash", false},
                                           BreakCase{"Sigint", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class TerminalLoss : public ::testing::TestWithParam<bool> {};

// With SIGHUP ignored only the end of input tells that the terminal has gone.
TEST_P(TerminalLoss, ClosingTheTerminalEndsTheProgramWithoutSpinning) {
  PtySession session(kKeyEcho, {.hangup_ignored = GetParam()});
  ASSERT_TRUE(ready(session));
  session.close_terminal();
  const auto end = session.wait_for_exit();
  ASSERT_TRUE(end.has_value()) << "still running after the terminal went away";
  EXPECT_FALSE(end->by_signal);
  // 129 is 128 plus SIGHUP's number, 1. It is expected in both cases, including the one where the
  // signal is ignored and cannot be what ends the program.
  EXPECT_EQ(end->status, 129);
  // A program that spun while waiting would have used up far more than this.
  EXPECT_LT(end->cpu_seconds, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Hangup, TerminalLoss, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "Ignored" : "Signalled");
                         });

struct EndCase {
  const char* name;
  int signal;
  // The exit status expected, 128 plus the signal's number: SIGTERM is 15, which gives 143, and
  // SIGQUIT is 3, which gives 131.
  int status;
};

void PrintTo(const EndCase& test, std::ostream* out) { *out << test.name; }

class TerminalEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(TerminalEnd, SignalEndsWithStatusAndGivesTheTerminalBack) {
  PtySession session(kKeyEcho, {.alternate_screen = true});
  // Taken before ready(), as the reference for the end of the test: by the time the first screen
  // is up, the same key sends something else.
  const std::string normal_up = session.up_key_sequence();
  ASSERT_TRUE(ready(session));
  // These three checks show that the program did change the screen, the keypad and the modes.
  // Without them, finding the terminal in its first state at the end would prove nothing.
  ASSERT_TRUE(session.alternate_screen_active());
  ASSERT_NE(session.up_key_sequence(), normal_up) << "keypad mode not entered";
  ASSERT_FALSE(same_modes(session.modes(), session.initial_modes()));

  session.signal(GetParam().signal);
  // The exit comes first, so the terminal is examined after the program has finished restoring it.
  ASSERT_TRUE(exits_with(session, GetParam().status));
  EXPECT_TRUE(terminal_given_back(session, normal_up));
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalEnd,
                         ::testing::Values(EndCase{"Sigterm", SIGTERM, 143},
                                           EndCase{"Sighup", SIGHUP, 129},
                                           EndCase{"Sigquit", SIGQUIT, 131}),
                         [](const auto& info) { return std::string(info.param.name); });

// Started straight on the terminal, the program is in an orphaned process group, which no
// shell could continue: a stop request must not stop it, nor give the terminal back even for
// a moment, and Ctrl-Z is an ordinary key.
class TerminalStop : public ::testing::TestWithParam<bool> {};

TEST_P(TerminalStop, WithoutJobControlTheProgramCarriesOnWithItsScreen) {
  const bool by_key = GetParam();
  PtySession session(kKeyEcho, {.alternate_screen = true});
  ASSERT_TRUE(ready(session));
  session.send("a");
  ASSERT_TRUE(session.wait_for_text("chr 97"));

  if (by_key) {
    // Code 26 is what Ctrl-Z sends.
    session.send("\x1a");
  } else {
    session.signal(SIGTSTP);
  }
  // A stopped program would not log this key, so its line proves that the program carried on after
  // the request.
  session.send("b");
  ASSERT_TRUE(session.wait_for_text("chr 98")) << session.screen_text();
  EXPECT_TRUE(session.alternate_screen_active());
  // The count catches a program that left the alternate screen and came back, which the check of
  // the present state above would miss.
  EXPECT_EQ(session.alternate_screen_exits(), 0) << "the terminal was given back";
  EXPECT_FALSE(same_modes(session.modes(), session.initial_modes()));
  const std::vector<std::string> ctrl_z = {"chr 97", "chr 26", "chr 98"};
  const std::vector<std::string> signal = {"chr 97", "chr 98"};
  // Ctrl-Z appears between the two letters as character 26, while SIGTSTP must leave no line at
  // all.
  EXPECT_EQ(logged_keys(session), by_key ? ctrl_z : signal);
  EXPECT_EQ(session.row_text(kColourRow).substr(0, 16), "0123456789ABCDEF");

  session.send("q");
  const auto end = session.wait_for_exit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->status, 0);
  EXPECT_TRUE(same_modes(session.modes(), session.initial_modes()));
}

INSTANTIATE_TEST_SUITE_P(Requests, TerminalStop, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "CtrlZ" : "Sigtstp");
                         });

TEST(TerminalException, EscapingOneStillGivesTheTerminalBack) {
  PtySession session(kKeyEcho, {.alternate_screen = true});
  ASSERT_TRUE(ready(session));
  session.send("t");
  const auto end = session.wait_for_exit();
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->by_signal);
  // When by_signal is true, status holds the signal's number instead of an exit code. An uncaught
  // exception reaches std::terminate, which by default calls abort and so raises SIGABRT.
  EXPECT_EQ(end->status, SIGABRT);
  EXPECT_TRUE(same_modes(session.modes(), session.initial_modes()));
  EXPECT_FALSE(session.alternate_screen_active());
  // Looked for after the alternate screen has been left, so the message must be on the screen that
  // the user is returned to.
  EXPECT_TRUE(session.wait_for_text("an exception nobody catches")) << session.screen_text();
}

TEST(TerminalResize, SmallTerminalAsksForMoreAndLosesNothing) {
  PtySession session(kKeyEcho);
  ASSERT_TRUE(ready(session));
  session.send("a");
  ASSERT_TRUE(session.wait_for_text("chr 97"));

  // The arguments are rows, then columns, while the message awaited below gives the width first:
  // 60x20.
  session.resize(20, 60);
  ASSERT_TRUE(session.wait_until([&] {
    return session.screen_contains("at least 80x25") && session.screen_contains("60x20");
  })) << session.screen_text();
  session.send("b");  // typed while the terminal is too small

  session.resize(30, 100);
  ASSERT_TRUE(session.wait_for_text("chr 98")) << session.screen_text();
  EXPECT_EQ(logged_keys(session), (std::vector<std::string>{"chr 97", "chr 98"}));
  EXPECT_EQ(session.row_text(kColourRow).substr(0, 16), "0123456789ABCDEF");
  // The program's screen takes 25 of the 30 rows, so row 26 is the first outside it, and a blank
  // row is now 100 characters long.
  EXPECT_EQ(session.row_text(26), std::string(100, ' ')) << "below the screen is blank";
  // Two keys were logged in rows 1 and 2, so the next would go to row 3.
  EXPECT_EQ(session.cursor_row(), 3);
  EXPECT_EQ(session.cursor_column(), 1);
}

// Runs layerwind with one of standard input and output on a terminal and the other on
// /dev/null; gives its standard error and exit status.
struct Outcome {
  std::string error;
  // Stays -1 if the program could not be started or did not exit normally, a value that no exit
  // status can equal.
  int status = -1;
};

Outcome run_with_one_stream_off_the_terminal(int stream_off_terminal) {
  int master = -1;
  int slave = -1;
  int error_pipe[2];
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe(error_pipe) != 0) {
    return {};
  }
  const int null_fd = open("/dev/null", O_RDWR);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With 0 passed in, input comes from /dev/null and output goes to the terminal; with 1 it is the
  // other way round. Standard error goes to the pipe in both cases.
  posix_spawn_file_actions_adddup2(&actions, stream_off_terminal == 0 ? null_fd : slave, 0);
  posix_spawn_file_actions_adddup2(&actions, stream_off_terminal == 1 ? null_fd : slave, 1);
  posix_spawn_file_actions_adddup2(&actions, error_pipe[1], 2);
  // A copy, because argv needs pointers to non-const characters, and it must outlive the spawn
  // call.
  std::string path = kLayerwind;
  char* argv[] = {path.data(), nullptr};
  pid_t child = -1;
  // posix_spawn returns an error number rather than setting errno. It is kept until the
  // descriptors have been closed and the pipe read.
  const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The pipe's write end must be closed here before the reading starts: while this process held it
  // open, read would never report the end of the data and the loop would hang.
  for (int fd : {error_pipe[1], null_fd, slave}) close(fd);
  Outcome outcome;
  char buffer[512];
  // The pipe is emptied before waitpid, so a program with much to say cannot block on a full pipe
  // while this process waits for its exit.
  for (ssize_t n; (n = read(error_pipe[0], buffer, sizeof buffer)) > 0;) {
    outcome.error.append(buffer, static_cast<size_t>(n));
  }
  close(error_pipe[0]);
  // Kept open until standard error has been read, since closing the master side hangs up the
  // terminal under the program.
  close(master);
  int status = 0;
  // The spawn result is tested first, because without a child there is no process to wait for.
  if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  }
  return outcome;
}

TEST(TerminalRequired, WithoutATerminalSaysSoInOneLineAndExits2) {
  for (int stream : {0, 1}) {
    const Outcome outcome = run_with_one_stream_off_the_terminal(stream);
    EXPECT_EQ(outcome.status, 2) << "descriptor " << stream << " not a terminal";
    // The whole of standard error is compared, so a second line would fail the test too.
    EXPECT_EQ(outcome.error,
              "layerwind: needs an interactive terminal on standard input and output\n");
  }
}

TEST(TerminalRequired, AnUnknownTerminalTypeIsNamedAndExits2) {
  PtySession session(kKeyEcho, {.term = "no-such-terminal"});
  // There is no ready() here, since the program is expected to end without drawing its screen.
  const auto end = session.wait_for_exit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->status, 2);
  // The message is 51 characters long and the rest of the row is padding. Row 2 must be blank,
  // which shows that nothing follows the message.
  EXPECT_EQ(session.row_text(1).substr(0, 51),
            "layerwind: unknown terminal type \"no-such-terminal\"");
  EXPECT_EQ(session.row_text(2), std::string(80, ' ')) << session.screen_text();
}

}  // namespace
}  // namespace layerwind::e2e
