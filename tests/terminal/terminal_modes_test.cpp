// SPDX-License-Identifier: MIT
#include "terminal/terminal_modes.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace layerwind {
namespace {

// Modes as a user might have them: cooked, echoing, with a suspend character.
termios cooked_modes() {
  termios modes{};
  modes.c_iflag = ICRNL | IXON | BRKINT | IUTF8;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_cflag = CS8 | CREAD;
  modes.c_lflag = ICANON | ISIG | IEXTEN | ECHO | ECHOE | ECHOK;
  modes.c_cc[VERASE] = 127;
  modes.c_cc[VSUSP] = 26;
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 5;
  return modes;
}

TEST(ProgramModes, EveryKeyAsTypedAndTheRestAsFound) {
  const termios found = cooked_modes();
  const termios modes = program_modes(found);
  EXPECT_EQ(modes.c_lflag & (ICANON | ISIG | IEXTEN | ECHO), 0u) << "keys must arrive raw";
  EXPECT_EQ(modes.c_iflag & (ICRNL | IXON), 0u) << "Enter is 13, Ctrl-S and Ctrl-Q are keys";
  EXPECT_EQ(modes.c_oflag & ONLCR, 0u) << "a line feed moves the cursor down only";
  EXPECT_EQ(modes.c_cc[VMIN], 1);
  EXPECT_EQ(modes.c_cc[VTIME], 0);
  // What the program has no business changing stays as the user had it.
  EXPECT_EQ(modes.c_cflag, found.c_cflag);
  EXPECT_NE(modes.c_oflag & OPOST, 0u);
  EXPECT_NE(modes.c_iflag & IUTF8, 0u);
  EXPECT_EQ(modes.c_cc[VERASE], 127);
  EXPECT_EQ(modes.c_cc[VSUSP], 26);
}

TEST(SuspendKey, IsTheTerminalsSuspendCharacterWhereTheProgramCanSpareIt) {
  const struct {
    cc_t character;
    std::optional<unsigned char> key;
  } cases[] = {
      {26, 26},                         // Ctrl-Z, the usual one
      {25, 25},                         // Ctrl-Y, as stty susp ^Y sets it
      {_POSIX_VDISABLE, std::nullopt},  // stty susp undef
      {'q', std::nullopt},              // a printable key is the program's
      {28, std::nullopt},               // Ctrl-\ is Ctrl-Break
      {27, std::nullopt},               // Esc clears a typed line
      {13, std::nullopt},               // Enter
      {8, std::nullopt},                // Backspace
  };
  for (const auto& test : cases) {
    termios modes = cooked_modes();
    modes.c_cc[VSUSP] = test.character;
    EXPECT_EQ(suspend_key(modes), test.key) << static_cast<int>(test.character);
  }
}

}  // namespace
}  // namespace layerwind
