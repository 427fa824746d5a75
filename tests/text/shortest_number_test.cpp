// SPDX-License-Identifier: MIT
#include "text/shortest_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace layerwind {
namespace {

std::string by_library(double value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string by_writer(double value) {
  char text[kLongestShortestNumber];
  return std::string(text, shortest_to_chars(text, value));
}

// Values where the layout changes: the edges of fixed notation, whole numbers from 2^53 on
// whose shortest digits followed by zeros are not the value, the extremes, and no numbers.
const double kEdges[] = {
    0.0,
    -0.0,
    1,
    -1,
    0.1,
    0.001,
    0.0001,
    1e-5,
    0.00015,
    1.5e-7,
    1.2345e-7,
    0.000012345,
    10000,
    100000,
    1e15,
    1e16,
    123456,
    1234567e5,
    12345600000,
    123456789012345678.0,
    9007199254740992.0,  // 2^53
    9007199254740994.0,
    1152921504606846976.0,  // 2^60: written as the value's own digits
    12345678901234567e3,
    1e21,
    1e22,
    1e23,
    767.311147145438,
    999999999,
    std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::min(),
    std::numeric_limits<double>::max(),
    std::numeric_limits<double>::lowest(),
    std::numeric_limits<double>::epsilon(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(),
};

TEST(ShortestNumber, WritesTheEdgesOfEachLayoutAsToChars) {
  for (const double value : kEdges) EXPECT_EQ(by_writer(value), by_library(value)) << value;
}

// Every power of two and of ten with its neighbours, and a spread of random bit patterns,
// whole numbers and short decimals: each layout and each digit count many times over.
std::vector<double> sweep() {
  std::vector<double> values;
  const auto with_neighbours = [&](double value) {
    values.push_back(value);
    values.push_back(std::nextafter(value, 0.0));
    values.push_back(std::nextafter(value, INFINITY));
  };
  for (int exponent = -1074; exponent <= 1023; ++exponent) with_neighbours(std::ldexp(1, exponent));
  for (int exponent = -323; exponent <= 308; ++exponent) {
    const std::string power = "1e" + std::to_string(exponent);
    double value = 0;
    std::from_chars(power.data(), power.data() + power.size(), value);
    with_neighbours(value);
  }
  std::mt19937_64 random(17);
  for (int i = 0; i < 100000; ++i) {
    values.push_back(std::bit_cast<double>(random()));
    values.push_back(static_cast<double>(random() >> (random() % 64)));
    values.push_back(std::round(std::ldexp(static_cast<double>(random() >> 40), -10) * 1000) /
                     1000);
  }
  return values;
}

TEST(ShortestNumber, AgreesWithToCharsOverASweepOfDoubles) {
  int differences = 0;
  for (const double value : sweep()) {
    const std::string written = by_writer(value);
    const std::string expected = by_library(value);
    if (written != expected && ++differences <= 10) {
      ADD_FAILURE() << "wrote " << written << " where to_chars gives " << expected;
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(ShortestNumber, WholeNumbersInDecimal) {
  char text[kLongestShortestNumber];
  for (const unsigned long long value : {0ull, 7ull, 10ull, 99999999ull, 100000000ull,
                                         1234567890123456789ull, 18446744073709551615ull}) {
    EXPECT_EQ(std::string(text, write_whole_number(text, value)), std::to_string(value));
  }
}

}  // namespace
}  // namespace layerwind
