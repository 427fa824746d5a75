// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <algorithm>

namespace layerwind {
namespace {

// Keeps one process-wide console state and turns text output into cells of the in-memory screen,
// confined to the current window. The cursor is held relative to the window, and place_cursor
// keeps the screen's own cursor in step, so each move must go through it. write_text fills the
// cursor's row as far as it can and hands over to next_row, which scrolls at the bottom. The
// cursor stays inside the window throughout: WINDOW sends it home, and the other operations check
// or wrap before they move it.
struct Window {
  int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
};

struct ConsoleState {
  Screen screen;
  Window window;
  unsigned char foreground = LIGHTGRAY;
  unsigned char background = BLACK;
  int column = 1;  // cursor, relative to the window
  int row = 1;
};

ConsoleState console;

int window_width() { return console.window.right - console.window.left + 1; }
int window_height() { return console.window.bottom - console.window.top + 1; }

// Does no range check, so callers must pass a position inside the window. With the window's top at
// screen row 8, window row 3 becomes screen row 8 + 3 - 1 = 10.
void place_cursor(int column, int row) {
  console.column = column;
  console.row = row;
  console.screen.set_cursor({console.window.left + column - 1, console.window.top + row - 1});
}

Cell blank() { return Cell{' ', console.foreground, console.background}; }

// Takes a screen row, not a row of the window, and touches only the columns between the window's
// edges.
void fill_row(int screen_row) {
  for (int column = console.window.left; column <= console.window.right; ++column) {
    console.screen.cell_at(column, screen_row) = blank();
  }
}

void scroll_window() {
  const Window& w = console.window;
  // Runs from the top down so that each row is read before it is overwritten; upwards, the last
  // row would be copied into all of them. In a window of one row the loop does nothing and that
  // row is just blanked.
  for (int row = w.top; row < w.bottom; ++row) {
    for (int column = w.left; column <= w.right; ++column) {
      console.screen.cell_at(column, row) = console.screen.cell_at(column, row + 1);
    }
  }
  fill_row(w.bottom);
}

// Column 1 of the next row, scrolling when the cursor is on the window's last row.
void next_row() {
  if (console.row < window_height()) {
    place_cursor(1, console.row + 1);
  } else {
    scroll_window();
    place_cursor(1, console.row);
  }
}

}  // namespace

void WINDOW(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows || x1 > x2 || y1 > y2) {
    return;
  }
  console.window = Window{x1, y1, x2, y2};
  place_cursor(1, 1);
}

void CLRSCR() {
  for (int row = console.window.top; row <= console.window.bottom; ++row) fill_row(row);
  place_cursor(1, 1);
}

void GOTOXY(int x, int y) {
  if (x < 1 || y < 1 || x > window_width() || y > window_height()) return;
  place_cursor(x, y);
}

void TEXTCOLOR(int colour) {
  if (colour >= 0 && colour <= 15) console.foreground = static_cast<unsigned char>(colour);
}

void TEXTBACKGROUND(int colour) {
  if (colour >= 0 && colour <= 7) console.background = static_cast<unsigned char>(colour);
}

void write_text(std::string_view text) {
  while (!text.empty()) {
    // As much as fits on the cursor's row of the window goes in at once.
    const int room = window_width() - console.column + 1;
    const int count = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(room)));
    const int row = console.window.top + console.row - 1;
    const int first = console.window.left + console.column - 1;
    Cell cell = blank();
    for (int i = 0; i < count; ++i) {
      cell.character = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
      console.screen.cell_at(first + i, row) = cell;
    }
    text.remove_prefix(static_cast<size_t>(count));
    if (count < room) {
      place_cursor(console.column + count, console.row);
    } else {
      next_row();  // the last column was written: on to the next row at once
    }
  }
}

void write_line_end() { next_row(); }

void write_rows(std::span<const std::string_view> rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    write_text(rows[i]);
    // A row that exactly fills the window has already wrapped, so its line end here leaves an
    // empty row after it.
    if (i + 1 < rows.size()) write_line_end();
  }
}

void write_backspace() {
  if (console.column > 1) place_cursor(console.column - 1, console.row);
}

const Screen& screen() { return console.screen; }

int cursor_column() { return console.column; }
int cursor_row() { return console.row; }

void reset_console() {
  console = ConsoleState{};
  place_cursor(1, 1);
}

}  // namespace layerwind
