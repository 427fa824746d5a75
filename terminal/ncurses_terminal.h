// The user's terminal, driven through ncurses: the in-memory screen is shown with the
// fewest bytes ncurses can manage, and keys, signals and a terminal that goes away all
// arrive as KeyEvents. The only code in the program that talks to the terminal library.
#pragma once

#include <memory>

#include "console/terminal.h"

namespace layerwind {

// Exit status when standard input or output is not a terminal, or the terminal cannot be
// driven.
inline constexpr int kNoTerminalStatus = 2;

// Exit status when the terminal goes away (end of input, hangup, read error): as SIGHUP.
inline constexpr int kLostTerminalStatus = 129;

// True when standard input and output are both terminals. Otherwise writes one line on
// standard error saying so and returns false; the caller then exits with kNoTerminalStatus.
bool ensure_interactive_terminal();

// The whole life of a program on the terminal: checks that there is one, opens it, makes
// it the terminal that READKEY uses, runs `program`, and gives the terminal back however
// the program ends. Returns the exit status: what `program` returned, the status of a
// ProgramExit it threw, or kNoTerminalStatus. Any other exception escapes only after the
// terminal has been given back.
int run_with_terminal(int (*program)());

class NcursesTerminal final : public Terminal {
 public:
  // Takes over the terminal on standard input and output: raw keys without echo, keypad
  // keys decoded, the alternate screen where the terminal has one. Returns nullptr after
  // writing the reason on standard error when the terminal cannot be driven. Only one may
  // be open at a time.
  static std::unique_ptr<NcursesTerminal> open();

  // Gives the terminal back exactly as it was found: modes, cursor, keypad, shell screen.
  ~NcursesTerminal() override;

  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void show(const Screen& screen) override;

  // Keys in the order typed. Ctrl-\ and SIGINT give Break; SIGTERM, SIGHUP and SIGQUIT
  // give End with 128 plus the signal; a terminal that has gone away gives End with
  // kLostTerminalStatus. A resize is handled here and never reaches the caller.
  KeyEvent next_key() override;

  void discard_typeahead() override;

  struct State;

 private:
  explicit NcursesTerminal(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace layerwind
