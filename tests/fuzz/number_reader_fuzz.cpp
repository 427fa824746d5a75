// SPDX-License-Identifier: MIT
// The number reader fed arbitrary keys. The input is typed, byte by byte, through the real
// line editor; then every word of the typed lines is read with read_number. Each word must
// come out exactly as a separate description of the grammar says (a regular expression and
// the C library's correctly rounded strtod), and after each read the pending input must be
// exactly the rest of its line: no word skipped, split, merged or read twice.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_loop.h"
#include "console/program_exit.h"
#include "console/scripted_terminal.h"
#include "fuzz_failure.h"
#include "input/line_input.h"
#include "number_grammar_description.h"
#include "text/number_grammar.h"

namespace {

using layerwind::ScriptedTerminal;

constexpr std::size_t kLongestLine = 126;

[[noreturn]] void fail(const std::string& what, std::string_view word) {
  fail_on_input(what, "word", word);
}

using grammar_description::by_grammar;
using grammar_description::Expected;

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void check_word(std::string_view word, bool readable, double value) {
  const Expected expected = by_grammar(word);
  if (readable != expected.readable) {
    fail(readable ? "read a word the grammar refuses" : "refused a word the grammar reads", word);
  }
  const double wanted = expected.readable ? expected.value : 0.0;
  if (!same(value, wanted)) {
    fail("read " + std::to_string(value) + " where the grammar gives " + std::to_string(wanted),
         word);
  }
}

// The lines as the line editor stores them, each closed with CR LF: printable codes up to
// 126 of them, Backspace (8 or 127) takes one back, Esc empties the line, Enter ends it,
// and every other code does nothing.
std::vector<std::string> typed_lines(std::string_view keys) {
  std::vector<std::string> lines;
  std::string line;
  for (unsigned char key : keys) {
    if (key == 13) {
      lines.push_back(line + "\r\n");
      line.clear();
    } else if (key == 8 || key == 127) {
      if (!line.empty()) line.pop_back();
    } else if (key == 27) {
      line.clear();
    } else if (key >= 32 && line.size() < kLongestLine) {
      line += static_cast<char>(key);
    }
  }
  lines.push_back(line + "\r\n");
  return lines;
}

// Reads every word of every line and checks each against the grammar and the pending input
// against the rest of its line.
void read_every_word(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::size_t at = 0;
    for (;;) {
      const std::size_t start = line.find_first_not_of(std::string_view(" \r\n", 3), at);
      if (start == std::string::npos) break;
      std::size_t end = start;
      while (static_cast<unsigned char>(line[end]) > 32) ++end;
      const std::string_view word(line.data() + start, end - start);
      const double value = layerwind::read_number();
      check_word(word, layerwind::take_read_status() == layerwind::kReadOk, value);
      if (layerwind::pending_input() != std::string_view(line).substr(end)) {
        fail("pending input is not the rest of the line after the word", word);
      }
      at = end;
    }
  }
  // No word is left: the next read must ask for a line the script no longer has.
  try {
    layerwind::read_number();
  } catch (const layerwind::ProgramExit&) {
    return;
  }
  fail("read a word that was never typed", layerwind::pending_input());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // The grammar on its own, for any bytes at all.
  double value = -1;
  const bool readable = layerwind::convert_number(input, value);
  check_word(input, readable, value);

  // The same bytes typed as keys, then read word by word.
  ScriptedTerminal keys;
  keys.type(input).type("\r");
  layerwind::reset_program();
  layerwind::use_terminal(&keys);
  read_every_word(typed_lines(input));
  layerwind::use_terminal(nullptr);
  return 0;
}
