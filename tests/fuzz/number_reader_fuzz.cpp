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
#include "input/line_input.h"
#include "text/number_grammar.h"

namespace {

using layerwind::ScriptedTerminal;

constexpr std::size_t kLongestLine = 126;
constexpr std::size_t kCountedLength = 64;

[[noreturn]] void fail(const std::string& what, std::string_view word) {
  std::fprintf(stderr, "%s; word \"", what.c_str());
  for (unsigned char c : word) {
    if (c >= 32 && c < 127) {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", c);
    }
  }
  std::fputs("\"\n", stderr);
  std::abort();
}

// What the grammar makes of a word: readable or not, and the value.
struct Expected {
  bool readable = false;
  double value = 0;
};

// The exponent's digits, leading zeros dropped, as a number; -1 when beyond any limit.
long exponent_magnitude(const std::string& digits, int base) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  const std::string significant = digits.substr(first);
  if (significant.size() > 6) return -1;
  return std::strtol(significant.c_str(), nullptr, base);
}

Expected by_grammar(std::string_view whole_word) {
  static const std::regex number(
      R"(([+-]?)([0-9]*)(\.?)([0-9]*)(?:[eE]([+-]?)(?:([0-9]+)|\$([0-9A-Fa-f]+)))?)");
  const std::string word(whole_word.substr(0, kCountedLength));
  std::smatch parts;
  if (!std::regex_match(word, parts, number)) return {};
  if (parts[2].length() + parts[3].length() + parts[4].length() == 0) return {};
  long exponent = 0;
  if (parts[6].matched) exponent = exponent_magnitude(parts[6].str(), 10);
  if (parts[7].matched) exponent = exponent_magnitude(parts[7].str(), 16);
  if (exponent < 0 || exponent >= 4999) return {};
  if (parts[5].str() == "-") exponent = -exponent;

  const std::string text =
      parts[1].str() + "0" + parts[2].str() + "." + parts[4].str() + "e" + std::to_string(exponent);
  const double value = std::strtod(text.c_str(), nullptr);
  if (std::isinf(value)) return {};  // beyond the range of a double: refused
  return {true, value == 0 ? 0.0 : value};
}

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
