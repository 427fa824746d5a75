// SPDX-License-Identifier: MIT
// The one seam between the program and the user's terminal. The ncurses backend implements
// it for real; tests put a scripted keyboard behind it and no terminal at all.
#pragma once

#include "console/screen.h"

namespace layerwind {

// One key from the terminal, already decoded: escape sequences arrive whole.
struct KeyEvent {
  enum class Kind {
    Character,  // a key that yields a character: `code` is 1 to 255 (or 0 for Ctrl-@)
    Extended,   // a key that yields none: `code` is its PC scan code (Home 71, F1 59, ...)
    Break,      // Ctrl-Break: the user asks to end at once
    End,        // the program must end now, with exit status `status`
  };
  Kind kind = Kind::Character;
  unsigned char code = 0;
  int status = 0;  // exit status, for End: the terminal went away, SIGTERM, SIGHUP

  static constexpr KeyEvent character(unsigned char c) { return {Kind::Character, c, 0}; }
  static constexpr KeyEvent extended(unsigned char scan) { return {Kind::Extended, scan, 0}; }
  static constexpr KeyEvent ctrl_break() { return {Kind::Break, 0, 0}; }
  static constexpr KeyEvent end(int status) { return {Kind::End, 0, status}; }
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Brings the user's terminal up to date with `screen`, cursor included.
  virtual void show(const Screen& screen) = 0;

  // Waits for the next key and returns it. Never spins: a terminal that has gone away
  // gives an End event.
  virtual KeyEvent next_key() = 0;

  // Drops every key typed ahead and not yet returned.
  virtual void discard_typeahead() = 0;
};

// The terminal that READKEY reads from and shows the screen on. Set once at start-up
// (or by each test); not owned. Without one (or after use_terminal(nullptr)) output goes
// nowhere and the first key read ends the program.
void use_terminal(Terminal* terminal);
Terminal& active_terminal();

}  // namespace layerwind
