// SPDX-License-Identifier: MIT
#include "eddy/block_sums.h"

#include <algorithm>
#include <cmath>

namespace layerwind {
namespace {

using Complex = std::complex<double>;
using Sums = BlockSums;

// Offsets up to kCore pitches each way are summed term by term; so is the whole of a direction
// whose blocks are at most kLatticeBlock turns long.
constexpr int kCore = 8;
constexpr double kCoreEdge = kCore + 0.5;
constexpr double kLatticeBlock = 16;

// Gauss-Legendre, 8 points on [-1, 1].
constexpr std::array<double, 4> kGaussNodes{0.1834346424956498, 0.5255324099163290,
                                            0.7966664774136267, 0.9602898564975363};
constexpr std::array<double, 4> kGaussWeights{0.3626837833783620, 0.3137066458778873,
                                              0.2223810344533745, 0.1012285362903763};

double tent(double x, double width) { return std::max(0.0, 1 - std::abs(x) / width); }

// The lattice points strictly inside the tent of `width` about `centre`, no farther than
// `limit` from the origin.
struct Span {
  int first, last;
};
Span support(double centre, double width, double limit) {
  const double first = std::clamp(std::floor(centre - width) + 1, -limit - 1, limit + 1);
  const double last = std::clamp(std::ceil(centre + width) - 1, -limit - 1, limit + 1);
  return {static_cast<int>(first), static_cast<int>(last)};
}
constexpr double kAnyOffset = 1 << 30;

// Every sum += weight times its function of t.
void add_point(Sums& sums, double weight, Complex t) {
  const double norm = std::norm(t);
  const Complex inverse = std::conj(t) / norm;
  Complex power = weight;
  for (int n = 1; n <= kMostSumOrder; ++n) {
    power *= inverse;
    sums.power[n] += power;
  }
  sums.log_distance += weight * 0.5 * std::log(norm);
  sums.direction += weight * std::conj(t) * inverse;
}

// Every sum += weight times the integral over y in [y0, y1] of (alpha + beta y) times its
// function of t = u = y + j x. With alpha + beta y = c + beta u, c = alpha - j beta x:
//     u^-n:          c P_n(u) + beta P_(n-1)(u), P_n the primitive of u^-n: u, log u,
//                    u^(1-n) / (1 - n);
//     ln |u|:        Re{c (u log u - u) + beta (u^2 log u / 2 - u^2 / 4)};
//     conj(u) / u:   1 - 2 j x / u, from the case n = 1.
// u keeps to one side of the cut of log: x != 0, or y of one sign.
void add_piece(Sums& sums, double weight, double x, double alpha, double beta, double y0,
               double y1) {
  if (!(y1 > y0)) return;
  auto primitives = [](Complex u) {
    std::array<Complex, kMostSumOrder + 1> p;
    p[0] = u;
    p[1] = std::log(u);
    const Complex inverse = 1.0 / u;
    Complex power = 1;
    for (int n = 2; n <= kMostSumOrder; ++n) {
      power *= inverse;
      p[n] = power / (1.0 - n);
    }
    return p;
  };
  const Complex u1(y1, x), u0(y0, x);
  const auto upper = primitives(u1), lower = primitives(u0);
  const Complex constant(alpha, -beta * x);
  auto integral = [&](int n) {
    return constant * (upper[n] - lower[n]) + beta * (upper[n - 1] - lower[n - 1]);
  };
  for (int n = 1; n <= kMostSumOrder; ++n) sums.power[n] += weight * integral(n);
  const double plain = alpha * (y1 - y0) + beta * (y1 * y1 - y0 * y0) / 2;
  auto log_primitive = [&](Complex u, Complex log_u) {
    return constant * (u * log_u - u) + beta * (u * u * log_u / 2.0 - u * u / 4.0);
  };
  sums.log_distance += weight * (log_primitive(u1, upper[1]) - log_primitive(u0, lower[1])).real();
  sums.direction += weight * (plain - Complex(0, 2 * x) * integral(1));
}

// The tent about `centre` integrated over y in [y0, y1]: its two straight pieces.
void add_tent_integral(Sums& sums, double weight, double x, double centre, double width, double y0,
                       double y1) {
  add_piece(sums, weight, x, 1 - centre / width, 1 / width, std::max(y0, centre - width),
            std::min(y1, centre));
  add_piece(sums, weight, x, 1 + centre / width, -1 / width, std::max(y0, centre),
            std::min(y1, centre + width));
}

class BlockSummer {
 public:
  BlockSummer(double layers, double columns, double offset_layers, double offset_columns)
      : layers_(layers), columns_(columns), oi_(offset_layers), oj_(offset_columns) {}

