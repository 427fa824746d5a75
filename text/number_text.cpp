// SPDX-License-Identifier: MIT
#include "text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "text/number_format.h"
#include "text/shortest_number.h"

namespace layerwind {
namespace {

// Gives doubles two kinds of text: the shortest digits that read back exactly, and right-aligned
// fields for reports. Both field writers test in_exponent_form first and handle finite magnitudes
// from 1e36 up themselves, leaving the rest to format_number.
constexpr int kFirstExponentForm = 36;  // where format_number turns to "d.ddd...E+00dd"

// Judged after rounding to 18 digits, as format_number does, so both switch at the same value.
bool in_exponent_form(double value) {
  return std::isfinite(value) && value != 0 &&
         significant_digits(std::fabs(value)).exponent >= kFirstExponentForm;
}

std::string aligned(std::string text, int width) {
  const auto size = static_cast<int>(text.size());
  if (size < width) text.insert(0, static_cast<std::size_t>(width - size), ' ');
  return text;
}

char* copy_text(char* out, const char* text) {
  const std::size_t size = std::strlen(text);
  std::memcpy(out, text, size);
  return out + size;
}

}  // namespace

char* write_shortest(char* out, double value) {
  if (std::isnan(value)) return copy_text(out, "nan");  // to_chars would keep a sign
  return shortest_to_chars(out, value);
}

std::string shortest_text(double value) {
  // Nothing terminates the text; the returned end gives its length.
  char text[kShortestTextRoom];
  return std::string(text, write_shortest(text, value));
}

std::string report_field(double value, int width, int decimals) {
  if (in_exponent_form(value)) return aligned(shortest_text(value), width);
  return format_number(value, width, decimals);
}

std::string significant_figures(double value, int figures, int width) {
  // Zero has no logarithm to place its first digit; three figures give "0.00".
  if (value == 0 || !std::isfinite(value)) return format_number(value, width, figures - 1);
  if (in_exponent_form(value)) {
    char text[kShortestTextRoom + 16];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                              std::max(figures - 1, 0))
                    .ptr;
    return aligned(std::string(text, static_cast<std::size_t>(end - text)), width);
  }
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  if (exponent >= figures) {
    // Round away the digits left of the point that are beyond the figures asked for.
    const double unit = std::pow(10.0, exponent + 1 - figures);
    // For 123456 to three figures, unit is 1000 and 123.456 rounds to 123, giving 123000.
    value = std::round(value / unit) * unit;
  }
  // 0.05 has exponent -2, so three figures need four decimals: "0.0500".
  return format_number(value, width, std::clamp(figures - 1 - exponent, 0, 18));
}

}  // namespace layerwind
