// SPDX-License-Identifier: MIT
// The text console: one process-wide window, colour pair and cursor over the in-memory
// screen. These operations change only the grid and the console state; the terminal
// backend draws the result before the next key is read.
//
// Output rules, on which every screen's layout depends:
//  - a character goes into the cell at the cursor in the current colours, and the cursor
//    moves one column right;
//  - moving past the window's last column wraps to column 1 of the next row at once;
//  - a line end moves to column 1 of the next row;
//  - moving below the window's last row scrolls the window's contents up one row instead,
//    filling the last row with blanks in the current colours; nothing outside changes.
#pragma once

#include <span>
#include <string_view>

#include "console/screen.h"

namespace layerwind {

// Makes the rectangle (screen coordinates, inclusive) the current window and puts the
// cursor in its top-left cell. An empty rectangle, or one not inside the screen, is ignored.
void WINDOW(int x1, int y1, int x2, int y2);

// Fills the current window with blanks in the current colours; cursor to its top-left cell.
void CLRSCR();

// Moves the cursor to column x, row y of the current window, counted from 1. A position
// outside the window is ignored.
void GOTOXY(int x, int y);

// Foreground (0 to 15) and background (0 to 7) of later output; cells already written
// keep their colours. Out-of-range colours are ignored.
void TEXTCOLOR(int colour);
void TEXTBACKGROUND(int colour);

// Writes the characters at the cursor by the output rules, without a line end.
void write_text(std::string_view text);

// Moves the cursor to column 1 of the next row of the window, scrolling at the last row.
void write_line_end();

// Writes each row followed by a line end, except the last, which stays open so that a
// region's final row is not scrolled away. An empty row is a bare line end.
void write_rows(std::span<const std::string_view> rows);

// Moves the cursor one column left unless it stands in the window's first column; changes
// no cell. The line editor's echo of Backspace.
void write_backspace();

// The screen as the console has drawn it, cursor at the output position.
const Screen& screen();

// Cursor column and row relative to the current window.
int cursor_column();
int cursor_row();

// A blank screen, light grey on black, the whole screen as window, cursor at (1, 1).
void reset_console();

}  // namespace layerwind
