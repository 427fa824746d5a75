// SPDX-License-Identifier: MIT
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "console/console.h"
#include "console/program_exit.h"
#include "console/regions.h"
#include "console/scripted_terminal.h"
#include "model/design.h"

namespace layerwind {
namespace {

// Drives READKEY, choose_key and upper_case with a ScriptedTerminal in place of the keyboard.
// SetUp resets the program and then installs the script; TearDown takes it out again, because the
// terminal is set for the whole program while the script dies with the fixture. The tests queue
// keys, make a call and compare its result, the screen, and the keys left over or discarded.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program();
    use_terminal(&keys);
  }
  void TearDown() override { use_terminal(nullptr); }

  ScriptedTerminal keys;
};

TEST_F(KeyboardTest, ATwoCodeKeyGivesZeroThenItsScanCode) {
  keys.extended(72).type("a");
  EXPECT_EQ(READKEY(), 0);
  EXPECT_EQ(READKEY(), 72);
  EXPECT_EQ(READKEY(), 'a');
}

TEST_F(KeyboardTest, ShowsTheScreenBeforeWaiting) {
  keys.type("a");
  write_text("prompt");
  READKEY();
  EXPECT_EQ(keys.last_shown(), screen());
}

TEST_F(KeyboardTest, UpperCasingTouchesOnlyLetters) {
  EXPECT_EQ(upper_case('a'), 'A');
  EXPECT_EQ(upper_case('z'), 'Z');
  // '[', '`' and '{' lie directly beside the letter ranges, where a bound off by one would show.
  const int unchanged[] = {0, 'A', 'Z', '0', '9', '[', ']', '`', '{', 13, 27, 127, 128, 200, 255};
  for (int code : unchanged) {
    EXPECT_EQ(upper_case(static_cast<unsigned char>(code)), code) << code;
  }
}

TEST_F(KeyboardTest, KeyChoiceTakesTheFirstKeyInTheSetUpperCased) {
  // x, Enter and 1 are not in the set, so they are read and dropped; q matches Q only once
  // upper-cased.
  keys.type("x\r1q");
  EXPECT_EQ(choose_key("ENQ"), 'Q');
  EXPECT_EQ(design.CHOICE, 'Q');
  EXPECT_EQ(keys.keys_left(), 0u);
}

TEST_F(KeyboardTest, KeyChoiceRefusesTwoCodeKeysWhole) {
  // PgDn (81 = "Q") and Del (83 = "S") must not act as Q or S.
  keys.extended(81).extended(83).type("e");
  EXPECT_EQ(choose_key("EQS"), 'E');
}

TEST_F(KeyboardTest, RefusedKeysChangeNothingOnTheScreen) {
  W25();
  write_text(" prompt ....   ");
  const Screen before = screen();
  keys.type("zZ9\x1b").extended(59).type("N");
  choose_key("N");
  EXPECT_EQ(screen(), before);
}

TEST_F(KeyboardTest, CtrlBreakWritesCaretCDropsTypeAheadAndEndsWith255) {
  W25();
  write_text(" prompt");
  keys.key(KeyEvent::ctrl_break()).type("123");
  try {
    READKEY();
    FAIL() << "READKEY returned after Ctrl-Break";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
  }
  // The three keys queued behind Ctrl-Break are 1, 2 and 3, thrown away unread.
  EXPECT_EQ(keys.discarded(), 3u);
  // "^C" at the cursor, then the line end scrolls the one-row window: the screen is not
  // cleared otherwise, and what is shown last is that screen.
  EXPECT_EQ(keys.last_shown(), screen());
  EXPECT_EQ(screen().cursor(), (Position{1, 25}));
}

TEST_F(KeyboardTest, CtrlBreakInALargerWindowLeavesCaretCVisible) {
  W4();
  GOTOXY(5, 3);
  keys.key(KeyEvent::ctrl_break());
  EXPECT_THROW(READKEY(), ProgramExit);
  // Row 3 of this window is screen row 10, and column 5 is index 4; the line end then moves to row
  // 11 without scrolling.
  EXPECT_EQ(screen().row_text(10).substr(4, 2), "^C");
  EXPECT_EQ(screen().cursor(), (Position{1, 11}));
}

TEST_F(KeyboardTest, ALostTerminalEndsWithItsStatus) {
  keys.key(KeyEvent::end(129));
  try {
    READKEY();
    FAIL();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 129);
  }
}

}  // namespace
}  // namespace layerwind
