// SPDX-License-Identifier: MIT
#include "input/line_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "app/main_loop.h"
#include "console/console.h"
#include "console/program_exit.h"
#include "console/regions.h"
#include "console/scripted_terminal.h"
#include "input/keyboard.h"
#include "model/design.h"

namespace layerwind {
namespace {

// --- the line editor, the number reader and number entry at a scripted keyboard ---

const std::string kSixtyFourOnes(64, '1');
// The literal has more digits than a double can hold, so it is rounded at compile time; the reader
// has to arrive at the very same double, since the values are compared exactly.
constexpr double kSixtyFourOnesValue =
    1111111111111111111111111111111111111111111111111111111111111111.0;

// Each test starts from a reset program with an empty script installed; the terminal is unhooked
// afterwards because the script is destroyed with the fixture. Tests queue their keys before the
// call, as nothing can be typed while it runs.
class TypedLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program();
    use_terminal(&keys);
  }
  void TearDown() override { use_terminal(nullptr); }

  // Runs `action` until the script runs out of keys: the state left is what the user sees
  // while the program waits for more typing.
  static void until_keys_run_out(const std::function<void()>& action) {
    // Asking for a key beyond the end of the script throws ProgramExit, which breaks the wait. An
    // action that returns normally fails here, so this also proves that the call was still
    // waiting.
    EXPECT_THROW(action(), ProgramExit);
  }

  static std::string row(int r) { return screen().row_text(r); }

  ScriptedTerminal keys;
};

struct EditCase {
  const char* what;
  std::function<void(ScriptedTerminal&)> script;  // ends with Enter
  std::string line;                               // the buffer, line end included
  std::string echo;                               // row 5 from column 1 on
};

// GoogleTest prints a parameter through this operator, so a failing case is named by its
// description.
std::ostream& operator<<(std::ostream& out, const EditCase& c) { return out << c.what; }

class LineEditorTest : public TypedLineTest, public ::testing::WithParamInterface<EditCase> {};

// The prompt fills columns 1 and 2 of row 5, so the typed text is echoed from column 3. No word
// has been read yet when the buffer is checked, so pending_input still holds the whole line with
// its CR LF.
TEST_P(LineEditorTest, StoresAndEchoesTheLine) {
  const EditCase& c = GetParam();
  W5();
  write_text("> ");
  c.script(keys);
  edit_line();
  EXPECT_EQ(pending_input(), c.line);
  // Only as many columns as the echo has are compared, so its trailing blanks matter: after 123,
  // two Deletes and 4, "> 14  " shows that the erased characters are gone from the screen too.
  EXPECT_EQ(row(5).substr(0, c.echo.size()), c.echo);
  EXPECT_EQ(screen().cursor(), (Position{1, 6})) << "Enter takes the cursor to the next row";
  EXPECT_EQ(keys.keys_left(), 0u);
}

// clang-format off
const EditCase kEdits[] = {
    {"characters are stored and echoed", [](auto& k) { k.type("12.5\r"); }, "12.5\r\n",
     "> 12.5 "},
    {"Enter alone gives an empty line", [](auto& k) { k.type("\r"); }, "\r\n", ">  "},
    {"Backspace removes the last character", [](auto& k) { k.type("123\b4\r"); }, "124\r\n",
     "> 124 "},
    {"Delete is Backspace too", [](auto& k) { k.type("123\177\1774\r"); }, "14\r\n",
     "> 14  "},
    {"Backspace on an empty line leaves the prompt alone",
     [](auto& k) { k.type("\b\1777\r"); }, "7\r\n", "> 7 "},
    {"Esc clears the line and typing starts where the line began",
     [](auto& k) { k.type("abc\x1bz\r"); }, "z\r\n", "> z   "},
    {"Esc on an empty line does nothing", [](auto& k) { k.type("\0335\r"); }, "5\r\n",
     "> 5 "},
    {"control codes are ignored",
     // Tab, Ctrl-Z, Ctrl-S, Ctrl-A, Ctrl-D, Ctrl-F, Ctrl-C, Ctrl-J, Ctrl-@
     [](auto& k) { k.type(std::string("1\t2\x1a\x13\x01\x04\x06\x03\n\0" "3\r", 13)); },
     "123\r\n", "> 123 "},
    {"two-code keys do nothing at all",
     // Left (K), Del (S), F1 (;) and Alt-F4 (k)
     [](auto& k) { k.type("1").extended(75).extended(83).extended(59).extended(107).type("2\r"); },
     "12\r\n", "> 12 "},
    {"codes from 128 up are stored", [](auto& k) { k.type("\xe9\xff\r"); }, "\xe9\xff\r\n",
     "> \xe9\xff "},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Keys, LineEditorTest, ::testing::ValuesIn(kEdits));

