// SPDX-License-Identifier: MIT
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace layerwind {
namespace {

// Checks how a double is set in a field of a given width and number of decimals, and the
// significant digits that such a field is built from. Tables of FieldCase all run through one
// parameterised test, which compares the whole field with its leading blanks. The digits are
// checked apart from the fields: the code's own result and the standard library's are brought into
// the same SignificantDigits form, turned into strings and compared. Exact ties are tried by hand,
// and ordinary values over fixed decades, random bit patterns and edges such as powers of ten.
struct FieldCase {
  const char* what;
  double value;
  int width;
  int decimals;
  std::string text;  // the whole field, blanks in front included
};

// GoogleTest prints a failing parameter through this operator. It finds it by the argument's type,
// so the operator must stay in the same namespace as FieldCase.
std::ostream& operator<<(std::ostream& out, const FieldCase& c) { return out << c.what; }

// The count must not be negative: the cast would turn it into a huge size and the string
// constructor would throw.
std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

class FieldTest : public ::testing::TestWithParam<FieldCase> {};

// The width is a minimum and never cuts: 1234567 with one decimal needs nine characters and gets
// them in a field of eight.
TEST_P(FieldTest, FormatsTheField) {
  const FieldCase& c = GetParam();
  // Width and decimals are both int, so the compiler would not notice them swapped.
  EXPECT_EQ(format_number(c.value, c.width, c.decimals), c.text);
}

// The worked examples: blanks before the text as they stand.
const FieldCase kExamples[] = {
    {"12", 12, 8, 1, blanks(4) + "12.0"},
    {"2.25 rounds away from zero", 2.25, 8, 1, blanks(5) + "2.3"},
    {"-2.25 rounds away from zero", -2.25, 8, 1, blanks(4) + "-2.3"},
    {"0.125", 0.125, 8, 2, blanks(4) + "0.13"},
    {"0.0625", 0.0625, 8, 3, blanks(3) + "0.063"},
    {"0.05", 0.05, 8, 1, blanks(5) + "0.1"},
    {"0.5 without decimals", 0.5, 10, 0, blanks(9) + "1"},
    {"2.5 without decimals", 2.5, 10, 0, blanks(9) + "3"},
    {"123.456", 123.456, 10, 0, blanks(7) + "123"},
    {"zero with decimals", 0, 8, 3, blanks(3) + "0.000"},
    {"zero without decimals", 0, 10, 0, blanks(9) + "0"},
    {"0.0004 shows zero", 0.0004, 8, 3, blanks(3) + "0.000"},
    {"-0.04 keeps its sign", -0.04, 8, 1, blanks(4) + "-0.0"},
    {"9.96 carries", 9.96, 8, 1, blanks(4) + "10.0"},
    {"0.999 carries", 0.999, 8, 1, blanks(5) + "1.0"},
    {"25 mm in inches", 25 / 25.4, 8, 3, blanks(3) + "0.984"},
    {"0.5 mm in inches", 0.5 / 25.4, 6, 3, blanks(1) + "0.020"},
    {"3000", 3000, 8, 2, blanks(1) + "3000.00"},
    {"1234567 grows the field", 1234567, 8, 1, "1234567.0"},
    {"2^70 shows 18 digits then zeros", std::ldexp(1, 70), 10, 1, "1180591620717411300000.0"},
    {"2^120 takes the exponent form", std::ldexp(1, 120), 10, 1, " 1.32922799578491587E+0036"},
};
// For 2^70, which is 1180591620717411303424, the first 18 digits are kept and the last four places
// filled with zeros, giving 1180591620717411300000.
INSTANTIATE_TEST_SUITE_P(Examples, FieldTest, ::testing::ValuesIn(kExamples));

const FieldCase kRounding[] = {
    {"1.5 rounds up", 1.5, 0, 0, "2"},
    {"3.5 rounds up, not to even", 3.5, 0, 0, "4"},
    {"-2.5 rounds away from zero", -2.5, 0, 0, "-3"},
    {"0.4 rounds down to zero", 0.4, 0, 0, "0"},
    {"-0.4 rounds to a signed zero", -0.4, 0, 0, "-0"},
    {"0.145 is held below the half", 0.145, 0, 2, "0.14"},
    {"0.14499999999999999 is the same value", 0.14499999999999999, 0, 2, "0.14"},
    {"99.95 carries into a new digit", 99.95, 8, 1, blanks(3) + "100.0"},
    {"999.9999 carries through every digit", 999.9999, 0, 0, "1000"},
    {"0.0005 rounds up from below the shown digits", 0.0005, 0, 3, "0.001"},
    {"0.00009 has no digit left to round", 0.00009, 0, 3, "0.000"},
    {"-0.00009 keeps its sign", -0.00009, 0, 3, "-0.000"},
    {"the smallest double", std::numeric_limits<double>::denorm_min(), 0, 3, "0.000"},
    {"0.96 without decimals", 0.96, 0, 0, "1"},
    {"a 19th digit tie goes to the even 18th (down)", 52429.0 / (1 << 19), 0, 18,
     "0.100000381469726562"},
    {"a 19th digit tie goes to the even 18th (up)", 52431.0 / (1 << 19), 0, 18,
     "0.100004196166992188"},
    {"decimals beyond 18 count as 18", 1.5, 0, 25, "1.500000000000000000"},
    {"zero with decimals beyond 18", 0, 0, 40, "0." + std::string(18, '0')},
    {"negative decimals count as none", 2.5, 0, -3, "3"},
    {"negative zero has no sign", -0.0, 6, 1, blanks(3) + "0.0"},
};
// Two roundings meet in these cases. The value is first taken to 18 significant digits, ties to
// even, and those digits are then rounded to the decimals shown, halves away from zero. The double
// nearest 0.145 lies just below it and its 18 digits still begin 0.14499, so two decimals give
// 0.14, while 2.5 is held exactly and -2.5 gives -3.
INSTANTIATE_TEST_SUITE_P(Rounding, FieldTest, ::testing::ValuesIn(kRounding));

// clang-format off
const FieldCase kLargeAndOdd[] = {
    {"2^119 is the last fixed form", std::ldexp(1, 119), 0, 1,
     "664613997892457936000000000000000000.0"},
    {"just below 1e36 stays fixed", std::nextafter(1e36, 0.0), 0, 0,
     "999999999999999895000000000000000000"},
    {"1e36 takes the exponent form", 1e36, 0, 3, " 1.00000000000000004E+0036"},
    {"negative exponent form", -std::ldexp(1, 120), 30, 1,
     blanks(4) + "-1.32922799578491587E+0036"},
    {"the largest double", std::numeric_limits<double>::max(), 10, 0,
     " 1.79769313486231571E+0308"},
    {"infinity", kInfinity, 8, 1, blanks(5) + "INF"},
    {"minus infinity", -kInfinity, 8, 1, blanks(4) + "-INF"},
    {"not a number", kNan, 8, 3, blanks(5) + "NAN"},
    {"not a number with its sign bit", -kNan, 6, 3, blanks(3) + "NAN"},
    {"infinity grows a narrow field", -kInfinity, 2, 0, "-INF"},
    {"width zero", 12.5, 0, 1, "12.5"},
    {"the widest field", 1, 255, 0, blanks(254) + "1"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(LargeAndOdd, FieldTest, ::testing::ValuesIn(kLargeAndOdd));

// The standard library's correctly rounded digits, against which the field's own digits are
// checked.
SignificantDigits library_digits(double magnitude) {
  // Ample room: 18 digits, a point, the e, the exponent's sign and at most three exponent digits
  // make 24 characters.
  char text[40];
  // The precision counts the digits after the point, and one stands before it, hence the minus
  // one. The magnitude must be positive and finite, since a minus sign or "inf" would upset the
  // fixed offsets below.
  const auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                                 kSignificantDigits - 1)
                       .ptr;
  SignificantDigits digits;
  digits.digits[0] = text[0];
  // The text reads d.ddd...e+XX, so the digits after the point start at index 2 and, with 18 in
  // all, end before index 19, where the e stands. The exponent therefore starts at index 20.
  std::copy(text + 2, text + 1 + kSignificantDigits, digits.digits.begin() + 1);
  const char* exponent = text + 2 + kSignificantDigits;
  // from_chars accepts a leading minus but not a plus, so a plus has to be stepped over.
  if (*exponent == '+') ++exponent;
  std::from_chars(exponent, end, digits.exponent);
  return digits;
}

// The exponent belongs to the first digit, as in scientific notation: 1000000000000000 ends in
// "e15". A single string lets one comparison cover both parts and shows both when it fails.
std::string shown(const SignificantDigits& digits) {
  return std::string(digits.digits.begin(), digits.digits.end()) + "e" +
         std::to_string(digits.exponent);
}

TEST(SignificantDigitsTest, TiesGoToTheEvenDigit) {
  // Exactly 19 digits, the last a 5: 1000000000000000.125 and .375.
  EXPECT_EQ(shown(significant_digits(1000000000000000.125)), "100000000000000012e15");
  // Doubles of this size are an eighth apart, so both values are held exactly and are true ties:
  // .125 drops its 5 and keeps the even 2, while .375 goes up from 7 to 8.
  EXPECT_EQ(shown(significant_digits(1000000000000000.375)), "100000000000000038e15");
}

// The library's digits are correctly rounded, so the two must agree in every digit and not merely
// closely.
TEST(SignificantDigitsTest, AgreeWithTheLibraryOverEveryMagnitude) {
  // The fixed seed makes a failure repeatable. Both random loops draw from this one generator, so
  // changing the count in the first also changes the values in the second.
  std::mt19937_64 random(20240611);
  const auto check = [](double magnitude) {
    // ASSERT_EQ returns from the lambda only, so the loops go on to the next value after a
    // failure. It also requires the lambda to return void.
    ASSERT_EQ(shown(significant_digits(magnitude)), shown(library_digits(magnitude)))
        << std::hexfloat << magnitude;
  };
  // Each decade the fields show, and the decades on either side where the integer
  // arithmetic gives way to the library.
  for (int decade = -8; decade <= 18; ++decade) {
    std::uniform_real_distribution<double> within(std::pow(10.0, decade),
                                                  std::pow(10.0, decade + 1));
    for (int i = 0; i < 5000; ++i) check(within(random));
    // The exponent steps at a power of ten, so the power and the double just below it are both
    // tried: 1000 has exponent 3, and its lower neighbour, 999.999999999999886, has exponent 2.
    check(std::pow(10.0, decade));
    check(std::nextafter(std::pow(10.0, decade), 0.0));
  }
  // Any bit pattern of a positive finite double.
  for (int i = 0; i < 20000; ++i) {
    // The shift clears the top bit, which is the sign. Zero, infinity and NaN can still come up
    // and are left out by the next line.
    const double magnitude = std::bit_cast<double>(random() >> 1);
    if (std::isfinite(magnitude) && magnitude > 0) check(magnitude);
  }
  // Powers of two, whose expansions end exactly, and integers near 2^53.
  for (int power = -30; power <= 60; ++power) check(std::ldexp(1.0, power));
  // Below 2^53 every integer is a double of its own. Above it only the even ones are, so the cast
  // takes 2^53 + 1 back to 2^53 and some values are checked twice.
  for (std::uint64_t n = (1ULL << 53) - 50; n < (1ULL << 53) + 50; ++n) {
    check(static_cast<double>(n));
  }
}

}  // namespace
}  // namespace layerwind
