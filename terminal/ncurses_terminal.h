// SPDX-License-Identifier: MIT
// The user's terminal: the in-memory screen is shown with the fewest bytes, composed here or
// by ncurses in memory, and keys, signals and a terminal that goes away all arrive as
// KeyEvents.
#pragma once

#include <memory>

#include "console/terminal.h"

namespace layerwind {

class NcursesTerminal final : public Terminal {
 public:
  // Takes over the terminal on standard input and output: raw keys without echo, keypad
  // keys decoded, the alternate screen where the terminal has one, colour unless NO_COLOR
  // is set. Returns nullptr after writing the reason on standard error when the terminal
  // cannot be driven. Only one may be open at a time.
  static std::unique_ptr<NcursesTerminal> open();

  // Gives the terminal back exactly as it was found: modes, cursor, keypad, shell screen.
  ~NcursesTerminal() override;

  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  // Waits as long as the terminal takes to take the update; when a signal that ends the
  // program arrives meanwhile, ends it by throwing ProgramExit with 128 plus the signal.
  void show(const Screen& screen) override;

  // Keys in the order typed. Ctrl-\ and SIGINT give Break; SIGTERM, SIGHUP and SIGQUIT
  // give End with 128 plus the signal; a terminal that has gone away gives End with
  // kLostTerminalStatus. Resizes, and stops by the suspend key or SIGTSTP, are handled
  // here and never reach the caller; while the terminal is too small for the screen, keys
  // wait, all but Break.
  KeyEvent next_key() override;

  void discard_typeahead() override;

  struct State;

 private:
  explicit NcursesTerminal(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace layerwind
