#include "bench/probe/minimal_update.h"

#include <curses.h>
#include <term.h>

#include <stdexcept>

namespace layerwind::probe {
namespace {

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

std::size_t parameterised(const std::string& format, int first, int second = 0) {
  if (format.empty()) return 0;
  const char* text = tiparm(format.c_str(), first, second);
  return text == nullptr ? 0 : std::string(text).size();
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
  if (setupterm(terminal_type, -1, &status) != OK) {
    throw std::runtime_error(std::string("no terminfo entry for ") + terminal_type);
  }
  address_ = capability("cup");
  foreground_ = capability("setaf");
  background_ = capability("setab");
  default_pair_ = capability("op");
  bold_ = capability("bold");
  reverse_ = capability("rev");
  plain_ = capability("sgr0");
}

std::size_t MinimalUpdate::address_bytes(int row, int column) const {
  return parameterised(address_, row, column);
}

std::size_t MinimalUpdate::pen_change(const EmulatedCell& cell) {
  std::size_t bytes = 0;
  // Attributes only go off all together, and take the colours with them.
  if ((pen_.bold && !cell.bold) || (pen_.reverse && !cell.reverse)) {
    bytes += plain_.size();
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
      bytes += address_bytes(row, column);
      for (; column < kColumns && !(before.at(row, column) == after.at(row, column)); ++column) {
        bytes += pen_change(after.at(row, column)) + character_bytes(after.at(row, column).character);
      }
      cursor_row = row;
      cursor_column = column;
    }
  }
  if (cursor_row != after.cursor_row || cursor_column != after.cursor_column) {
    bytes += address_bytes(after.cursor_row, after.cursor_column);
  }
  return bytes;
}

}  // namespace layerwind::probe
