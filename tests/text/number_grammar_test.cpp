// SPDX-License-Identifier: MIT
#include "text/number_grammar.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "text/plain_decimal.h"
#include "text/shortest_number.h"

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
    {"12", 12},     {"+12", 12},       {"12.0", 12},   {"1.2e1", 12},
    {"1.2E+1", 12}, {"120e-1", 12},    {"1.2E$1", 12}, {"12.", 12},
    {"0012", 12},   {"1.2e+0001", 12}, {".12e2", 12},  {"0.0000000000000000012e19", 12},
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
    {"9007199254740993", 9007199254740992.0},                         // halfway: rounds to even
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
    "",
    "+",
    "-",
    "e5",
    "E5",
    "1e",
    "1e+",
    "1E$",
    "1E$G",
    "1E+$",
    "1,5",
    "12abc",
    "1.2.3",
    "1e5000",
    "0x12",
    "1e4999",
    "1e-4999",
    "1E$1387",
    "1e1.5",
    "1e+-1",
    "++1",
    "1 ",
    " 1",
    "1e309",
    "-1e309",
    "1e4998",
    "2e308",
    "$5",
    "1.0e$",
    "1d5",
    std::string(63, '1') + "x",
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Words, UnreadableWordTest, ::testing::ValuesIn(kUnreadable));

// Plain decimals go the quick way when they have few enough digits; either way each must
// read as the correctly rounded value, bit for bit as the library reads it.
const std::string kPlainDecimals[] = {
    "0",
    "7",
    "20.5",
    "0.85",
    "355.36",
    "-2.25",
    "0.1",
    "0.3",
    "123456789.123456789",    // 18 digits
    "1234567890.123456789",   // 19 digits: the most the quick way takes
    "12345678901.123456789",  // 20: the general conversion
    "9007199254740992",       // 2^53, the largest digits the quick way takes
    "9007199254740993",       // one more: halfway, rounds to even
    "1.0000000000000000000001",
    "0.0000000000000000000001",   // 22 decimals: the most the quick way takes
    "0.00000000000000000000001",  // 23
    "0.000000000000000000001234567",
    "00000000000000000012.5",
    "4503599627370497.5",  // halfway between two doubles
    "2.2250738585072011",
    "1.7976931348623157",
    std::string(64, '9'),
};

TEST(PlainDecimals, ReadBitForBitAsTheLibraryReadsThem) {
  for (const std::string& word : kPlainDecimals) {
    double value = -1;
    ASSERT_TRUE(convert_number(word, value)) << word;
    double expected = 0;
    std::from_chars(word.data(), word.data() + word.size(), expected);
    if (expected == 0) expected = 0;  // zero without a sign
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
        << word << ": " << value << " where the library reads " << expected;
  }
}

struct PrefixCase {
  std::string text;
  std::size_t length;  // of the plain decimal the quick reader takes, or 0
};

TEST(PlainDecimals, PrefixEndsWhereThePlainDecimalEnds) {
  const PrefixCase cases[] = {
      {"12.5 40", 4},
      {"12.5e3", 4},
      {"1.2.3", 3},
      {"20,40", 2},
      {".", 1},
      {"-.5x", 3},
      {"+", 0},
      {"", 0},
      {"e5", 0},
      {"x12", 0},
      {"1" + std::string(19, '0'), 0},
      {std::string(64, '1'), 0},
      {std::string(65, '0'), 0},
  };
  for (const PrefixCase& c : cases) {
    const PlainDecimal read = read_plain_decimal(c.text);
    EXPECT_EQ(read.length, c.length) << '"' << c.text << '"';
    if (read.length == 0) continue;
    double value = -1;
    ASSERT_TRUE(convert_number(c.text.substr(0, read.length), value));
    EXPECT_EQ(read.value, value) << c.text;
  }
}

struct ShortWordCase {
  std::string word;
  bool in_one_go;  // read from one load of eight bytes
};

// The quick way of words under eight characters against the byte by byte way, followed by
// each kind of byte that may end a word (a NUL, a slash and a colon sit beside the digits).
TEST(PlainDecimals, ShortWordsReadInOneGoAsByteByByte) {
  const ShortWordCase cases[] = {
      {"0", true},
      {"7", true},
      {"20", true},
      {"431.42", true},
      {"0.817", true},
      {"2753.6", true},
      {"1234567", true},
      {"0.00015", true},
      {"0.0001", true},
      {"100000", true},
      {"0.850", true},
      {"00.5", true},
      {"05", true},
      {".5", true},
      {"5.", true},
      {"0.0", true},
      {"9.99999", true},
      {"1.2.3", false},
      {"1..2", false},
      {".", false},
      {"..", false},
      {"+5", false},
      {"-0.5", false},
      {"", false},
      {"e5", false},
      {"1.2/3", true},
      {"1/2", true},
      {"12:3", true},
      {"1\x80", true},
      {"\x80"
       "5",
       false},
  };
  const std::string ends[] = {std::string(1, '\0'), " ", "\t", ",", "#", "e5", "/", ":", "\xff"};
  for (const ShortWordCase& c : cases) {
    for (const std::string& end : ends) {
      const std::string text = c.word + end + "12345678";
      PlainDecimal quick;
      const bool in_one_go = plain_decimal::read_short_word(text.data(), quick);
      EXPECT_EQ(in_one_go, c.in_one_go) << '"' << c.word << '"';
      if (!in_one_go) continue;
      // The prefix that the byte by byte way reads when the view ends with the word.
      const PlainDecimal byte_by_byte = read_plain_decimal(c.word);
      EXPECT_EQ(quick.length, byte_by_byte.length) << '"' << c.word << '"';
      EXPECT_EQ(std::memcmp(&quick.value, &byte_by_byte.value, sizeof quick.value), 0)
          << '"' << c.word << '"';
      EXPECT_EQ(quick.as_shortest, byte_by_byte.as_shortest) << '"' << c.word << '"';
      EXPECT_EQ(read_plain_decimal(text).length, quick.length);
    }
  }
}

struct ShortestCase {
  const char* word;
  bool as_shortest;  // the word is the text write_shortest gives for its value
};

TEST(PlainDecimals, KnowWhenTheWordIsItsOwnShortestText) {
  const ShortestCase cases[] = {
      {"0", true},
      {"20", true},
      {"0.85", true},
      {"1000", true},
      {"10000", true},
      {"120000", true},
      {"1200000", true},
      {"0.001", true},
      {"0.00015", true},
      {"123456789012345", true},
      {"767.311147145438", true},
      {"100000", false},  // to_chars writes 1e+05
      {"0.0001", false},  // 1e-04
      {"0.000012", false},
      {"0.850", false},
      {"00.5", false},
      {"05", false},
      {".5", false},
      {"5.", false},
      {"+5", false},
      {"-5", false},
      {"-0", false},
      {"0.0", false},
      {"1234567890123456", false},
      {"1e5", false},
      {"0.000000000000001", false},
  };
  for (const ShortestCase& c : cases) {
    double value = -1;
    bool as_shortest = !c.as_shortest;
    ASSERT_TRUE(convert_number(c.word, value, as_shortest)) << c.word;
    EXPECT_EQ(as_shortest, c.as_shortest) << c.word;
    if (as_shortest) {
      char text[kLongestShortestNumber];
      EXPECT_EQ(std::string(text, shortest_to_chars(text, value)), c.word);
    }
  }
}

}  // namespace
}  // namespace layerwind
