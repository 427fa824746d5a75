// SPDX-License-Identifier: MIT
#include "eddy/fourier.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "eddy/vectors.h"

// The first two stages of butterflies need no multiplication (their twiddles are 1 and -i);
// the later ones read their twiddles from one table laid out stage after stage, in order. Every
// butterfly runs over all the transforms of a batch at once, which lie side by side.

namespace layerwind {
namespace {

// top, bottom = top + w bottom, top - w bottom over `count` transforms.
template <typename T>
[[gnu::always_inline]] inline void butterflies(int count, T wr, T wi, T* __restrict top_re,
                                               T* __restrict top_im, T* __restrict bottom_re,
                                               T* __restrict bottom_im) {
  for (int b = 0; b < count; ++b) {
    const T tr = wr * bottom_re[b] - wi * bottom_im[b];
    const T ti = wr * bottom_im[b] + wi * bottom_re[b];
    bottom_re[b] = top_re[b] - tr;
    bottom_im[b] = top_im[b] - ti;
    top_re[b] += tr;
    top_im[b] += ti;
  }
}

// The same with w = 1, and with w = s i (s = +-1): top +- s i bottom.
template <typename T>
[[gnu::always_inline]] inline void plain_butterflies(int count, T* __restrict top_re,
                                                     T* __restrict top_im, T* __restrict bottom_re,
                                                     T* __restrict bottom_im) {
  for (int b = 0; b < count; ++b) {
    const T tr = bottom_re[b], ti = bottom_im[b];
    bottom_re[b] = top_re[b] - tr;
    bottom_im[b] = top_im[b] - ti;
    top_re[b] += tr;
    top_im[b] += ti;
  }
}
template <typename T>
[[gnu::always_inline]] inline void quarter_butterflies(int count, T s, T* __restrict top_re,
                                                       T* __restrict top_im,
                                                       T* __restrict bottom_re,
                                                       T* __restrict bottom_im) {
  for (int b = 0; b < count; ++b) {
    const T tr = -s * bottom_im[b], ti = s * bottom_re[b];
    bottom_re[b] = top_re[b] - tr;
    bottom_im[b] = top_im[b] - ti;
    top_re[b] += tr;
    top_im[b] += ti;
  }
}

}  // namespace

int power_of_two_at_least(int count) {
  int size = 1;
  while (size < count) size *= 2;
  return size;
}

Fourier::Fourier(int size) : size_(size), reversed_(size) {
  int bits = 0;
  while ((1 << bits) < size) ++bits;
  for (int i = 0; i < size; ++i) {
    int reversed = 0;
    for (int b = 0; b < bits; ++b) reversed |= ((i >> b) & 1) << (bits - 1 - b);
    reversed_[i] = reversed;
  }
  for (int half = 4; half < size; half *= 2) {
    for (int k = 0; k < half; ++k) {
      const double angle = std::numbers::pi * k / half;
      cosine_.push_back(std::cos(angle));
      sine_.push_back(std::sin(angle));
    }
  }
}

void Fourier::forward(double* re, double* im, int count) const { transform(re, im, count, -1); }
void Fourier::inverse(double* re, double* im, int count) const { transform(re, im, count, 1); }
void Fourier::forward(float* re, float* im, int count) const { transform(re, im, count, -1); }
void Fourier::inverse(float* re, float* im, int count) const { transform(re, im, count, 1); }

namespace {

// What a transform of one size reads: its bit-reversed indices and twiddles.
struct Tables {
  int size;
  const int* reversed;
  const double *cosine, *sine;
};

// `in_order`: the points come in their natural order, to be put in bit-reversed order first.
template <typename T>
[[gnu::always_inline]] inline void transform_batch(const Tables& tables, T* re, T* im, int count,
                                                   double sign, bool in_order = true) {
  const int size = tables.size;
  const auto row = [count](T* data, int index) { return data + index * count; };
  for (int i = 0; in_order && i < size; ++i) {
    const int j = tables.reversed[i];
    if (j > i) {
      std::swap_ranges(row(re, i), row(re, i + 1), row(re, j));
      std::swap_ranges(row(im, i), row(im, i + 1), row(im, j));
    }
  }
  for (int a = 0; a + 1 < size; a += 2) {
    plain_butterflies(count, row(re, a), row(im, a), row(re, a + 1), row(im, a + 1));
  }
  for (int a = 0; a + 3 < size; a += 4) {
    plain_butterflies(count, row(re, a), row(im, a), row(re, a + 2), row(im, a + 2));
    quarter_butterflies(count, static_cast<T>(sign), row(re, a + 1), row(im, a + 1), row(re, a + 3),
                        row(im, a + 3));
  }
  const double* cosine = tables.cosine;
  const double* sine = tables.sine;
  for (int half = 4; half < size; half *= 2) {
    for (int start = 0; start < size; start += 2 * half) {
      for (int k = 0; k < half; ++k) {
        const int top = start + k, bottom = top + half;
        butterflies(count, static_cast<T>(cosine[k]), static_cast<T>(sign * sine[k]), row(re, top),
                    row(im, top), row(re, bottom), row(im, bottom));
      }
    }
    cosine += half;
    sine += half;
  }
}

// The single-precision transforms compiled for AVX2 beside the baseline where the processor has
// it (the same operations either way, element by element), as the field method's products are.
void float_transform_baseline(const Tables& tables, float* re, float* im, int count, double sign) {
  transform_batch(tables, re, im, count, sign);
}
#if LAYERWIND_HAVE_AVX2_DISPATCH
__attribute__((target("avx2"))) void float_transform_avx2(const Tables& tables, float* re,
                                                          float* im, int count, double sign) {
  transform_batch(tables, re, im, count, sign);
}
#endif
// And the double-precision forward transform of points given in bit-reversed order, the same
// way.
void reversed_forward_baseline(const Tables& tables, double* re, double* im, int count) {
  transform_batch(tables, re, im, count, -1, false);
}
#if LAYERWIND_HAVE_AVX2_DISPATCH
__attribute__((target("avx2"))) void reversed_forward_avx2(const Tables& tables, double* re,
                                                           double* im, int count) {
  transform_batch(tables, re, im, count, -1, false);
}
#endif
using ReversedForward = void (*)(const Tables&, double*, double*, int);
ReversedForward reversed_forward() {
#if LAYERWIND_HAVE_AVX2_DISPATCH
  if (field_loops_take_avx2()) return reversed_forward_avx2;
#endif
  return reversed_forward_baseline;
}

using FloatTransform = void (*)(const Tables&, float*, float*, int, double);
FloatTransform float_transform() {
#if LAYERWIND_HAVE_AVX2_DISPATCH
  if (field_loops_take_avx2()) return float_transform_avx2;
#endif
  return float_transform_baseline;
}

}  // namespace

void Fourier::forward_from_bit_reversed(double* re, double* im, int count) const {
  static const ReversedForward transform = reversed_forward();
  transform({size_, reversed_.data(), cosine_.data(), sine_.data()}, re, im, count);
}

template <typename T>
void Fourier::transform(T* re, T* im, int count, double sign) const {
  const Tables tables{size_, reversed_.data(), cosine_.data(), sine_.data()};
  if constexpr (std::is_same_v<T, float>) {
    static const FloatTransform transform_floats = float_transform();
    transform_floats(tables, re, im, count, sign);
  } else {
    transform_batch(tables, re, im, count, sign);
  }
}

}  // namespace layerwind
