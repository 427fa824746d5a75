// SPDX-License-Identifier: MIT
#include "eddy/fourier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace layerwind {
namespace {

// Against the transform summed term by term, and back again, for every size up to 64; and from
// the points in bit-reversed order.
TEST(FourierTest, MatchesTheSumAndInvertsIt) {
  for (int size = 1; size <= 64; size *= 2) {
    std::vector<double> re(size), im(size);
    for (int t = 0; t < size; ++t) {
      re[t] = std::sin(1.7 * t + 0.3) + 0.1 * t;
      im[t] = std::cos(0.9 * t * t);
    }
    const std::vector<double> re0 = re, im0 = im;
    const Fourier fourier(size);
    fourier.forward(re.data(), im.data());
    // The same points given in bit-reversed order, as the second of two sequences side by side
    // (the first its negative).
    std::vector<double> re2(2 * size), im2(2 * size);
    for (int t = 0; t < size; ++t) {
      const int at = 2 * fourier.bit_reversed(t);
      re2[at] = -re0[t];
      im2[at] = -im0[t];
      re2[at + 1] = re0[t];
      im2[at + 1] = im0[t];
    }
    fourier.forward_from_bit_reversed(re2.data(), im2.data(), 2);
    for (int f = 0; f < size; ++f) {
      std::complex<double> sum = 0;
      for (int t = 0; t < size; ++t) {
        sum += std::complex<double>(re0[t], im0[t]) *
               std::polar(1.0, -2 * std::numbers::pi * f * t / size);
      }
      EXPECT_NEAR(re[f], sum.real(), 1e-12 * size) << size << " " << f;
      EXPECT_NEAR(im[f], sum.imag(), 1e-12 * size) << size << " " << f;
      EXPECT_NEAR(re2[2 * f + 1], sum.real(), 1e-12 * size) << size << " " << f;
      EXPECT_NEAR(im2[2 * f + 1], sum.imag(), 1e-12 * size) << size << " " << f;
      EXPECT_NEAR(re2[2 * f], -sum.real(), 1e-12 * size) << size << " " << f;
    }
    fourier.inverse(re.data(), im.data());
    for (int t = 0; t < size; ++t) {
      EXPECT_NEAR(re[t] / size, re0[t], 1e-13 * size) << size << " " << t;
      EXPECT_NEAR(im[t] / size, im0[t], 1e-13 * size) << size << " " << t;
    }
  }
}

TEST(FourierTest, SizesArePowersOfTwo) {
  EXPECT_EQ(power_of_two_at_least(0), 1);
  EXPECT_EQ(power_of_two_at_least(1), 1);
  EXPECT_EQ(power_of_two_at_least(39), 64);
  EXPECT_EQ(power_of_two_at_least(64), 64);
}

}  // namespace
}  // namespace layerwind
