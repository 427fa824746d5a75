// SPDX-License-Identifier: MIT
#include "terminal/update_composer.h"

namespace layerwind {
namespace {

// A stretch of this many unchanged cells or fewer between two changes is written again
// rather than moved over: a cursor address costs more bytes.
constexpr int kGapWorthWriting = 3;

// Appends terminal bytes to the caller's string, while pen_ follows the attributes the terminal
// will have once those bytes are out. Both references must outlive the composer.
class Composer {
 public:
  Composer(const TerminfoStrings& strings, CellStyle pen, std::string& out)
      : strings_(strings), pen_(pen), out_(out) {}

  void add_row(const Screen& shown, const Screen& wanted, int row) {
    const auto changed = [&](int column) {
      return !(wanted.cell_at(column, row) == shown.cell_at(column, row));
    };
    for (int column = 1; column <= kScreenColumns;) {
      if (!changed(column)) {
        ++column;
        continue;
      }
      const int first = column;
      int last = column;
      // A run grows while the next change is at most four columns past the last one. Changes at 5
      // and 9 make one run that rewrites 6 to 8; with changes at 5 and 10 the loop stops at 10,
      // and the second gets its own cursor move.
      for (int next = column + 1; next <= kScreenColumns && next - last <= kGapWorthWriting + 1;
           ++next) {
        if (changed(next)) last = next;
      }
      move_to({first, row});
      for (int at = first; at <= last; ++at) add_cell(wanted.cell_at(at, row));
      column = last + 1;
    }
  }

  void move_to(Position position) { out_ += strings_.cursor_address(position); }

  // The string and pen_ must change together, since set_style trusts pen_ when it decides what to
  // leave out.
  void add_reset() {
    out_ += strings_.reset;
    pen_ = CellStyle{};
  }

  CellStyle pen() const { return pen_; }

 private:
  void add_cell(const Cell& cell) {
    set_style(cell_style(cell, strings_.colours));
    out_ += shown_character(cell.character);
  }

  void set_style(const CellStyle& style) {
    if (style == pen_) return;
    // Attributes and the terminal's own colours can only be left by starting afresh.
    if ((pen_.bold && !style.bold) || (pen_.reverse && !style.reverse) ||
        (pen_.foreground >= 0 && style.foreground < 0) ||
        (pen_.background >= 0 && style.background < 0)) {
      // This also puts pen_ back to CellStyle{}, so the tests below write again whatever the new
      // style still needs, such as a colour that did not change.
      add_reset();
    }
    if (style.bold && !pen_.bold) out_ += strings_.bold;
    if (style.reverse && !pen_.reverse) out_ += strings_.reverse;
    // A negative number stands for the terminal's own colour and must not reach the array index.
    if (style.foreground >= 0 && style.foreground != pen_.foreground) {
      out_ += strings_.foregrounds[static_cast<size_t>(style.foreground)];
    }
    if (style.background >= 0 && style.background != pen_.background) {
      out_ += strings_.backgrounds[static_cast<size_t>(style.background)];
    }
    pen_ = style;
  }

  const TerminfoStrings& strings_;
  CellStyle pen_;
  std::string& out_;
};

}  // namespace

ComposedUpdate compose_update(const Screen& shown, const Screen& wanted,
                              const TerminfoStrings& strings, CellStyle pen) {
  ComposedUpdate update;
  Composer composer(strings, pen, update.bytes);
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!wanted.same_row(shown, row)) composer.add_row(shown, wanted, row);
  }
  // Runs leave the cursor after their last cell, so this move comes last, even when no row
  // differed.
  composer.move_to(wanted.cursor());
  update.pen = composer.pen();
  return update;
}

std::string compose_hand_back(const TerminfoStrings& strings, Position cursor) {
  std::string bytes;
  Composer composer(strings, CellStyle{}, bytes);
  // The reset is written unconditionally, so the pen given above does not matter.
  composer.add_reset();
  composer.move_to(cursor);
  return bytes;
}

}  // namespace layerwind
