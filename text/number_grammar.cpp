// SPDX-License-Identifier: MIT
#include "text/number_grammar.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include "text/plain_decimal.h"

namespace layerwind {
namespace {

constexpr std::size_t kCountedLength = 64;
constexpr int kExponentLimit = 4999;  // exponents must lie strictly inside +-4999

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digit's value in base 10 or 16, or -1 when it is no digit of that base.
int digit_value(char c, int base) {
  int value = -1;
  if (is_digit(c)) value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// Reads a run of digits in `base` from `at`, saturating well beyond the exponent limit so
// that any count of digits is safe. Returns false when the run is empty.
bool read_exponent_digits(std::string_view word, std::size_t& at, int base, int& value) {
  const std::size_t start = at;
  value = 0;
  for (; at < word.size(); ++at) {
    const int digit = digit_value(word[at], base);
    if (digit < 0) break;
    if (value <= kExponentLimit) value = value * base + digit;
  }
  return at > start;
}

bool read_sign(std::string_view word, std::size_t& at) {
  if (at < word.size() && (word[at] == '+' || word[at] == '-')) return word[at++] == '-';
  return false;
}

// An optional "E"/"e", sign, and decimal digits or "$" and hexadecimal digits.
bool read_exponent(std::string_view word, std::size_t& at, int& exponent) {
  exponent = 0;
  if (at == word.size()) return true;
  if (word[at] != 'E' && word[at] != 'e') return false;
  ++at;
  const bool negative = read_sign(word, at);
  int base = 10;
  if (at < word.size() && word[at] == '$') {
    base = 16;
    ++at;
  }
  int magnitude = 0;
  if (!read_exponent_digits(word, at, base, magnitude)) return false;
  if (magnitude >= kExponentLimit) return false;
  exponent = negative ? -magnitude : magnitude;
  return true;
}

// A mantissa's digits with leading zeros dropped: never more than a counted word holds.
struct MantissaDigits {
  std::array<char, kCountedLength> text{};
  std::size_t size = 0;

  bool empty() const { return size == 0; }
  void push(char c) { text[size++] = c; }
};

// The mantissa's digits as one integer, leading zeros dropped; `scale` counts the digits
// after the point. False when there is neither a digit nor a point.
bool read_mantissa(std::string_view word, std::size_t& at, MantissaDigits& digits, int& scale) {
  const std::size_t start = at;
  bool after_point = false;
  scale = 0;
  for (; at < word.size(); ++at) {
    const char c = word[at];
    if (c == '.' && !after_point) {
      after_point = true;
    } else if (is_digit(c)) {
      if (!digits.empty() || c != '0') digits.push(c);
      if (after_point) ++scale;
    } else {
      break;
    }
  }
  return at > start;
}

// digits x 10^power, correctly rounded. False when beyond the range of a double; too small
// a magnitude gives 0.
bool scaled_value(const MantissaDigits& digits, int power, double& value) {
  value = 0;
  if (digits.empty()) return true;
  // "<digits>e<power>": the power lies within the exponent limit give or take 64.
  std::array<char, kCountedLength + 16> text{};
  std::copy_n(digits.text.data(), digits.size, text.data());
  char* end = text.data() + digits.size;
  *end++ = 'e';
  end = std::to_chars(end, text.data() + text.size(), power).ptr;
  const auto result = std::from_chars(text.data(), end, value);
  if (result.ec == std::errc::result_out_of_range) {
    value = 0;
    const long long decimal_exponent = static_cast<long long>(digits.size) - 1 + power;
    return decimal_exponent < 0;
  }
  return result.ec == std::errc{};
}

}  // namespace

bool convert_number(std::string_view word, double& value) {
  bool as_shortest = false;
  return convert_number(word, value, as_shortest);
}

bool convert_number(std::string_view word, double& value, bool& as_shortest) {
  const PlainDecimal plain = read_plain_decimal(word);
  as_shortest = plain.as_shortest;
  value = plain.value;
  if (plain.length > 0 && plain.length == word.size()) return true;
  as_shortest = false;
  value = 0;
  word = word.substr(0, kCountedLength);
  std::size_t at = 0;
  const bool negative = read_sign(word, at);
  MantissaDigits digits;
  int scale = 0;
  int exponent = 0;
  if (!read_mantissa(word, at, digits, scale) || !read_exponent(word, at, exponent) ||
      at != word.size()) {
    return false;
  }
  if (!scaled_value(digits, exponent - scale, value)) return false;
  if (negative && value != 0) value = -value;
  return true;
}

}  // namespace layerwind
