// The library pieces of std_compat.h. Digits come from {fmt} (shortest digits by Dragonbox,
// the rest exact) and parsing from fast_float; both are the algorithms the native library
// uses, and a test holds the results to the native library's on a large table of values.
#include "web/std_compat.h"

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

// {fmt} compiled in, without the locale and its facets, which would double the program.
#define FMT_HEADER_ONLY
#define FMT_STATIC_THOUSANDS_SEPARATOR 0
#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string_view>

_LIBCPP_BEGIN_NAMESPACE_STD

namespace {

to_chars_result put(char* first, char* last, string_view text) {
  if (text.size() > static_cast<size_t>(last - first)) return {last, errc::value_too_large};
  return {copy(text.begin(), text.end(), first), errc{}};
}

string_view non_finite_text(double value) {
  if (isnan(value)) return signbit(value) ? "-nan" : "nan";
  return value < 0 ? "-inf" : "inf";
}

// A finite value's shortest digits: value = [-]d.ddd x 10^exponent.
struct ShortestDigits {
  bool negative = false;
  char digits[24] = {};
  int count = 0;
  int exponent = 0;
};

ShortestDigits shortest_digits(double value) {
  ShortestDigits shortest;
  shortest.negative = signbit(value);
  if (value == 0) {
    shortest.digits[0] = '0';
    shortest.count = 1;
    return shortest;
  }
  // Dragonbox: the shortest digits that read back, the nearest of them to the value. The
  // interface is {fmt}'s own, stable within the packaged major version.
  const auto decimal = fmt::detail::dragonbox::to_decimal(value);
  const auto end = to_chars(shortest.digits, shortest.digits + sizeof shortest.digits,
                            decimal.significand)
                       .ptr;
  shortest.count = static_cast<int>(end - shortest.digits);
  shortest.exponent = decimal.exponent + shortest.count - 1;
  return shortest;
}

int decimal_width(int number) { return number >= 100 ? 3 : 2; }  // exponents show two digits at least

int scientific_length(const ShortestDigits& d) {
  return d.negative + d.count + (d.count > 1) + 2 + decimal_width(abs(d.exponent));
}

int fixed_length(const ShortestDigits& d) {
  if (d.exponent >= d.count - 1) return d.negative + d.exponent + 1;  // a whole number
  if (d.exponent >= 0) return d.negative + d.count + 1;
  return d.negative + 1 + 1 + (-d.exponent - 1) + d.count;  // 0.000ddd
}

to_chars_result shortest_scientific(char* first, char* last, const ShortestDigits& d) {
  char text[40];
  char* next = text;
  if (d.negative) *next++ = '-';
  *next++ = d.digits[0];
  if (d.count > 1) {
    *next++ = '.';
    next = copy(d.digits + 1, d.digits + d.count, next);
  }
  *next++ = 'e';
  *next++ = d.exponent < 0 ? '-' : '+';
  const int magnitude = abs(d.exponent);
  if (magnitude < 10) *next++ = '0';
  next = to_chars(next, text + sizeof text, magnitude).ptr;
  return put(first, last, string_view(text, static_cast<size_t>(next - text)));
}

// |value| rounded from its exact binary value, ties to even: `precision` digits after the
// point (fixed) or precision + 1 significant digits (scientific), as whole digits with
// |value| = digits x 10^exponent. {fmt}'s own routine, without its formatting front end.
int rounded_digits(double value, int precision, bool fixed, fmt::memory_buffer& digits) {
  fmt::detail::float_specs specs{};
  specs.format = fixed ? fmt::detail::float_format::fixed : fmt::detail::float_format::exp;
  specs.showpoint = true;  // keeps the trailing zeros
  return fmt::detail::format_float(abs(value), fixed ? precision : precision + 1, specs, digits);
}

to_chars_result scientific_text(char* first, char* last, double value, int precision) {
  fmt::memory_buffer digits;
  const int exponent = rounded_digits(value, precision, false, digits);
  const auto count = static_cast<int>(digits.size());
  fmt::memory_buffer text;
  if (signbit(value)) text.push_back('-');
  text.push_back(digits[0]);
  if (precision > 0) text.push_back('.');
  for (int i = 1; i <= precision; ++i) text.push_back(i < count ? digits[i] : '0');
  const int power = value == 0 ? 0 : exponent + count - 1;
  char tail[8] = {'e', power < 0 ? '-' : '+', '0'};
  const int magnitude = abs(power);
  char* const end = to_chars(tail + (magnitude < 10 ? 3 : 2), tail + sizeof tail, magnitude).ptr;
  text.append(tail, end);
  return put(first, last, string_view(text.data(), text.size()));
}

to_chars_result fixed_text(char* first, char* last, double value, int precision) {
  fmt::memory_buffer digits;
  int exponent = rounded_digits(value, precision, true, digits);
  if (digits.size() == 0) {  // rounds to zero: no digits, and the exponent means nothing
    digits.push_back('0');
    exponent = 0;
  }
  const string_view all(digits.data(), digits.size());
  // |value| = all x 10^exponent: split into the whole part and the decimals.
  const int decimals_held = max(-exponent, 0);
  const int whole_count = static_cast<int>(all.size()) - decimals_held;
  fmt::memory_buffer text;
  if (signbit(value)) text.push_back('-');
  if (whole_count <= 0) {
    text.push_back('0');
  } else {
    text.append(all.substr(0, static_cast<size_t>(whole_count)));
    for (int i = 0; i < exponent; ++i) text.push_back('0');
  }
  if (precision > 0) {
    text.push_back('.');
    for (int i = whole_count; i < 0; ++i) text.push_back('0');
    const string_view decimals = all.substr(static_cast<size_t>(max(whole_count, 0)));
    text.append(decimals);
    for (auto i = static_cast<int>(decimals.size()) + max(-whole_count, 0); i < precision; ++i) {
      text.push_back('0');
    }
  }
  return put(first, last, string_view(text.data(), text.size()));
}

to_chars_result shortest_fixed(char* first, char* last, double value, const ShortestDigits& d) {
  if (d.exponent >= d.count - 1) {
    // A whole number is written with all its digits, as printf's %.0f writes it, not the
    // shortest digits followed by zeros.
    return fixed_text(first, last, value, 0);
  }
  fmt::memory_buffer text;  // up to 327 characters: "0.", 323 zeros and a digit
  if (d.negative) text.push_back('-');
  if (d.exponent >= 0) {
    text.append(d.digits, d.digits + d.exponent + 1);
    text.push_back('.');
    text.append(d.digits + d.exponent + 1, d.digits + d.count);
  } else {
    text.append(string_view("0."));
    for (int i = 1; i < -d.exponent; ++i) text.push_back('0');
    text.append(d.digits, d.digits + d.count);
  }
  return put(first, last, string_view(text.data(), text.size()));
}

[[noreturn]] void unsupported_format() {
  // Only the forms the program uses are provided; any other is a fault of the web build.
  abort();
}

bool has_nonzero_digit(const char* first, const char* last) {
  for (const char* at = first; at != last && *at != 'e' && *at != 'E'; ++at) {
    if (*at >= '1' && *at <= '9') return true;
  }
  return false;
}

// The duplication algorithm of B. C. Carlson, "Computing elliptic integrals by
// duplication", Numer. Math. 33 (1979) 1-16, for R_F(x, y, z) and R_D(x, y, z), with the
// same operations in the same order as the native library so that results agree to the bit.
double carlson_rf(double x, double y, double z) {
  const double tolerance = pow(numeric_limits<double>::epsilon(), 1.0 / 6.0);
  double mu = 0, x_deviation = 0, y_deviation = 0, z_deviation = 0;
  for (int iteration = 0; iteration < 100; ++iteration) {
    mu = (x + y + z) / 3.0;
    x_deviation = 2 - (mu + x) / mu;
    y_deviation = 2 - (mu + y) / mu;
    z_deviation = 2 - (mu + z) / mu;
    const double largest = max(max(abs(x_deviation), abs(y_deviation)), abs(z_deviation));
    if (largest < tolerance) break;
    const double x_root = sqrt(x), y_root = sqrt(y), z_root = sqrt(z);
    const double lambda = x_root * (y_root + z_root) + y_root * z_root;
    x = 0.25 * (x + lambda);
    y = 0.25 * (y + lambda);
    z = 0.25 * (z + lambda);
  }
  const double e2 = x_deviation * y_deviation - z_deviation * z_deviation;
  const double e3 = x_deviation * y_deviation * z_deviation;
  const double series =
      1.0 + (1.0 / 24.0 * e2 - 1.0 / 10.0 - 3.0 / 44.0 * e3) * e2 + 1.0 / 14.0 * e3;
  return series / sqrt(mu);
}

double carlson_rd(double x, double y, double z) {
  const double tolerance = pow(numeric_limits<double>::epsilon() / 8.0, 1.0 / 6.0);
  double mu = 0, x_deviation = 0, y_deviation = 0, z_deviation = 0;
  double sigma = 0, power4 = 1;
  for (int iteration = 0; iteration < 100; ++iteration) {
    mu = (x + y + 3.0 * z) / 5.0;
    x_deviation = (mu - x) / mu;
    y_deviation = (mu - y) / mu;
    z_deviation = (mu - z) / mu;
    const double largest = max(max(abs(x_deviation), abs(y_deviation)), abs(z_deviation));
    if (largest < tolerance) break;
    const double x_root = sqrt(x), y_root = sqrt(y), z_root = sqrt(z);
    const double lambda = x_root * (y_root + z_root) + y_root * z_root;
    sigma += power4 / (z_root * (z + lambda));
    power4 *= 0.25;
    x = 0.25 * (x + lambda);
    y = 0.25 * (y + lambda);
    z = 0.25 * (z + lambda);
  }
  const double c1 = 3.0 / 14.0, c3 = 9.0 / 22.0, c4 = 3.0 / 26.0;
  const double ea = x_deviation * y_deviation;
  const double eb = z_deviation * z_deviation;
  const double ec = ea - eb;
  const double ed = ea - 6.0 * eb;
  const double ef = ed + ec + ec;
  const double s1 = ed * (-c1 + c3 * ed / 3.0 - 3.0 * c4 * z_deviation * ef / 2.0);
  // The native library's fifth-order term, written as it writes it, so that the results
  // agree to the bit.
  const double s2 = z_deviation * (1.0 / 6.0 * ef + z_deviation * (-c3 * ec - z_deviation * c4 - ea));
  return 3.0 * sigma + power4 * (1.0 + s1 + s2) / (mu * sqrt(mu));
}

}  // namespace

