// SPDX-License-Identifier: MIT
// Typed lines and the numbers read from them.
//
// One input line buffer serves the whole run. The line editor fills it with at most 126
// typed characters and the line end; the number reader consumes it a word at a time. What
// is not yet consumed stays pending for later numeric reads, whatever screens and key
// choices come between.
#pragma once

#include <string_view>

namespace layerwind {

inline constexpr int kReadOk = 0;
inline constexpr int kReadUnreadable = 106;

// Reads one line at the cursor with echo: printable characters (32 to 255 but 127) up to
// 126, Backspace (8, or 127 as terminals send it), Esc (clears the line), Enter (line end;
// ends the line). Other control codes and two-code keys do nothing. The line replaces the
// buffer's contents.
void edit_line();

// The number reader: skips blanks and line ends, having new lines typed while nothing is
// pending, then converts the next word. Sets the read status.
double read_number();

// The status of the last numeric read, 0 or 106; taking it resets it to 0.
int take_read_status();

// The number entry loop of the entry routines: writes `prompt` at the cursor, reads a
// number into `target`, and asks again while the word is unreadable.
void enter_number(std::string_view prompt, double& target);

// The characters still pending in the buffer, for tests.
std::string_view pending_input();

// Empties the buffer and resets the read status, as at start-up.
void reset_line_input();

}  // namespace layerwind
