// SPDX-License-Identifier: MIT
#include "text/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

namespace layerwind {
namespace {

constexpr int kMostDecimals = 18;
constexpr int kFirstExponentForm = 36;

// |x| as g1.g2...g18 x 10^exponent; `kept` digits remain after rounding, the rest are 0.
struct RoundedDigits {
  std::array<char, kSignificantDigits> digit{};
  int exponent = 0;
  int kept = kSignificantDigits;

  // The digit at position p (1 is the leading one), '0' outside the kept ones.
  char at(int position) const {
    if (position < 1 || position > kept) return '0';
    return digit[static_cast<std::size_t>(position - 1)];
  }
};

RoundedDigits eighteen_digits(double magnitude) {
  const SignificantDigits significant = significant_digits(magnitude);
  RoundedDigits digits;
  digits.digit = significant.digits;
  digits.exponent = significant.exponent;
  return digits;
}

// Keeps positions 1 to `last`, adding one at `last` when the next digit is 5 or more.
void round_at(RoundedDigits& digits, int last) {
  if (last >= kSignificantDigits) return;
  const bool up = last >= 0 && digits.at(last + 1) >= '5';
  digits.kept = std::max(last, 0);
  if (!up) return;
  int position = last;
  while (position >= 1 && digits.digit[static_cast<std::size_t>(position - 1)] == '9') {
    digits.digit[static_cast<std::size_t>(position - 1)] = '0';
    --position;
  }
  if (position >= 1) {
    ++digits.digit[static_cast<std::size_t>(position - 1)];
    return;
  }
  digits.digit[0] = '1';  // carried out of the leading digit
  digits.kept = 1;
  ++digits.exponent;
}

std::string fixed_text(bool negative, RoundedDigits digits, int decimals) {
  round_at(digits, digits.exponent + 1 + decimals);
  const int whole_digits = std::max(digits.exponent + 1, 1);  // "0" below one
  const int length = (negative ? 1 : 0) + whole_digits + (decimals > 0 ? decimals + 1 : 0);
  std::string text(static_cast<std::size_t>(length), '0');
  auto next = text.begin();
  if (negative) *next++ = '-';
  for (int position = 1; position <= whole_digits; ++position) {
    *next++ = digits.exponent < 0 ? '0' : digits.at(position);
  }
  if (decimals > 0) *next++ = '.';
  for (int j = 1; j <= decimals; ++j) *next++ = digits.at(digits.exponent + 1 + j);
  return text;
}

// " 1.32922799578491587E+0036": sign or blank, 18 digits, four-digit exponent.
std::string exponent_text(bool negative, const RoundedDigits& digits) {
  std::string text = negative ? "-" : " ";
  text += digits.at(1);
  text += '.';
  for (int position = 2; position <= kSignificantDigits; ++position) text += digits.at(position);
  const std::string exponent = std::to_string(digits.exponent);  // 36 to 308
  text += "E+";
  text += std::string(4 - std::min<std::size_t>(exponent.size(), 4), '0');
  text += exponent;
  return text;
}

std::string zero_text(int decimals) {
  if (decimals == 0) return "0";
  return "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

std::string non_finite_text(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

std::string unaligned_text(double value, int decimals) {
  if (!std::isfinite(value)) return non_finite_text(value);
  if (value == 0) return zero_text(decimals);
  const RoundedDigits digits = eighteen_digits(std::fabs(value));
  const bool negative = value < 0;
  if (digits.exponent >= kFirstExponentForm) return exponent_text(negative, digits);
  return fixed_text(negative, digits, decimals);
}

}  // namespace

// to_chars rounds the exact binary value to the digits asked for, ties to even.
SignificantDigits significant_digits(double magnitude) {
  std::array<char, 40> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                 std::chars_format::scientific, kSignificantDigits - 1)
                       .ptr;
  // text: "d.ddddddddddddddddde+XX"
  SignificantDigits digits;
  digits.digits[0] = text[0];
  std::copy(text.data() + 2, text.data() + 1 + kSignificantDigits, digits.digits.begin() + 1);
  const char* after_e = text.data() + 2 + kSignificantDigits;
  if (*after_e == '+') ++after_e;  // from_chars takes a minus sign but no plus
  std::from_chars(after_e, end, digits.exponent);
  return digits;
}

std::string format_number(double value, int width, int decimals) {
  std::string text = unaligned_text(value, std::clamp(decimals, 0, kMostDecimals));
  const auto size = static_cast<int>(text.size());
  if (size < width) text.insert(0, static_cast<std::size_t>(width - size), ' ');
  return text;
}

}  // namespace layerwind
