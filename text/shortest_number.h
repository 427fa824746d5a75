// SPDX-License-Identifier: MIT
// The shortest decimal text that reads back as the same double, character for character as
// std::to_chars(first, last, value) writes it, only faster: the digits come from fmt's
// Dragonbox and the layout around them is done here.
#pragma once

#include <cstddef>

namespace layerwind {

// Room that any double's text fits in, sign included ("-2.2250738585072014e-308" is 24).
inline constexpr std::size_t kLongestShortestNumber = 32;

// Writes `value` at `out` and returns the end. `out` needs kLongestShortestNumber bytes of
// room. Infinities come out as "inf" and "-inf", NaN as "nan" or "-nan", as std::to_chars has
// them.
char* shortest_to_chars(char* out, double value);

// Whether std::to_chars writes a value whose shortest digits are `digits` significant digits
// times 10^exponent in fixed notation: when that is no longer than the scientific form
// ("0.001" beside "1e-03", "10000" beside "1e+04", but "1e+05").
inline bool fixed_notation_is_shorter(int digits, int exponent) {
  if (digits == 1) return exponent >= -3 && exponent <= 4;
  return exponent >= -(digits + 3) && exponent <= 5;
}

// The decimal digits of a non-negative whole number below 10^20 written at `out`, no sign,
// no leading zeros ("0" for zero); returns the end.
char* write_whole_number(char* out, unsigned long long value);

}  // namespace layerwind