// Of the 127 x's, 126 are stored and the last is ignored. Backspace leaves 125 and y makes 126
// again; had the extra x been stored, 126 x's would stand before the y.
TEST_F(TypedLineTest, AFullLineTakesNo127thCharacterButBackspaceStillWorks) {
  W5();
  keys.type(std::string(127, 'x') + "\by\r");
  edit_line();
  EXPECT_EQ(pending_input(), std::string(125, 'x') + "y\r\n");
}

TEST_F(TypedLineTest, EnterOnThePromptRowLeavesItBlankRed) {
  W25();
  write_text(" Inside diameter (mm) ? ");
  keys.type("12\r");
  edit_line();
  // The background is checked cell by cell as well, since a row blanked in another colour would
  // have the same text.
  for (int column = 1; column <= kScreenColumns; ++column) {
    const Cell& cell = screen().cell_at(column, 25);
    EXPECT_EQ(cell.character, ' ') << column;
    EXPECT_EQ(cell.background, RED) << column;
  }
  EXPECT_EQ(screen().cursor(), (Position{1, 25}));
}

TEST_F(TypedLineTest, ALineLongerThanThePromptRowScrollsItYetReadsAsTyped) {
  W25();
  write_text(std::string(70, '.'));
  keys.type("abcdefghij12345\r");
  edit_line();
  // Seen just before Enter: the tenth character filled column 80 and the row scrolled away
  // with the prompt.
  EXPECT_EQ(keys.last_shown().row_text(25), "12345" + std::string(75, ' '));
  // The five digits typed after the scroll stand in columns 1 to 5, which leaves the cursor in
  // column 6.
  EXPECT_EQ(keys.last_shown().cursor(), (Position{6, 25}));
  EXPECT_EQ(pending_input(), "abcdefghij12345\r\n");
}

struct ReadCase {
  const char* what;
  std::string typed;  // every line, each ended with Enter
  double value;
  int status;
  std::string pending;  // what the next read starts from
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.what; }

class NumberReaderTest : public TypedLineTest, public ::testing::WithParamInterface<ReadCase> {};

// A read takes new lines only until one holds a word, and leaves pending whatever follows that
// word: "1 000" gives 1 and keeps " 000" with the line end. Having no keys left shows that the
// whole script was needed, as with the blank lines before 7.
TEST_P(NumberReaderTest, ReadsTheNextWord) {
  const ReadCase& c = GetParam();
  keys.type(c.typed);
  const double value = read_number();
  EXPECT_EQ(value, c.value);
  // An unreadable word also gives the value 0, so only the status tells it from a typed zero.
  // Taking the status clears it, hence the second call that expects kReadOk.
  EXPECT_EQ(take_read_status(), c.status);
  EXPECT_EQ(take_read_status(), kReadOk) << "taking the status resets it";
  EXPECT_EQ(pending_input(), c.pending);
  EXPECT_EQ(keys.keys_left(), 0u);
}

