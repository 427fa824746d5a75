// SPDX-License-Identifier: MIT
// The bytes of an ordinary update, composed from the terminal's own terminfo strings. The
// cells that change are known exactly, and ncurses' update, which prices every kind of
// cursor motion by formatting each one, costs several times all the rest of a key's work.
// Pure functions of the screens and the strings: no terminal and no terminal library.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "console/screen.h"
#include "terminal/cell_style.h"

namespace layerwind {

// What the composer needs of a terminal. None of the strings asks for padding delays.
struct TerminfoStrings {
  int colours = 0;                          // as cell_style() takes them
  std::string reset;                        // sgr0: plain attributes, default colours
  std::string bold;                         // below 16 colours: bright foregrounds
  std::string reverse;                      // below 8 colours: panels on a background
  std::array<std::string, 16> foregrounds;  // setaf 0 to 15, from 8 colours up
  std::array<std::string, 8> backgrounds;   // setab 0 to 7, from 8 colours up
  // cup for a cell, counted from 1 as Position counts; the reference stays valid.
  std::function<const std::string&(Position)> cursor_address;
};

struct ComposedUpdate {
  std::string bytes;
  CellStyle pen;  // the terminal's attributes once the bytes have gone out
};

// The update from `shown` to `wanted` on a terminal whose attributes are `pen`: each run of
// changed cells after one cursor move, attributes changed only where they differ, then the
// cursor put where `wanted` has it.
ComposedUpdate compose_update(const Screen& shown, const Screen& wanted,
                              const TerminfoStrings& strings, CellStyle pen);

// Back to the terminal's plain attributes and to `cursor`: where ncurses left them.
std::string compose_hand_back(const TerminfoStrings& strings, Position cursor);

}  // namespace layerwind
