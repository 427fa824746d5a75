#include "text/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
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

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kLeastEighteenDigits = 100000000000000000;  // 10^17
constexpr std::uint64_t kMostEighteenDigits = 999999999999999999;

// 10^0 to 10^22: a 53-bit mantissa times any of them fits in 128 bits.
constexpr std::array<Wide, 23> kPowersOfTen = [] {
  std::array<Wide, 23> powers{};
  Wide power = 1;
  for (Wide& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// "00" to "99".
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes `value`, below 10^9, as nine decimal digits ending just before `end`.
void put_nine_digits(std::uint32_t value, char* end) {
  for (int pair = 0; pair < 4; ++pair) {
    end -= 2;
    std::copy_n(&kDigitPairs[2 * (value % 100)], 2, end);
    value /= 100;
  }
  *--end = static_cast<char>('0' + value);
}

// The digits by integer arithmetic, exact for the magnitudes the fields mostly show (from
// about 1E-5 to 2^52): magnitude = mantissa / 2^shift, so magnitude x 10^scale is the
// integer part of mantissa x 10^scale / 2^shift, and the bits shifted out decide the
// rounding. Nothing for other magnitudes.
std::optional<SignificantDigits> significant_digits_exactly(double magnitude) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased_exponent = static_cast<int>(bits >> 52) & 0x7ff;
  if (biased_exponent == 0 || biased_exponent == 0x7ff) return std::nullopt;  // subnormal
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const int shift = 1075 - biased_exponent;  // magnitude = mantissa / 2^shift
  if (shift < 1) return std::nullopt;
  // log10(2) is 78913 / 2^18 closely enough: the first guess is right or one too low.
  int exponent = ((52 - shift) * 78913) >> 18;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int scale = kSignificantDigits - 1 - exponent;
    if (scale < 0 || scale >= static_cast<int>(kPowersOfTen.size())) return std::nullopt;
    const Wide product = mantissa * kPowersOfTen[static_cast<std::size_t>(scale)];
    const Wide whole = product >> shift;
    if (whole < kLeastEighteenDigits) {
      --exponent;
      continue;
    }
    if (whole > kMostEighteenDigits) {
      ++exponent;
      continue;
    }
    const Wide rest = product - (whole << shift);
    const Wide half = Wide{1} << (shift - 1);
    auto digits = static_cast<std::uint64_t>(whole);
    if (rest > half || (rest == half && digits % 2 == 1)) ++digits;
    if (digits > kMostEighteenDigits) {  // 999...9 rounded up
      digits = kLeastEighteenDigits;
      ++exponent;
    }
    SignificantDigits result;
    result.exponent = exponent;
    constexpr std::uint64_t kBillion = 1000000000;
    char* const end = result.digits.data() + kSignificantDigits;
    put_nine_digits(static_cast<std::uint32_t>(digits % kBillion), end);
    put_nine_digits(static_cast<std::uint32_t>(digits / kBillion), end - 9);
    return result;
  }
  return std::nullopt;
}

// The digits as to_chars gives them: it rounds the exact binary value, ties to even.
SignificantDigits significant_digits_by_library(double magnitude) {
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

SignificantDigits significant_digits(double magnitude) {
  if (auto digits = significant_digits_exactly(magnitude)) return *digits;
  return significant_digits_by_library(magnitude);
}

std::string format_number(double value, int width, int decimals) {
  std::string text = unaligned_text(value, std::clamp(decimals, 0, kMostDecimals));
  const auto size = static_cast<int>(text.size());
  if (size < width) text.insert(0, static_cast<std::size_t>(width - size), ' ');
  return text;
}

}  // namespace layerwind
