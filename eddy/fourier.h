// SPDX-License-Identifier: MIT
// The discrete Fourier transform of a complex sequence whose length is a power of two, held as
// two arrays of its real and imaginary parts: the iterative radix-2 algorithm of Cooley and
// Tukey (Math. Comp. 19, 1965), the twiddle factors computed once. Standard library only.
#pragma once

#include <vector>

namespace layerwind {

class Fourier {
 public:
  // Transforms of `size` points; size a power of two, at least 1.
  explicit Fourier(int size);

  int size() const { return size_; }

  // X_f = sum over t of x_t e^(-2 pi i f t / size), in place, for `count` sequences side by
  // side: element t of sequence b at [t * count + b].
  void forward(double* re, double* im, int count = 1) const;
  // x_t = sum over f of X_f e^(2 pi i f t / size), the same way: forward then inverse
  // multiplies by size.
  void inverse(double* re, double* im, int count = 1) const;
  // The same in single precision, the twiddles rounded to it: for products that need only
  // six or seven digits.
  void forward(float* re, float* im, int count = 1) const;
  void inverse(float* re, float* im, int count = 1) const;
  // forward() of points given in bit-reversed order, x_t at [bit_reversed(t) * count + b]: the
  // order the algorithm works in, so that a caller who writes the points there spares it the
  // shuffle.
  void forward_from_bit_reversed(double* re, double* im, int count = 1) const;
  int bit_reversed(int index) const { return reversed_[index]; }

 private:
  template <typename T>
  void transform(T* re, T* im, int count, double sign) const;

  int size_;
  std::vector<int> reversed_;          // bit-reversed index of each index
  std::vector<double> cosine_, sine_;  // of pi k / half, k < half, for half = 4, 8, ...
};

// The smallest power of two at least `count` (and at least 1).
int power_of_two_at_least(int count);

}  // namespace layerwind
