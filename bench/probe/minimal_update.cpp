// SPDX-License-Identifier: MIT
#include "bench/probe/minimal_update.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <stdexcept>

namespace layerwind::probe {
namespace {

// An absent capability comes back as an empty string, which parameterised() and repeated() price
// as kImpossible. tigetstr has two failure values, null and -1 cast to a pointer, and the second
// must be caught before it is read as text.
std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// Far above the cost of a real motion, so std::min passes over it, yet small enough that a row
// part and a column part can be added without overflow.
constexpr std::size_t kImpossible = 1000000;

// Measures the sequence with its numbers filled in; nothing is sent. With xterm's usual cup, row 4
// and column 44 give ESC [5;45H, 7 bytes, since the entry itself adds one to both.
std::size_t parameterised(const std::string& format, int first, int second = 0) {
  if (format.empty()) return kImpossible;
  const char* text = tiparm(format.c_str(), first, second);
  return text == nullptr ? kImpossible : std::string(text).size();
}

// `steps` of a single-step motion.
std::size_t repeated(const std::string& step, int steps) {
  return step.empty() ? kImpossible : step.size() * static_cast<std::size_t>(steps);
}

// UTF-8 bytes of a character.
std::size_t character_bytes(std::uint32_t character) {
  if (character < 0x80) return 1;
  if (character < 0x800) return 2;
  if (character < 0x10000) return 3;
  return 4;
}

}  // namespace

MinimalUpdate::MinimalUpdate(const char* terminal_type) {
  int status = 0;
  // Must come before the lookups, which read the entry loaded here. The status pointer matters:
  // given null instead, setupterm would print a message and exit the program on failure.
  if (setupterm(terminal_type, -1, &status) != OK) {
    throw std::runtime_error(std::string("no terminfo entry for ") + terminal_type);
  }
  address_ = capability("cup");
  row_address_ = capability("vpa");
  column_address_ = capability("hpa");
  down_ = capability("cud");
  up_ = capability("cuu");
  right_ = capability("cuf");
  left_ = capability("cub");
  down_one_ = capability("cud1");
  up_one_ = capability("cuu1");
  right_one_ = capability("cuf1");
  left_one_ = capability("cub1");
  return_ = capability("cr");
  foreground_ = capability("setaf");
  background_ = capability("setab");
  default_pair_ = capability("op");
  bold_ = capability("bold");
  reverse_ = capability("rev");
  plain_ = capability("sgr0");
}

// Single steps win over short distances: from row 4 to row 6, a cud1 of one byte costs 2 in all,
// less than a parameterised sequence.
std::size_t MinimalUpdate::row_motion_bytes(int from_row, int row) const {
  if (row == from_row) return 0;
  const int steps = row > from_row ? row - from_row : from_row - row;
  return std::min({parameterised(row_address_, row),
                   parameterised(row > from_row ? down_ : up_, steps),
                   repeated(row > from_row ? down_one_ : up_one_, steps)});
}

std::size_t MinimalUpdate::column_motion_bytes(int from_column, int column) const {
  const auto along_the_row = [&](int from) {
    if (column == from) return std::size_t{0};
    const int steps = column > from ? column - from : from - column;
    return std::min({parameterised(column_address_, column),
                     parameterised(column > from ? right_ : left_, steps),
                     repeated(column > from ? right_one_ : left_one_, steps)});
  };
  // A carriage return reaches column 0 from anywhere, and the rest is then priced from there. For
  // column 0 itself the rest is nothing.
  const std::size_t from_the_start =
      return_.empty() ? kImpossible : return_.size() + along_the_row(0);
  return std::min(along_the_row(from_column), from_the_start);
}

std::size_t MinimalUpdate::motion_bytes(int from_row, int from_column, int row, int column) const {
  const std::size_t address = parameterised(address_, row, column);
  // A run that ends in the last column leaves from_column equal to kColumns. Relative motions have
  // no known start there, so only the absolute address counts.
  if (from_column < 0 || from_column >= kColumns) return address;
  return std::min(address,
                  row_motion_bytes(from_row, row) + column_motion_bytes(from_column, column));
}

// Updates pen_ as it counts, so it must be called once for each cell drawn, in drawing order.
std::size_t MinimalUpdate::pen_change(const EmulatedCell& cell) {
  std::size_t bytes = 0;
  // Attributes only go off all together, and take the colours with them.
  if ((pen_.bold && !cell.bold) || (pen_.reverse && !cell.reverse)) {
    bytes += plain_.size();
    // With the pen reset, the lines below charge again for what the cell still wants: going from
    // bold and reverse to reverse alone costs sgr0 and then rev.
    pen_ = Pen{};
  }
  if (cell.bold && !pen_.bold) bytes += bold_.size();
  if (cell.reverse && !pen_.reverse) bytes += reverse_.size();
  pen_.bold = cell.bold;
  pen_.reverse = cell.reverse;
  const bool foreground_to_default =
      cell.foreground == EmulatedCell::kDefaultColour && pen_.foreground != cell.foreground;
  const bool background_to_default =
      cell.background == EmulatedCell::kDefaultColour && pen_.background != cell.background;
  // op resets both colours, so the one that should stay is charged again below. From 3 on 4 to
  // default on 4 costs op and then setab 4.
  if (foreground_to_default || background_to_default) {
    bytes += default_pair_.size();
    pen_.foreground = pen_.background = EmulatedCell::kDefaultColour;
  }
  if (cell.foreground != pen_.foreground) bytes += parameterised(foreground_, cell.foreground);
  if (cell.background != pen_.background) bytes += parameterised(background_, cell.background);
  pen_.foreground = cell.foreground;
  pen_.background = cell.background;
  return bytes;
}

std::size_t MinimalUpdate::bytes(const Snapshot& before, const Snapshot& after) {
  std::size_t bytes = 0;
  int cursor_row = before.cursor_row;
  int cursor_column = before.cursor_column;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns;) {
      if (before.at(row, column) == after.at(row, column)) {
        ++column;
        continue;
      }
      bytes += motion_bytes(cursor_row, cursor_column, row, column);
      // One unchanged cell ends the run: changes at columns 3 and 5 make two runs, with a motion
      // between them.
      for (; column < kColumns && !(before.at(row, column) == after.at(row, column)); ++column) {
        bytes +=
            pen_change(after.at(row, column)) + character_bytes(after.at(row, column).character);
      }
      cursor_row = row;
      cursor_column = column;
    }
  }
  // Costs nothing when the cursor already stands there, as both relative parts are then 0.
  bytes += motion_bytes(cursor_row, cursor_column, after.cursor_row, after.cursor_column);
  return bytes;
}

}  // namespace layerwind::probe
