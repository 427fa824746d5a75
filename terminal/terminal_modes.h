// SPDX-License-Identifier: MIT
// The terminal's line settings: those found, given back at the end and at a stop, and the
// program's own while it runs.
#pragma once

#include <termios.h>

#include <optional>

namespace layerwind {

// The settings the program runs with, made from those found: every key as it is typed (no
// line editing, no signal keys, no flow control, Enter as 13), no echo, and line feeds
// moving the cursor down only, as ncurses' cursor motions expect.
termios program_modes(const termios& found);

// The key that suspends the program: the terminal's suspend character, Ctrl-Z unless the
// user set another. None when it is switched off, or when it is not a control code or is
// one the program gives a meaning (Backspace, Tab, Enter, Esc, Ctrl-\).
std::optional<unsigned char> suspend_key(const termios& found);

class TerminalModes {
 public:
  TerminalModes() = default;
  ~TerminalModes() { give_back(); }
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // Reads the settings of terminal `fd` and puts the program's in their place; false when
  // `fd` is no terminal.
  bool take(int fd);

  // The settings found, back at once: a terminal that has stopped taking output must not
  // keep them from being given back.
  void give_back();

  // After a stop: the program's settings again. The settings found now are the ones to give
  // back next, unless they are the program's own (a continue that followed no stop).
  void take_again();

  // The settings found, once take() has succeeded.
  const std::optional<termios>& found() const { return found_; }

 private:
  int fd_ = -1;
  std::optional<termios> found_;
  termios program_{};
};

// Two settings records agree in every field the program changes or gives back.
bool same_modes(const termios& a, const termios& b);

}  // namespace layerwind
