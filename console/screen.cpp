// SPDX-License-Identifier: MIT
#include "console/screen.h"

#include <cstring>
#include <type_traits>

namespace layerwind {

// Cells compare equal exactly when their bytes do, so whole rows compare as memory.
static_assert(std::has_unique_object_representations_v<Cell>);

bool Screen::same_row(const Screen& other, int row) const {
  return std::memcmp(&cell_at(1, row), &other.cell_at(1, row), kScreenColumns * sizeof(Cell)) == 0;
}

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
  text.reserve((kScreenColumns + 2) * kScreenRows);
  for (int row = 1; row <= kScreenRows; ++row) {
    text += row_text(row);
    text += "|\n";
  }
  return text;
}

}  // namespace layerwind