// clang-format off
const ReadCase kReads[] = {
    {"a number alone", "12\r", 12, kReadOk, "\r\n"},
    {"blanks around the number", "   12   \r", 12, kReadOk, "   \r\n"},
    {"a blank splits a word", "1 000\r", 1, kReadOk, " 000\r\n"},
    {"empty and blank lines give no word", "\r   \r\r 7\r", 7, kReadOk, "\r\n"},
    {"an unreadable word", "1,5 2\r", 0, kReadUnreadable, " 2\r\n"},
    {"a long word is judged on its first 64 characters",
     kSixtyFourOnes + "e5 6\r", kSixtyFourOnesValue, kReadOk, " 6\r\n"},
    {"the rest of a long word is dropped", "1" + std::string(63, '0') + "junk 6\r", 1e63,
     kReadOk, " 6\r\n"},
    {"a word of all 126 characters", std::string(126, '9') + "\r", 1e64, kReadOk, "\r\n"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Lines, NumberReaderTest, ::testing::ValuesIn(kReads));

// The second word, 000, is a readable zero, so its status must be kReadOk. The script holds a
// single line, and a read that asked for another would end in ProgramExit.
TEST_F(TypedLineTest, PendingWordsAreReadWithoutNewTyping) {
  keys.type("1 000\r");
  EXPECT_EQ(read_number(), 1);
  EXPECT_EQ(read_number(), 0);
  EXPECT_EQ(take_read_status(), kReadOk);
  EXPECT_EQ(keys.keys_left(), 0u);
}

TEST_F(TypedLineTest, SixEntriesTakeSixNumbersFromOneLine) {
  W25();
  keys.type("  10 12 20 100  0.9 1000  \r");
  double inputs[6] = {};
  // The first entry takes the typed line; the other five find their words already pending and need
  // no keys.
  for (double& input : inputs) enter_number(" ? ", input);
  const double expected[6] = {10, 12, 20, 100, 0.9, 1000};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(inputs[i], expected[i]) << i;
}

// The first entry reads the line "5 6" and takes only the 5. choose_key then reads its keys from
// the terminal, dropping x and accepting q, and must leave the pending 6 alone for the second
// entry.
TEST_F(TypedLineTest, PendingInputSurvivesKeyChoices) {
  keys.type("5 6\rxq");
  double first = 0;
  double second = 0;
  enter_number(" A? ", first);
  EXPECT_EQ(choose_key("Q"), 'Q');
  EXPECT_EQ(pending_input(), " 6\r\n");
  enter_number(" B? ", second);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 6);
}

// What the prompt row shows while the entry waits for the next line.
struct PromptCase {
  const char* what;
  std::string typed;
  std::string prompt_row;
  int cursor_column;
  double stored;  // the target, 5 before the entry
};

std::ostream& operator<<(std::ostream& out, const PromptCase& c) { return out << c.what; }

class PromptRowTest : public TypedLineTest, public ::testing::WithParamInterface<PromptCase> {};

// No script here holds a readable word, so the entry is still waiting when the keys run out and
// the row is seen in that state. Blank lines leave the target at 5, while an unreadable word has
// already stored 0.
TEST_P(PromptRowTest, ShowsThePromptOnlyForUnreadableWords) {
  const PromptCase& c = GetParam();
  W25();
  double target = 5;
  keys.type(c.typed);
  until_keys_run_out([&] { enter_number(" Turns ? ", target); });
  EXPECT_EQ(row(25), c.prompt_row + std::string(80 - c.prompt_row.size(), ' '));
  // The prompt is nine characters long, so one prompt leaves the cursor in column 10 and two in a
  // row leave it in column 19; Enter with no new prompt leaves it in column 1.
  EXPECT_EQ(screen().cursor(), (Position{c.cursor_column, 25}));
  EXPECT_EQ(target, c.stored);
}

// clang-format off
const PromptCase kPrompts[] = {
    {"the prompt is written at the cursor", "", " Turns ? ", 10, 5},
    {"an empty line does not prompt again", "\r", "", 1, 5},
    {"a blank line does not prompt again", "    \r", "", 1, 5},
    {"an unreadable word stores 0 and prompts again from column 1", "abc\r", " Turns ? ", 10,
     0},
    {"two unreadable words prompt twice in a row", "a b\r", " Turns ?  Turns ? ", 19, 0},
    {"a word too large for a double prompts again", "1e400\r", " Turns ? ", 10, 0},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Entries, PromptRowTest, ::testing::ValuesIn(kPrompts));

// x and 1e are both refused, the latter for want of exponent digits, and each brings the prompt
// back. 12 ends the entry, so 13 stays pending for the next read.
TEST_F(TypedLineTest, EntryEndsAtTheFirstReadableWord) {
  W25();
  keys.type("x 1e 12 13\r");
  double target = 0;
  enter_number(" N ? ", target);
  EXPECT_EQ(target, 12);
  EXPECT_EQ(pending_input(), " 13\r\n");
  // Enter scrolled the first prompt away, so the row shows just the two repeats, five characters
  // each, and 70 blanks.
  EXPECT_EQ(row(25), " N ?  N ? " + std::string(70, ' '));
}

}  // namespace
}  // namespace layerwind
