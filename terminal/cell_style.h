// SPDX-License-Identifier: MIT
// How a screen cell looks on a real terminal: the PC colour numbers turned into the
// terminal's colour numbers and attributes, and the 8-bit character code turned into one
// safe printable character. Pure functions; the terminal backend applies them.
#pragma once

#include "console/screen.h"

namespace layerwind {

// The terminal's number for a PC colour. Both palettes hold the same colours, but the PC
// counts blue as bit 0 and red as bit 2 while ANSI terminals count red as bit 0 and blue
// as bit 2: swapping those two bits converts either way. Bit 3 (bright) stays.
int terminal_colour(int pc_colour);

struct CellStyle {
  int foreground = -1;  // terminal colour number, -1 for none
  int background = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};

// The look of a cell on a terminal offering `terminal_colours` colours:
//  - 16 or more: the sixteen foregrounds directly, backgrounds 0 to 7;
//  - 8 to 15: bright foregrounds (8 to 15) as their dark colour in bold;
//  - fewer than 8 (monochrome): no colour; bright foregrounds in bold, and cells on any
//    background but black in reverse video, so the panels still stand apart.
CellStyle cell_style(const Cell& cell, int terminal_colours);

// The character shown for a cell's code: ASCII 32 to 126 as itself, 0 as a blank (the PC
// shows it so), and everything else, control codes and 127 to 255 alike, as '?'. One code
// is always one column, and no control byte ever reaches the terminal.
char shown_character(unsigned char code);

}  // namespace layerwind
