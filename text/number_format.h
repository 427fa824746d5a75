// SPDX-License-Identifier: MIT
// Numeric fields: a number right-aligned in a fixed width with a fixed count of decimals.
//
// The value is first taken to 18 significant digits (ties to even), then rounded half away
// from zero at the last decimal shown. From 1E+36 up the exponent form is used. A text
// wider than its field is written whole, running on to the right. A non-finite value shows
// as INF, -INF or NAN, right-aligned the same way.
#pragma once

#include <array>
#include <string>

namespace layerwind {

inline constexpr int kSignificantDigits = 18;

// A finite, positive magnitude to 18 significant digits, rounded half to even from its
// exact binary value: the digits, and the power of ten of the first ("123456789000000000"
// and 2 for 123.456789).
struct SignificantDigits {
  std::array<char, kSignificantDigits> digits{};
  int exponent = 0;
  bool operator==(const SignificantDigits&) const = default;
};

SignificantDigits significant_digits(double magnitude);

// The field's text: blanks in front up to `width`, nothing cut off. Decimals above 18
// count as 18, below 0 as none.
std::string format_number(double value, int width, int decimals);

}  // namespace layerwind
