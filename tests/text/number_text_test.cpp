// SPDX-License-Identifier: MIT
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "text/number_format.h"

namespace layerwind {
namespace {

// Checks three ways of writing a double as text: the shortest that reads back to the same value, a
// report's field of fixed width and decimals, and a number rounded to some significant figures.
// Each has a table of cases with exact texts run through a parameterised test. The first two are
// also tried on many random values with a fixed seed, where reading the text back, or comparing it
// with format_number and shortest_text, takes the place of a written answer.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// The field what also becomes part of the test's name, so it may hold only letters, digits and
// underscores and must differ from the others in its table.
struct TextCase {
  const char* what;
  double value;
  std::string text;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.what; }

// The parameterised tests are registered under Values/ShortestText, so the plain TEST further down
// that shares the name forms a suite of its own and does not use this fixture.
class ShortestText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShortestText, IsTheShortestThatReadsBack) {
  EXPECT_EQ(shortest_text(GetParam().value), GetParam().text);
}

// The sign is kept on zero and infinity but dropped on NaN, where both signs give "nan".
INSTANTIATE_TEST_SUITE_P(
    Values, ShortestText,
    ::testing::Values(TextCase{"plain", 767.311147145438, "767.311147145438"},
                      TextCase{"huge", 1.91629e298, "1.91629e+298"},
                      TextCase{"tiny", 5e-324, "5e-324"}, TextCase{"whole", 1000, "1000"},
                      TextCase{"negative_zero", -0.0, "-0"}, TextCase{"infinity", kInfinity, "inf"},
                      TextCase{"negative_infinity", -kInfinity, "-inf"},
                      TextCase{"nan", kNan, "nan"}, TextCase{"negative_nan", -kNan, "nan"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ShortestText, ReadsBackToTheSameDoubleAcrossEveryMagnitude) {
  std::mt19937_64 random(12);
  // The range goes past the normal doubles at both ends. Near -320 the values are subnormal with
  // few bits left, and at 308 a mantissa above about 1.8 overflows to infinity, which is written
  // "inf" and reads back equal.
  std::uniform_int_distribution<int> exponent(-320, 308);
  std::uniform_real_distribution<double> mantissa(1, 10);
  for (int i = 0; i < 100000; ++i) {
    // The order in which the two operands draw from the generator is not fixed by the language, so
    // another compiler may try other values from the same seed.
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const std::string text = shortest_text(value);
    ASSERT_LT(text.size(), kShortestTextRoom);
    double back = 0;
    // The result code need not be checked: a failed read leaves back at 0, and no value here is
    // zero, so the comparison below would fail.
    std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(back, value) << text;
  }
}

struct ReportCase {
  const char* what;
  double value;
  int width, decimals;
  std::string text;
};

std::ostream& operator<<(std::ostream& out, const ReportCase& c) { return out << c.what; }

class ReportField : public ::testing::TestWithParam<ReportCase> {};

// The width still holds where the exponent form is replaced: "-2.5e+40" has eight characters and
// gets four blanks in front in a field of twelve.
TEST_P(ReportField, IsTheScreensFieldBelowTheExponentForm) {
  const ReportCase& c = GetParam();
  EXPECT_EQ(report_field(c.value, c.width, c.decimals), c.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, ReportField,
    ::testing::Values(
        ReportCase{"as_the_panel", 767.311147145438, 10, 1, "     767.3"},
        // Below 1E+36 the panel's own 18 digits stand.
        ReportCase{"just_below_the_exponent_form", 9.99e35, 0, 0,
                   "998999999999999954000000000000000000"},
        // Rounded to 18 digits it reaches 1E+36, where the panel turns to its exponent form.
        ReportCase{"rounds_into_the_exponent_form", 999999999999999999.7e18, 0, 1, "1e+36"},
        ReportCase{"huge", 1.91629e298, 10, 1, "1.91629e+298"},
        ReportCase{"huge_negative", -2.5e40, 12, 2, "    -2.5e+40"},
        ReportCase{"infinite_as_the_panel", kInfinity, 10, 1, "       INF"},
        ReportCase{"nan_as_the_panel", kNan, 6, 0, "   NAN"}),
    [](const auto& info) { return std::string(info.param.what); });
// clang-format on

TEST(ReportField, DiffersFromTheScreensFieldOnlyInTheExponentForm) {
  std::mt19937_64 random(3);
  // Exponents on both sides of 36 make sure that both branches below are taken.
  std::uniform_int_distribution<int> exponent(-10, 60);
  std::uniform_real_distribution<double> mantissa(1, 10);
  for (int i = 0; i < 20000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const std::string screen = format_number(value, 10, 2);
    // The screen's own text decides which form is expected, so the limit of 1E+36 and its rounding
    // are not worked out again here. Neither fixed digits nor INF contain "E+".
    if (screen.find("E+") == std::string::npos) {
      ASSERT_EQ(report_field(value, 10, 2), screen);
    } else {
      // No padding is expected, because a random mantissa nearly always needs far more than the
      // ten characters of the field.
      ASSERT_EQ(report_field(value, 10, 2), shortest_text(value));
    }
  }
}

// Here figures counts digits from the first that is not zero, unlike the decimals of ReportCase,
// and a width of 0 adds no blanks.
struct FiguresCase {
  const char* what;
  double value;
  int figures, width;
  std::string text;
};

std::ostream& operator<<(std::ostream& out, const FiguresCase& c) { return out << c.what; }

class SignificantFigures : public ::testing::TestWithParam<FiguresCase> {};

// The number of decimals follows from the size of the value: four figures of 0.066085 need five
// decimals and give 0.06609, while 123456.7 has more whole digits than figures and is rounded to
// 123500. Zero has no leading digit to count from, and its own 0 counts as the first figure,
// giving 0.000.
TEST_P(SignificantFigures, RoundsToTheFiguresAskedFor) {
  const FiguresCase& c = GetParam();
  EXPECT_EQ(significant_figures(c.value, c.figures, c.width), c.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, SignificantFigures,
    ::testing::Values(
        FiguresCase{"fraction", 0.5727240186135305, 4, 10, "    0.5727"},
        FiguresCase{"small", 0.06608549310080562, 4, 0, "0.06609"},
        FiguresCase{"whole_digits_beyond_the_figures", 123456.7, 4, 0, "123500"},
        FiguresCase{"exact", 766.5142148326256, 6, 10, "   766.514"},
        FiguresCase{"huge", 1.9162899999999999e298, 6, 0, "1.91629e+298"},
        FiguresCase{"zero", 0, 4, 0, "0.000"},
        FiguresCase{"not_a_number", kNan, 4, 5, "  NAN"}),
    [](const auto& info) { return std::string(info.param.what); });
// clang-format on

}  // namespace
}  // namespace layerwind
