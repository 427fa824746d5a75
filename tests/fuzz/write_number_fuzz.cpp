// SPDX-License-Identifier: MIT
// Numeric fields for arbitrary doubles, widths and counts of decimals, checked against a
// formatting of their own: the C library's "%.17e" gives the 18 significant digits (ties to
// even), and the field is then built by plain decimal arithmetic on that text: the digits
// laid out around the point, rounded half up at the last decimal shown by adding one with
// carry. The text written on the console must be the field's text, cell for cell.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "screens/value_fields.h"
#include "text/number_format.h"

namespace {

constexpr int kDigits = 18;

// Adds one to the last digit of a string of decimal digits; a carry out of the first digit
// puts a new "1" in front.
void add_one(std::string& digits) {
  for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
    if (*at != '9') {
      ++*at;
      return;
    }
    *at = '0';
  }
  digits.insert(digits.begin(), '1');
}

std::string expected_text(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 18);
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return decimals == 0 ? "0" : "0." + std::string(decimals, '0');

  char printed[64];
  std::snprintf(printed, sizeof printed, "%.17e", std::fabs(value));
  // "d.ddddddddddddddddde+XX"
  std::string digits = std::string(1, printed[0]) + std::string(printed + 2, kDigits - 1);
  const int exponent = std::atoi(printed + kDigits + 2);
  const std::string sign = value < 0 ? "-" : "";

  if (exponent >= 36) {
    char exponent_digits[8];
    std::snprintf(exponent_digits, sizeof exponent_digits, "%04d", exponent);
    return (value < 0 ? "-" : " ") + digits.substr(0, 1) + "." + digits.substr(1) + "E+" +
           exponent_digits;
  }

  // All digits of the integer part and of the decimals shown, plus the one after them.
  std::string whole;
  std::string fraction;
  if (exponent >= 0) {
    digits.resize(std::max<std::size_t>(digits.size(), exponent + 1), '0');
    whole = digits.substr(0, exponent + 1);
    fraction = digits.substr(exponent + 1);
  } else {
    whole = "0";
    fraction = std::string(-exponent - 1, '0') + digits;
  }
  fraction.resize(std::max<std::size_t>(fraction.size(), decimals + 1), '0');
  const bool round_up = fraction[decimals] >= '5';
  std::string shown = whole + fraction.substr(0, decimals);
  if (round_up) add_one(shown);
  std::string integer = shown.substr(0, shown.size() - decimals);
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  std::string text = sign + integer;
  if (decimals > 0) text += "." + shown.substr(shown.size() - decimals);
  return text;
}

[[noreturn]] void fail(const char* what, double value, int width, int decimals,
                       const std::string& got, const std::string& wanted) {
  std::fprintf(stderr, "%s for %.17g (%a), width %d, decimals %d:\n got  \"%s\"\n want \"%s\"\n",
               what, value, value, width, decimals, got.c_str(), wanted.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double) + 2) return 0;
  double value = 0;
  std::memcpy(&value, data, sizeof value);
  const int width = static_cast<std::int8_t>(data[sizeof value]);
  const int decimals = static_cast<std::int8_t>(data[sizeof value + 1]);

  std::string wanted = expected_text(value, decimals);
  if (static_cast<int>(wanted.size()) < width) wanted.insert(0, width - wanted.size(), ' ');
  const std::string got = layerwind::format_number(value, width, decimals);
  if (got != wanted) fail("wrong field", value, width, decimals, got, wanted);

  // Written from the top-left corner of the whole screen, the field runs on over the rows.
  layerwind::reset_console();
  layerwind::write_number(value, width, decimals);
  std::string written;
  for (int row = 1; row <= layerwind::kScreenRows; ++row) {
    written += layerwind::screen().row_text(row);
  }
  written.resize(std::min(written.size(), got.size()));
  if (written != got) fail("wrong cells written", value, width, decimals, written, got);
  return 0;
}
