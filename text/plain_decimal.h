// SPDX-License-Identifier: MIT
// The quick way through plain decimals, the words of numbers people and spreadsheets mostly
// type: defined here so that a reader scanning words of its own converts as it goes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/shortest_number.h"

namespace layerwind {

// The plain decimal (sign, digits, at most one point) at the start of `text`, read in one pass
// by an exact quick conversion when it has at most 19 digits: its length, and the value and
// as_shortest that convert_number gives for it as a whole word. A length of 0 when there is
// no such prefix or it needs the general conversion. Readers that split words themselves
// use it to convert while they scan, and convert_number when the prefix is not the word.
struct PlainDecimal {
  std::size_t length = 0;
  double value = 0;
  bool as_shortest = false;
};
inline PlainDecimal read_plain_decimal(std::string_view text);

namespace plain_decimal {

inline constexpr std::size_t kCountedLength = 64;   // as in the number grammar
inline constexpr std::size_t kMostFastDigits = 19;  // any 19 digits fit in 64 bits
inline constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;
inline constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool is_digit_byte(const char* at) { return static_cast<unsigned char>(*at - '0') < 10; }

inline constexpr std::array<std::uint64_t, 9> kWholePowersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The value of the `count` (1 to 8) digits in the lowest bytes of `digits`, one a byte, the
// first in the lowest: moved to the top of the word, they are combined in pairs, fours and
// eights by multiplying (as fast_float does).
inline std::uint32_t value_of_digits(std::uint64_t digits, std::size_t count) {
  std::uint64_t lanes = digits << (8 * (8 - count));  // the digits as the last of eight
  lanes = lanes * 10 + (lanes >> 8);
  lanes = ((lanes & 0x000000FF000000FFu) * (100 + (1000000ull << 32)) +
           ((lanes >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32))) >>
          32;
  return static_cast<std::uint32_t>(lanes);
}

// The run of decimal digits at `at` among eight bytes loaded at once, and its value: each
// byte less '0' is a digit below 10; the first byte that is not shows its top bit after adding
// 118 (borrows and carries run only towards later bytes, past the first non-digit, so it
// comes out right). No branch on any single byte.
inline std::size_t digit_run_of_eight(const char* at, std::uint64_t& value) {
  std::uint64_t bytes;
  std::memcpy(&bytes, at, 8);
  const std::uint64_t digits = bytes - 0x3030303030303030u;
  const std::uint64_t not_digits = ((digits + 0x7676767676767676u) | digits) & 0x8080808080808080u;
  const std::size_t run =
      not_digits == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(not_digits)) / 8;
  if (run == 0) {
    value = 0;
    return 0;
  }
  value = value_of_digits(digits, run);
  return run;
}

// Reads the digits from `at` on into `digits` (which wraps beyond 19 digits; the caller
// refuses those) and moves `at` past them; eight at a time while eight bytes remain.
inline void read_digits(const char*& at, const char* end, std::uint64_t& digits) {
  while (end - at >= 8) {
    std::uint64_t value;
    const std::size_t run = digit_run_of_eight(at, value);
    digits = digits * kWholePowersOfTen[run] + value;
    at += run;
    if (run < 8) return;
  }
  for (; at < end && is_digit_byte(at); ++at) digits = digits * 10 + unsigned(*at - '0');
}

// Whether a plain decimal is the text write_shortest gives for its value. At most 15 digits
// and whole digits: a double keeps any such decimal exactly as typed, so its shortest digits
// are the typed ones, and only the notation and the zeros remain to be checked.
[[gnu::always_inline]] inline bool is_shortest(const char* whole_start, std::size_t whole,
                                               std::size_t decimals, bool point) {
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

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
inline constexpr std::uint64_t kTopBits = 0x8080808080808080u;

// The top bit of each byte of `bytes` that is not `byte`, exactly: no carry crosses a byte.
inline std::uint64_t bytes_other_than(std::uint64_t bytes, unsigned char byte) {
  const std::uint64_t other = bytes ^ (kEveryByte * byte);
  return (((other & ~kTopBits) + ~kTopBits) | other) & kTopBits;
}

// The top bit of each byte of `bytes` that is no decimal digit, exactly.
inline std::uint64_t bytes_not_digits(std::uint64_t bytes) {
  const std::uint64_t low_seven = bytes & ~kTopBits;
  const std::uint64_t above_nine = (low_seven + kEveryByte * (0x80 - '9' - 1)) | bytes;
  const std::uint64_t from_zero = low_seven + kEveryByte * (0x80 - '0');
  return (above_nine | ~from_zero) & kTopBits;
}

// The words most numbers come as, a plain decimal without a sign of at most seven characters
// ("431.42", "0.817", "2753.6"), in one go from the eight bytes at `at`: where the digits and
// the point are and what ends the word, all found at once, then the point taken out of the
// digits and their value made by multiplying. False, for the byte by byte way, when the word
// has a sign, eight characters or more, two points, or no digit.
[[gnu::always_inline]] inline bool read_short_word(const char* at, PlainDecimal& read) {
  std::uint64_t bytes;
  std::memcpy(&bytes, at, 8);
  const std::uint64_t not_points = bytes_other_than(bytes, '.');
  const std::uint64_t ends = bytes_not_digits(bytes) & not_points;
  if (ends == 0) return false;
  const auto length = static_cast<std::size_t>(__builtin_ctzll(ends)) / 8;  // below 8
  const std::uint64_t word = (std::uint64_t{1} << (8 * length)) - 1;
  const std::uint64_t points = ~not_points & kTopBits & word;
  if ((points & (points - 1)) != 0) return false;
  const bool point = points != 0;
  const std::size_t whole = point ? static_cast<std::size_t>(__builtin_ctzll(points)) / 8 : length;
  const std::size_t count = length - (point ? 1 : 0);
  if (count == 0) return false;
  // The digits' values, the point's byte taken out and the digits after it moved down.
  const std::uint64_t values = bytes & word & (kEveryByte * 0x0F);
  const std::uint64_t before_point = (std::uint64_t{1} << (8 * whole)) - 1;  // whole below 8
  const std::uint64_t digits = (values & before_point) | ((values >> 8) & ~before_point);
  const std::size_t decimals = count - whole;
  // Clinger's fast path, as below: seven digits and 10^6 at most are exact doubles.
  read.length = length;
  read.value = static_cast<double>(value_of_digits(digits, count)) / kExactPowersOfTen[decimals];
  read.as_shortest = is_shortest(at, whole, decimals, point);
  return true;
}

}  // namespace plain_decimal

inline PlainDecimal read_plain_decimal(std::string_view text) {
  if (PlainDecimal read; text.size() >= 8 && plain_decimal::read_short_word(text.data(), read)) {
    return read;
  }
  // One pass: at most the counted length and one more character, which refuses the prefix.
  const char* const begin = text.data();
  const char* const end = begin + std::min(text.size(), plain_decimal::kCountedLength + 1);
  const char* at = begin;
  const bool sign = at < end && (*at == '-' || *at == '+');
  const bool negative = sign && *at == '-';
  if (sign) ++at;
  const char* const whole_start = at;
  std::uint64_t digits = 0;  // wraps beyond 19 digits, which are refused below
  plain_decimal::read_digits(at, end, digits);
  const auto whole = static_cast<std::size_t>(at - whole_start);
  const bool point = at < end && *at == '.';
  std::size_t decimals = 0;
  if (point) {
    const char* const fraction = ++at;
    plain_decimal::read_digits(at, end, digits);
    decimals = static_cast<std::size_t>(at - fraction);
  }
  const auto length = static_cast<std::size_t>(at - begin);
  if ((whole == 0 && !point) || length > plain_decimal::kCountedLength ||
      whole + decimals > plain_decimal::kMostFastDigits ||
      digits > plain_decimal::kLargestExactInteger ||
      decimals >= plain_decimal::kExactPowersOfTen.size()) {
    return {};
  }
  // Clinger's fast path: the digits as an integer of at most 2^53 and a power of ten of at
  // most 10^22 are both exact doubles, so their quotient is the decimal's value rounded
  // once, as the general conversion gives it.
  double magnitude = static_cast<double>(digits);
  if (decimals > 0) magnitude /= plain_decimal::kExactPowersOfTen[decimals];
  PlainDecimal read;
  read.length = length;
  read.value = negative && digits != 0 ? -magnitude : magnitude;  // not waiting on the division
  read.as_shortest = !sign && plain_decimal::is_shortest(whole_start, whole, decimals, point);
  return read;
}

}  // namespace layerwind
