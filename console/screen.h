// SPDX-License-Identifier: MIT
// The in-memory 80x25 text screen: a grid of cells plus the visible cursor. A plain value
// that can be copied and compared; the terminal backend shows it, tests read it as text.
#pragma once

#include <array>
#include <string>

namespace layerwind {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// The 16-colour PC text palette. Foregrounds take all sixteen, backgrounds 0 to 7.
enum PcColour : unsigned char {
  BLACK = 0,
  BLUE = 1,
  GREEN = 2,
  CYAN = 3,
  RED = 4,
  MAGENTA = 5,
  BROWN = 6,
  LIGHTGRAY = 7,
  DARKGRAY = 8,
  LIGHTBLUE = 9,
  LIGHTGREEN = 10,
  LIGHTCYAN = 11,
  LIGHTRED = 12,
  LIGHTMAGENTA = 13,
  YELLOW = 14,
  WHITE = 15,
};

struct Cell {
  unsigned char character = ' ';  // an 8-bit code; 32 to 126 are ASCII
  unsigned char foreground = LIGHTGRAY;
  unsigned char background = BLACK;
  bool operator==(const Cell&) const = default;
};

// Screen coordinates count from 1: (1, 1) is the top-left cell.
struct Position {
  int column = 1;
  int row = 1;
  bool operator==(const Position&) const = default;
};

class Screen {
 public:
  const Cell& cell_at(int column, int row) const { return cells_[index(column, row)]; }
  Cell& cell_at(int column, int row) { return cells_[index(column, row)]; }

  Position cursor() const { return cursor_; }
  void set_cursor(Position position) { cursor_ = position; }

  // Whether `row` holds the same cells here as in `other`.
  bool same_row(const Screen& other, int row) const;

  // One row's characters, 80 of them, trailing blanks included.
  std::string row_text(int row) const;
  // All 25 rows, each closed with '|' and a newline so trailing blanks show.
  std::string to_string() const;

  bool operator==(const Screen&) const = default;

 private:
  static int index(int column, int row) { return (row - 1) * kScreenColumns + (column - 1); }

  std::array<Cell, kScreenColumns * kScreenRows> cells_{};
  Position cursor_{};
};

}  // namespace layerwind