  Sums total() {
    if (layers_ <= kLatticeBlock) {
      const Span radial = support(oi_, layers_, kAnyOffset);
      for (int i = radial.first; i <= radial.last; ++i) add_axial(tent(i - oi_, layers_), i, true);
      return sums_;
    }
    const Span core = support(oi_, layers_, kCore);
    for (int i = std::max(core.first, -kCore); i <= std::min(core.last, kCore); ++i) {
      add_axial(tent(i - oi_, layers_), i, true);
    }
    add_radial_panels(oi_ - layers_, -kCoreEdge);
    add_radial_panels(kCoreEdge, oi_ + layers_);
    return sums_;
  }

 private:
  // All the axial offsets at radial offset x, with `weight`; `line` when x is a lattice line.
  void add_axial(double weight, double x, bool line) {
    if (weight == 0) return;
    if (columns_ <= kLatticeBlock) {
      const Span axial = support(oj_, columns_, kAnyOffset);
      for (int j = axial.first; j <= axial.last; ++j) {
        if (line && x == 0 && j == 0) continue;
        add_point(sums_, weight * tent(j - oj_, columns_), {static_cast<double>(j), x});
      }
      return;
    }
    if (!(line && std::abs(x) <= kCore)) {
      add_tent_integral(sums_, weight, x, oj_, columns_, oj_ - columns_, oj_ + columns_);
      return;
    }
    const Span core = support(oj_, columns_, kCore);
    for (int j = std::max(core.first, -kCore); j <= std::min(core.last, kCore); ++j) {
      if (x == 0 && j == 0) continue;
      add_point(sums_, weight * tent(j - oj_, columns_), {static_cast<double>(j), x});
    }
    add_tent_integral(sums_, weight, x, oj_, columns_, oj_ - columns_, -kCoreEdge);
    add_tent_integral(sums_, weight, x, oj_, columns_, kCoreEdge, oj_ + columns_);
  }

  // Gauss-Legendre over [from, to], which lies on one side of the core, in panels that end at
  // the tent's corners and span no more than a factor 2 in distance from the origin.
  void add_radial_panels(double from, double to) {
    if (!(to > from)) return;
    std::array<double, 5> cuts{from, to, oi_ - layers_, oi_, oi_ + layers_};
    std::sort(cuts.begin(), cuts.end());
    const double side = from > 0 ? 1 : -1;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
      const double a = std::max(cuts[c], from), b = std::min(cuts[c + 1], to);
      if (!(b > a)) continue;
      // In distance from the origin, outwards.
      double near = std::min(std::abs(a), std::abs(b));
      const double far = std::max(std::abs(a), std::abs(b));
      for (int panel = 0; panel < 200 && far > near; ++panel) {
        const double next = std::min(far, 2 * near);
        add_gauss_panel(side * near, side * next);
        near = next;
      }
    }
  }

  void add_gauss_panel(double a, double b) {
    const double half = std::abs(b - a) / 2, middle = (a + b) / 2;
    for (std::size_t g = 0; g < kGaussNodes.size(); ++g) {
      for (const double side : {-1.0, 1.0}) {
        const double x = middle + side * half * kGaussNodes[g];
        add_axial(half * kGaussWeights[g] * tent(x - oi_, layers_), x, false);
      }
    }
  }

  double layers_, columns_, oi_, oj_;
  Sums sums_{};
};

}  // namespace

BlockSums block_sums(double layers, double columns, double offset_layers, double offset_columns) {
  if (!(layers >= 1 && columns >= 1 && std::isfinite(layers * columns) &&
        std::isfinite(offset_layers) && std::isfinite(offset_columns))) {
    return {};
  }
  return BlockSummer(layers, columns, offset_layers, offset_columns).total();
}

}  // namespace layerwind
