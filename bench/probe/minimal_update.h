// SPDX-License-Identifier: MIT
// The floor for an update on the wire: the fewest bytes that take a terminal from one
// screen to the next when each run of changed cells on a row costs one cursor motion to
// its start, the colour and attribute changes its cells need, and the characters
// themselves, all in the terminal's own sequences from its terminfo entry; then one more
// motion when the cursor does not already stand where the next screen has it. A motion is
// the cheapest of an absolute address, or a row and a column part, each absolute,
// relative or made of single steps. Between updates the terminal keeps the colours the
// last one left.
#pragma once

#include <cstddef>
#include <string>

#include "bench/probe/snapshot.h"

namespace layerwind::probe {

class MinimalUpdate {
 public:
  // Reads the terminfo entry of `terminal_type`; throws when there is none.
  explicit MinimalUpdate(const char* terminal_type);

  // Bytes of the update from `before` to `after`, starting with the pen `before` left.
  std::size_t bytes(const Snapshot& before, const Snapshot& after);

 private:
  struct Pen {
    int foreground = EmulatedCell::kDefaultColour;
    int background = EmulatedCell::kDefaultColour;
    bool bold = false;
    bool reverse = false;
  };

  // From (from_row, from_column) to (row, column), counted from 0; a from_column outside
  // the screen is an unknown position.
  std::size_t motion_bytes(int from_row, int from_column, int row, int column) const;
  std::size_t row_motion_bytes(int from_row, int row) const;
  std::size_t column_motion_bytes(int from_column, int column) const;
  // Bytes that turn the pen into the one `cell` is drawn with.
  std::size_t pen_change(const EmulatedCell& cell);

  std::string address_;                                   // cup
  std::string row_address_;                               // vpa
  std::string column_address_;                            // hpa
  std::string down_, up_, right_, left_;                  // cud, cuu, cuf, cub: n steps
  std::string down_one_, up_one_, right_one_, left_one_;  // cud1, cuu1, cuf1, cub1
  std::string return_;                                    // cr
  std::string foreground_;                                // setaf
  std::string background_;                                // setab
  std::string default_pair_;                              // op: default foreground and background
  std::string bold_;
  std::string reverse_;
  std::string plain_;  // sgr0
  Pen pen_;
};

}  // namespace layerwind::probe