to_chars_result to_chars(char* first, char* last, double value) {
  if (!isfinite(value)) return put(first, last, non_finite_text(value));
  const ShortestDigits digits = shortest_digits(value);
  if (fixed_length(digits) <= scientific_length(digits)) {
    return shortest_fixed(first, last, value, digits);
  }
  return shortest_scientific(first, last, digits);
}

to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  if (!isfinite(value)) return put(first, last, non_finite_text(value));
  switch (format) {
    case chars_format::scientific:
      return shortest_scientific(first, last, shortest_digits(value));
    case chars_format::fixed:
      return shortest_fixed(first, last, value, shortest_digits(value));
    default:
      unsupported_format();
  }
}

to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                         int precision) {
  if (!isfinite(value)) return put(first, last, non_finite_text(value));
  if (precision < 0) precision = 6;  // as printf takes a negative precision
  switch (format) {
    case chars_format::scientific:
      return scientific_text(first, last, value, precision);
    case chars_format::fixed:
      return fixed_text(first, last, value, precision);
    default:
      unsupported_format();
  }
}

from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format) {
  fast_float::chars_format accepted = fast_float::chars_format::general;
  switch (format) {
    case chars_format::scientific:
      accepted = fast_float::chars_format::scientific;
      break;
    case chars_format::fixed:
      accepted = fast_float::chars_format::fixed;
      break;
    case chars_format::general:
      break;
    default:
      unsupported_format();
  }
  double parsed = 0;
  const auto result = fast_float::from_chars(first, last, parsed, accepted);
  if (result.ec != errc{}) return {result.ptr, result.ec};
  const char* const digits = first + (*first == '-');
  const bool overflow = isinf(parsed) && *digits != 'i' && *digits != 'I';
  const bool underflow = parsed == 0 && has_nonzero_digit(digits, result.ptr);
  if (overflow || underflow) return {result.ptr, errc::result_out_of_range};
  value = parsed;
  return {result.ptr, errc{}};
}

double comp_ellint_1(double k) {
  if (isnan(k) || abs(k) >= 1) return numeric_limits<double>::quiet_NaN();
  return carlson_rf(0, 1 - k * k, 1);
}

double comp_ellint_2(double k) {
  if (isnan(k)) return numeric_limits<double>::quiet_NaN();
  if (abs(k) == 1) return 1;
  if (abs(k) > 1) throw domain_error("Bad argument in comp_ellint_2.");
  const double kk = k * k;
  return carlson_rf(0, 1 - kk, 1) - kk * carlson_rd(0, 1 - kk, 1) / 3.0;
}

_LIBCPP_END_NAMESPACE_STD

#endif
