#include "text/number_grammar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace layerwind {
namespace {

struct WordCase {
  std::string word;
  double value;
};

std::ostream& operator<<(std::ostream& out, const WordCase& c) {
  return out << '"' << c.word << '"';
}

class ReadableWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(ReadableWordTest, ReadsItsValue) {
  double value = -1;
  ASSERT_TRUE(convert_number(GetParam().word, value));
  EXPECT_EQ(value, GetParam().value);
  EXPECT_FALSE(std::signbit(value) && value == 0) << "zero must be stored without a sign";
}

// clang-format off
const WordCase kTwelves[] = {
    {"12", 12}, {"+12", 12}, {"12.0", 12}, {"1.2e1", 12}, {"1.2E+1", 12},
    {"120e-1", 12}, {"1.2E$1", 12}, {"12.", 12}, {"0012", 12}, {"1.2e+0001", 12},
    {".12e2", 12}, {"0.0000000000000000012e19", 12},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Twelve, ReadableWordTest, ::testing::ValuesIn(kTwelves));

const std::string kSixtyFourOnes(64, '1');
constexpr double kSixtyFourOnesValue =
    1111111111111111111111111111111111111111111111111111111111111111.0;

// clang-format off
const WordCase kOtherNumbers[] = {
    {".", 0},
    {"-0", 0},
    {"-.", 0},
    {"+0.000", 0},
    {"-0e10", 0},
    {".5", 0.5},
    {"-2.25", -2.25},
    {"0.1", 0.1},
    {"1e-1", 0.1},
    {"1E$A", 1e10},
    {"1e$a", 1e10},
    {"1E-$A", 1e-10},
    {"2e$0000F", 2e15},
    {"1e-4998", 0},
    {"1E-$1386", 0},
    {"1e-400", 0},
    {"-1e-400", 0},
    {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
    {"1e-320", 1e-320},
    {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    {"9007199254740993", 9007199254740992.0},  // halfway: rounds to even
    {"9007199254740993.0000000000000000000001", 9007199254740994.0},  // just above halfway
    {"1" + std::string(63, '0'), 1e63},
    {kSixtyFourOnes + "e5", kSixtyFourOnesValue},
    {kSixtyFourOnes + "garbage after the 64th", kSixtyFourOnesValue},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Others, ReadableWordTest, ::testing::ValuesIn(kOtherNumbers));

class UnreadableWordTest : public ::testing::TestWithParam<std::string> {};

TEST_P(UnreadableWordTest, IsRefusedWithValueZero) {
  double value = -1;
  EXPECT_FALSE(convert_number(GetParam(), value));
  EXPECT_EQ(value, 0);
}

// clang-format off
const std::string kUnreadable[] = {
    "",        "+",       "-",        "e5",       "E5",     "1e",       "1e+",
    "1E$",     "1E$G",    "1E+$",     "1,5",      "12abc",  "1.2.3",    "1e5000",
    "0x12",    "1e4999",  "1e-4999",  "1E$1387",  "1e1.5",  "1e+-1",    "++1",
    "1 ",      " 1",      "1e309",    "-1e309",   "1e4998", "2e308",    "$5",
    "1.0e$",   "1d5",     std::string(63, '1') + "x",
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Words, UnreadableWordTest, ::testing::ValuesIn(kUnreadable));

}  // namespace
}  // namespace layerwind
