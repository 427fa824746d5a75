// SPDX-License-Identifier: MIT
// The number grammar described once more, apart from the program's reader: a regular
// expression for the words it takes, and the C library's correctly rounded strtod for their
// values. The fuzz targets check the reader against it.
#pragma once

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

namespace grammar_description {

constexpr std::size_t kCountedLength = 64;

// What the grammar makes of a word: readable or not, and the value.
struct Expected {
  bool readable = false;
  double value = 0;
};

// The exponent's digits, leading zeros dropped, as a number; -1 when beyond any limit.
inline long exponent_magnitude(const std::string& digits, int base) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  const std::string significant = digits.substr(first);
  if (significant.size() > 6) return -1;
  return std::strtol(significant.c_str(), nullptr, base);
}

inline Expected by_grammar(std::string_view whole_word) {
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

}  // namespace grammar_description
