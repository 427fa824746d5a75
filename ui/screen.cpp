/*
 * Flattens the cell grid to plain text, one raw character code per cell and no colours; to_string
 * joins what row_text gives for each row.
 */
#include "ui/screen.h"

namespace layerwind {

std::string Screen::row_text(int row) const {
  std::string text;
  text.reserve(kScreenColumns);
  for (int column = 1; column <= kScreenColumns; ++column) {
    text += static_cast<char>(cell_at(column, row).character);
  }
  return text;
}

std::string Screen::to_string() const {
  std::string text;
  // The 2 is for the bar and newline ending each row.
  text.reserve((kScreenColumns + 2) * kScreenRows);
  for (int row = 1; row <= kScreenRows; ++row) {
    text += row_text(row);
    text += "|\n";
  }
  return text;
}

}  // namespace layerwind
