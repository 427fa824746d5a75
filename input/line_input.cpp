// SPDX-License-Identifier: MIT
#include "input/line_input.h"

#include <array>
#include <cstddef>

#include "console/console.h"
#include "input/keyboard.h"
#include "text/number_grammar.h"

namespace layerwind {
namespace {

// Reads numbers from the keyboard through a single line buffer. edit_line fills it with typed text
// and a closing CR LF, and read_number takes one word at a time, asking for a new line only when
// the buffer is used up. Words left over therefore serve later reads: "12 34" answers two. The
// outcome of a conversion waits in read_status until take_read_status collects it.
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kEnter = 13;
constexpr unsigned char kEscape = 27;
constexpr unsigned char kDelete = 127;  // what today's terminals send for Backspace

constexpr int kLongestLine = 126;  // typed characters; the line end takes the last two

struct LineBuffer {
  std::array<char, kLongestLine + 2> characters{};
  int length = 0;    // characters stored, line end included
  int position = 0;  // the next one to read
};

LineBuffer line;
int read_status = kReadOk;

// --- line editor ---

void erase_last(int& typed) {
  if (typed == 0) return;
  --typed;
  write_backspace();
  // write_backspace moves the cursor without changing a cell, so a blank must overwrite the
  // character before the cursor steps back again.
  write_text(" ");
  write_backspace();
}

void store_typed(int& typed, unsigned char key) {
  // A full line ignores the key without echo, which keeps two places free for the line end.
  if (typed == kLongestLine) return;
  const char character = static_cast<char>(key);
  line.characters[static_cast<std::size_t>(typed++)] = character;
  write_text(std::string_view(&character, 1));
}

void end_line(int typed) {
  write_line_end();
  line.characters[static_cast<std::size_t>(typed)] = '\r';
  line.characters[static_cast<std::size_t>(typed) + 1] = '\n';
  line.length = typed + 2;
}

// --- number reader ---

unsigned char pending_code() {
  return static_cast<unsigned char>(line.characters[static_cast<std::size_t>(line.position)]);
}

void skip_blanks() {
  for (;;) {
    if (line.position == line.length) {
      // The line end counts as blanks, so Enter on an empty line comes back here and waits for
      // another line without repeating the prompt.
      edit_line();
    } else if (pending_code() <= 32) {
      ++line.position;
    } else {
      return;
    }
  }
}

// The view points into the line buffer, so it must be used before the next edit_line.
std::string_view take_word() {
  const int start = line.position;
  while (line.position < line.length && pending_code() > 32) ++line.position;
  return std::string_view(line.characters.data() + start,
                          static_cast<std::size_t>(line.position - start));
}

}  // namespace

void edit_line() {
  line.length = 0;
  line.position = 0;
  int typed = 0;
  for (;;) {
    // Without this the scan code of Home, 71, would be stored as the letter G on the next pass.
    discard_pending_key();
    const unsigned char key = READKEY();
    if (key == kEnter) {
      end_line(typed);
      return;
    }
    if (key == kBackspace || key == kDelete) {
      erase_last(typed);
    } else if (key == kEscape) {
      while (typed > 0) erase_last(typed);
    } else if (key >= 32) {
      store_typed(typed, key);
    }
  }
}

double read_number() {
  skip_blanks();
  double value = 0;
  read_status = convert_number(take_word(), value) ? kReadOk : kReadUnreadable;
  return value;
}

int take_read_status() {
  const int status = read_status;
  read_status = kReadOk;
  return status;
}

// `target` is overwritten on each attempt, unreadable ones included; the prompt repeats until a
// word converts.
void enter_number(std::string_view prompt, double& target) {
  do {
    write_text(prompt);
    target = read_number();
  } while (take_read_status() != kReadOk);
}

std::string_view pending_input() {
  return std::string_view(line.characters.data() + line.position,
                          static_cast<std::size_t>(line.length - line.position));
}

void reset_line_input() {
  line = LineBuffer{};
  read_status = kReadOk;
}

}  // namespace layerwind
