// SPDX-License-Identifier: MIT
#include "terminal/cell_style.h"

namespace layerwind {

int terminal_colour(int pc_colour) {
  const int blue = pc_colour & 1;
  const int red = (pc_colour >> 2) & 1;
  // Clearing bits 0 and 2 first makes room for the swapped pair: 12 (bright red) leaves 8, then
  // gains red as 1, giving 9.
  return (pc_colour & ~5) | (blue << 2) | red;
}

CellStyle cell_style(const Cell& cell, int terminal_colours) {
  const bool bright = cell.foreground >= 8;
  if (terminal_colours >= 16) {
    // The mask keeps the background within 0 to 7, the range of the backend's pair table.
    return {terminal_colour(cell.foreground), terminal_colour(cell.background & 7), false, false};
  }
  if (terminal_colours >= 8) {
    return {terminal_colour(cell.foreground & 7), terminal_colour(cell.background & 7), bright,
            false};
  }
  // The -1 foreground makes the backend skip colour pairs altogether.
  return {-1, -1, bright, (cell.background & 7) != BLACK};
}

char shown_character(unsigned char code) {
  if (code == 0) return ' ';
  if (code >= 32 && code <= 126) return static_cast<char>(code);
  return '?';
}

}  // namespace layerwind
