// SPDX-License-Identifier: MIT
// Taking the user's terminal and giving it back: its modes saved, signals caught, ncurses
// started on a screen in memory; and, however the program ends or stops, everything put
// back as it was found.
#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/signals.h"
#include "terminal/terminal_modes.h"
#include "terminal/terminal_output.h"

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

// The terminal's size as the kernel knows it, or as its terminfo entry gives it when the
// kernel does not know. Exported LINES and COLUMNS do not count: programs such as watch
// set them for their own screen, not ours.
TerminalSize terminal_size();

// The size ncurses is given: the terminal's, but no larger than the most it needs to draw
// the program's screen beside blank space. ncurses' sizes are short, and its memory grows
// with rows times columns.
TerminalSize drawn_size(TerminalSize size);

class TerminalSession {
 public:
  TerminalSession() = default;
  ~TerminalSession() { give_back(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Whether a session holds the terminal now; only one may.
  static bool in_use();

  // Takes the terminal on standard input and output and starts ncurses for it. Empty when
  // the terminal is ours; otherwise why not, as one line for the user, and give_back()
  // puts back what was already taken.
  std::string take_over();

  // Ends ncurses and puts back the terminal's modes, the signal handlers, the environment
  // and the descriptors, as they were before take_over(). An exception that nobody catches
  // does it too, before the program dies.
  void give_back();

  // Runs first in give_back(), while ncurses still runs: for the backend to bring
  // ncurses' picture of the terminal up to date before it ends.
  std::function<void()> before_give_back;

  // For a stop: the terminal as it was found, ncurses ended for now. All unless the
  // terminal went away or a signal asked the program to end meanwhile.
  Sent give_back_for_stop();

  // After a stop, or any continue: the program's modes again; ncurses resumes its screen
  // at the next update.
  void take_back();

  // Whether a stop would hold: SIGTSTP was not ignored when we started, and the process
  // group has a shell to continue it. Asked before the terminal is given back.
  bool can_stop() const;

  // The key that suspends the program, if the terminal has one.
  std::optional<unsigned char> suspend_key() const;

  // The terminal's size now, ncurses' size set from it (see drawn_size()).
  TerminalSize update_size();
  TerminalSize size() const { return size_; }

  // Sends what ncurses has drawn, then `bytes` (see TerminalOutput::send).
  Sent send(std::string_view bytes = {}) { return output_.send(bytes, signals_); }
  // Puts `bytes` ahead of whatever ncurses writes next.
  void queue(std::string_view bytes);

  SignalPipe& signals() { return signals_; }

 private:
  ::screen* curses_ = nullptr;
  TerminalOutput output_;
  TerminalModes input_modes_;
  TerminalModes output_modes_;  // when standard output is another terminal than input
  SignalPipe signals_;
  TerminalSize size_{0, 0};
  std::optional<std::string> user_lines_;    // LINES and COLUMNS as the user had them,
  std::optional<std::string> user_columns_;  // while ncurses reads ours
  bool environment_taken_ = false;
  std::terminate_handler previous_terminate_ = nullptr;
};

}  // namespace layerwind
