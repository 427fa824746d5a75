// Taking the user's terminal and giving it back: its modes saved, signals caught, ncurses
// started on a copy of standard output; and, however the program ends, everything put back
// as it was found.
#pragma once

#include <termios.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "terminal/signals.h"

struct screen;  // ncurses' SCREEN

namespace layerwind {

// True when standard input and output are both terminals. Otherwise writes one line on
// standard error saying so and returns false; the caller then exits with kNoTerminalStatus.
bool ensure_interactive_terminal();

// The whole life of a program on the terminal: checks that there is one, opens it, makes
// it the terminal that READKEY uses, runs `program`, and gives the terminal back however
// the program ends. Returns the exit status: what `program` returned, the status of a
// ProgramExit it threw, or kNoTerminalStatus. Any other exception escapes only after the
// terminal has been given back.
int run_with_terminal(int (*program)());

struct TerminalSize {
  int rows;
  int columns;
};

// The terminal's size, or the size its terminfo entry gives when the system does not know.
TerminalSize terminal_size();

class TerminalSession {
 public:
  TerminalSession() = default;
  ~TerminalSession() { give_back(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Whether a session holds the terminal now; only one may.
  static bool in_use();

  // Takes the terminal on standard input and output and starts ncurses on it. Empty when
  // the terminal is ours; otherwise why not, as one line for the user, and give_back()
  // puts back what was already taken.
  std::string take_over();

  // Ends ncurses and puts back the terminal's modes, the signal handlers and the
  // descriptors, as they were before take_over(). An exception that nobody catches does it
  // too, before the program dies.
  void give_back();

  // Runs first in give_back(), while ncurses still runs: for the backend to bring
  // ncurses' picture of the terminal up to date before it ends.
  std::function<void()> before_give_back;

  std::FILE* output() const { return output_; }
  SignalPipe& signals() { return signals_; }

 private:
  ::screen* curses_ = nullptr;
  std::FILE* output_ = nullptr;  // where ncurses writes: a copy of standard output
  std::optional<termios> original_modes_;
  SignalPipe signals_;
  std::terminate_handler previous_terminate_ = nullptr;
};

}  // namespace layerwind
