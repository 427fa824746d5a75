#include "text/number_grammar.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include "text/shortest_number.h"

namespace layerwind {
namespace {

constexpr std::size_t kCountedLength = 64;
constexpr int kExponentLimit = 4999;  // exponents must lie strictly inside +-4999

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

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
struct Digits {
  std::array<char, kCountedLength> text{};
  std::size_t size = 0;

  bool empty() const { return size == 0; }
  void push(char c) { text[size++] = c; }
  std::string_view view() const { return {text.data(), size}; }
};

// The mantissa's digits as one integer, leading zeros dropped; `scale` counts the digits
// after the point. False when there is neither a digit nor a point.
bool read_mantissa(std::string_view word, std::size_t& at, Digits& digits, int& scale) {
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
bool scaled_value(const Digits& digits, int power, double& value) {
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

constexpr std::size_t kMostFastDigits = 19;  // any 19 digits fit in 64 bits
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool is_digit_byte(const char* at) {
  return static_cast<unsigned char>(*at - '0') < 10;
}

// Whether a plain decimal is the text write_shortest gives for its value. At most 15 digits
// and whole digits: a double keeps any such decimal exactly as typed, so its shortest digits
// are the typed ones, and only the notation and the zeros remain to be checked.
bool plain_decimal_is_shortest(const char* whole_start, std::size_t whole, std::size_t decimals,
                               bool point) {
  constexpr std::size_t kMostKeptDigits = 15;
  if (whole == 0 || whole > kMostKeptDigits || (whole > 1 && whole_start[0] == '0')) return false;
  if (!point) {
    if (whole == 1 && whole_start[0] == '0') return true;  // "0"
    std::size_t zeros = 0;
    while (whole_start[whole - 1 - zeros] == '0') ++zeros;
    return fixed_notation_is_shorter(static_cast<int>(whole - zeros), static_cast<int>(zeros));
  }
  const char* const fraction = whole_start + whole + 1;
  if (decimals == 0 || fraction[decimals - 1] == '0') return false;
  std::size_t significant = whole + decimals;
  if (whole_start[0] == '0') {  // "0.00123": the zeros after the point are not significant
    significant = decimals;
    for (std::size_t i = 0; fraction[i] == '0'; ++i) --significant;
  }
  return significant <= kMostKeptDigits &&
         fixed_notation_is_shorter(static_cast<int>(significant), -static_cast<int>(decimals));
}

}  // namespace

PlainDecimal read_plain_decimal(std::string_view text) {
  // One pass: at most the counted length and one more character, which refuses the prefix.
  const char* const begin = text.data();
  const char* const end = begin + std::min(text.size(), kCountedLength + 1);
  const char* at = begin;
  const bool sign = at < end && (*at == '-' || *at == '+');
  const bool negative = sign && *at == '-';
  if (sign) ++at;
  const char* const whole_start = at;
  std::uint64_t digits = 0;  // wraps beyond 19 digits, which are refused below
  for (; at < end && is_digit_byte(at); ++at) digits = digits * 10 + unsigned(*at - '0');
  const auto whole = static_cast<std::size_t>(at - whole_start);
  const bool point = at < end && *at == '.';
  std::size_t decimals = 0;
  if (point) {
    const char* const fraction = ++at;
    for (; at < end && is_digit_byte(at); ++at) digits = digits * 10 + unsigned(*at - '0');
    decimals = static_cast<std::size_t>(at - fraction);
  }
  const auto length = static_cast<std::size_t>(at - begin);
  if ((whole == 0 && !point) || length > kCountedLength || whole + decimals > kMostFastDigits ||
      digits > kLargestExactInteger || decimals >= kExactPowersOfTen.size()) {
    return {};
  }
  // Clinger's fast path: the digits as an integer of at most 2^53 and a power of ten of at
  // most 10^22 are both exact doubles, so their quotient is the decimal's value rounded
  // once, as the general conversion gives it.
  double magnitude = static_cast<double>(digits);
  if (decimals > 0) magnitude /= kExactPowersOfTen[decimals];
  PlainDecimal read;
  read.length = length;
  read.value = negative && magnitude != 0 ? -magnitude : magnitude;
  read.as_shortest = !sign && plain_decimal_is_shortest(whole_start, whole, decimals, point);
  return read;
}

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
  Digits digits;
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
