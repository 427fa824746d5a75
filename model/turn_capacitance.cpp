// SPDX-License-Identifier: MIT
#include "model/turn_capacitance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "model/exact_inductance.h"
#include "model/lattice_contact.h"

namespace layerwind {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEps0 = 8.8541878128e-3;  // picofarads per millimetre
constexpr double kMu0 = 4 * kPi * 1e-4;    // microhenries per millimetre
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The geometric mean distance of a square from itself, over its side (Maxwell).
constexpr double kSquareSelfDistance = 0.44705;
// A round wire's geometric mean distance from itself, over its radius: e^(-1/4).
constexpr double kRoundWireSelfDistance = 0.7788007830714049;

// A small dense symmetric matrix, row-major.
struct Matrix {
  int n = 0;
  std::vector<double> cell;
  explicit Matrix(int size) : n(size), cell(static_cast<std::size_t>(size) * size, 0) {}
  double& at(int i, int j) { return cell[static_cast<std::size_t>(i) * n + j]; }
  double at(int i, int j) const { return cell[static_cast<std::size_t>(i) * n + j]; }
};

// to[c] + sign factor_k row_k[c] for every c < count, k = 0 to rows - 1 in turn (sign 1 or -1,
// exact either way): the same sums, one product after another, as a row at a time. Row k
// starts at row + k row_step, its factor is factor[k factor_step]; `to` is none of the rows.
// Where the processor has vectors of two doubles, four rows at a time, `to` read and written
// once for the four; the page keeps the plain loop, which is smaller.
struct Rows {
  const double* row;
  std::ptrdiff_t row_step;
  const double* factor;
  std::ptrdiff_t factor_step;
};

void add_rows(double* __restrict to, int count, double sign, const Rows& rows, int row_count) {
  const auto factor = [&](int k) { return sign * rows.factor[k * rows.factor_step]; };
  const auto row = [&](int k) { return rows.row + k * rows.row_step; };
  int k = 0;
#ifdef __SSE2__
  for (; k + 4 <= row_count; k += 4) {
    const double f0 = factor(k), f1 = factor(k + 1), f2 = factor(k + 2), f3 = factor(k + 3);
    const double *const r0 = row(k), *const r1 = row(k + 1), *const r2 = row(k + 2),
                        *const r3 = row(k + 3);
    for (int c = 0; c < count; ++c) {
      to[c] = to[c] + f0 * r0[c] + f1 * r1[c] + f2 * r2[c] + f3 * r3[c];
    }
  }
#endif
  for (; k < row_count; ++k) {
    const double f = factor(k);
    const double* const r = row(k);
    for (int c = 0; c < count; ++c) to[c] = to[c] + f * r[c];
  }
}

// y = A x, each y_i summed from j = 0 up as a row alone would be, all of them side by side: the
// matrix given is A's transpose, row j holding column j of A.
void multiply_by_transpose(const Matrix& transposed, const double* x, double* y) {
  const int n = transposed.n;
  std::fill(y, y + n, 0.0);
  add_rows(y, n, 1, {transposed.cell.data(), n, x, 1}, n);
}

// Cholesky factor (lower) of a symmetric positive definite matrix, in place; false if not.
bool cholesky(Matrix& m) {
  for (int j = 0; j < m.n; ++j) {
    double d = m.at(j, j);
    for (int k = 0; k < j; ++k) d -= m.at(j, k) * m.at(j, k);
    if (!(d > 0)) return false;
    const double root = std::sqrt(d);
    m.at(j, j) = root;
    for (int i = j + 1; i < m.n; ++i) {
      double s = m.at(i, j);
      for (int k = 0; k < j; ++k) s -= m.at(i, k) * m.at(j, k);
      m.at(i, j) = s / root;
    }
  }
  return true;
}

// Solves (L L^T) X = B in place with the factor L for the `count` columns of B, row-major (row
// i holds every column's i-th value): each column by the same steps as it would be alone, all
// of them side by side, so that no step waits on the one before.
void cholesky_solve_columns(const Matrix& L, double* b, int count) {
  const auto row = [&](int i) { return b + static_cast<std::size_t>(i) * count; };
  const auto cell = [&](int i, int j) { return L.cell.data() + std::ptrdiff_t{i} * L.n + j; };
  for (int i = 0; i < L.n; ++i) {
    add_rows(row(i), count, -1, {b, count, cell(i, 0), 1}, i);
    const double pivot = L.at(i, i);
    for (int c = 0; c < count; ++c) row(i)[c] /= pivot;
  }
  for (int i = L.n - 1; i >= 0; --i) {
    if (i + 1 < L.n)
      add_rows(row(i), count, -1, {row(i + 1), count, cell(i + 1, i), L.n}, L.n - 1 - i);
    const double pivot = L.at(i, i);
    for (int c = 0; c < count; ++c) row(i)[c] /= pivot;
  }
}

// The log of the geometric mean distance of a block of `rows` x `columns` turns at pitch p from
// itself, each turn's own distance `own`: the continuous rectangle's (Maxwell's formula) with
// each turn's cell replaced by the turn itself. Blocks come in runs of the same size, so the
// last block's figure is kept for the next.
class BlockSelfDistance {
 public:
  BlockSelfDistance(double p, double own)
      : p_(p), own_over_cell_(std::log(own) - std::log(kSquareSelfDistance * p)) {}

  double log_of(double rows, double columns) {
    if (rows != rows_ || columns != columns_) {
      rows_ = rows;
      columns_ = columns;
      log_ = log_rectangle(rows * p_, columns * p_) + own_over_cell_ / (rows * columns);
    }
    return log_;
  }

 private:
  static double log_rectangle(double b, double c) {
    const double d2 = b * b + c * c;
    return 0.5 * std::log(d2) - b * b / (6 * c * c) * 0.5 * std::log(1 + c * c / (b * b)) -
           c * c / (6 * b * b) * 0.5 * std::log(1 + b * b / (c * c)) +
           2.0 / 3 * b / c * std::atan(c / b) + 2.0 / 3 * c / b * std::atan(b / c) - 25.0 / 12;
  }

  double p_, own_over_cell_;
  double rows_ = 0, columns_ = 0, log_ = 0;
};

// One turn's part of the potential: its section's two nodes, node and node + 1, with weights
// 1 - share and share.
struct NodeShare {
  int node = 0;
  double share = 0;
};

// The bonds between neighbours as a quadratic form in the node potentials. A bond between a
// turn of section k (share s of the way to node k + 1) and one of section m (share t) adds
// c (u_k (1 - s) + u_(k+1) s - u_m (1 - t) - u_(m+1) t)^2; per pair of sections only the sums of
// c, c s, c t, c s^2, c t^2 and c s t are kept, and the form is made from them once.
class Bonds {
 public:
  explicit Bonds(int sections) : sections_(sections), sums_(sections * sections) {}

  void add(NodeShare a, NodeShare b, double c) {
    Sums& sums = sums_[static_cast<std::size_t>(a.node) * sections_ + b.node];
    sums.c += c;
    sums.cs += c * a.share;
    sums.ct += c * b.share;
    sums.css += c * a.share * a.share;
    sums.ctt += c * b.share * b.share;
    sums.cst += c * a.share * b.share;
  }

  void add_to(Matrix& form) const {
    for (int k = 0; k < sections_; ++k) {
      for (int m = 0; m < sections_; ++m) {
        const Sums& x = sums_[static_cast<std::size_t>(k) * sections_ + m];
        if (x.c == 0) continue;
        // E[w_i w_j] over the bonds for the weights (1 - s, s, -(1 - t), -t).
        const double s1 = x.c - 2 * x.cs + x.css, s12 = x.cs - x.css, s2 = x.css;
        const double t1 = x.c - 2 * x.ct + x.ctt, t12 = x.ct - x.ctt, t2 = x.ctt;
        const double st11 = x.c - x.cs - x.ct + x.cst, st12 = x.ct - x.cst;
        const double st21 = x.cs - x.cst, st22 = x.cst;
        const int nodes[4] = {k, k + 1, m, m + 1};
        const double block[4][4] = {{s1, s12, -st11, -st12},
                                    {s12, s2, -st21, -st22},
                                    {-st11, -st21, t1, t12},
                                    {-st12, -st22, t12, t2}};
        for (int i = 0; i < 4; ++i) {
          for (int j = 0; j < 4; ++j) form.at(nodes[i], nodes[j]) += block[i][j];
        }
      }
    }
  }

 private:
  struct Sums {
    double c = 0, cs = 0, ct = 0, css = 0, ctt = 0, cst = 0;
  };
  int sections_;
  std::vector<Sums> sums_;
};

// A block of turns for free space. Its mean potential per unit of each node's is kept with the
// other blocks' (BlockPotentials); only its first_node to its last_node can be other than 0.
struct Block {
  double turns = 0, radius_sum = 0, z_sum = 0;
  double bonds_out = 0, bonds_up = 0;  // neighbour pairs into the next block axially, radially
  int first_node = std::numeric_limits<int>::max(), last_node = -1;
  double radius() const { return radius_sum / turns; }
  double z() const { return z_sum / turns; }
};

// Every block's potentials, one row of `nodes` a block, in one allocation.
class BlockPotentials {
 public:
  BlockPotentials(std::size_t blocks, int nodes)
      : nodes_(nodes), cell_(blocks * static_cast<std::size_t>(nodes), 0) {}
  double* of(std::size_t block) { return cell_.data() + block * nodes_; }
  const double* of(std::size_t block) const { return cell_.data() + block * nodes_; }

 private:
  std::size_t nodes_;
  std::vector<double> cell_;
};

// How the layers (or the columns) are grouped into blocks for free space: the first and the
// last alone, where the field outside the winding meets them, the others in groups of `size`.
struct BlockCuts {
  std::vector<int> of;     // the group of each layer (column)
  std::vector<int> start;  // each group's first layer (column), and one past the last
  int count() const { return static_cast<int>(start.size()) - 1; }
  // Pitches between the centres of group g and group g + 1.
  double span(int g) const { return (start[g + 2] - start[g]) / 2.0; }
};

BlockCuts cuts_of(int lines, int size) {
  BlockCuts cuts;
  cuts.of.resize(static_cast<std::size_t>(lines));
  cuts.start.push_back(0);
  int at = 0;
  while (at < lines) {
    const bool edge = false;
    int next = edge ? at + 1 : std::min(at + size, lines);
    if (next <= at) next = lines;  // the last line alone
    for (int i = at; i < next; ++i) cuts.of[i] = cuts.count();
    cuts.start.push_back(next);
    at = next;
  }
  return cuts;
}

int groups(int lines, int size) { return (lines + size - 1) / size; }

// Groups of the same size both ways (a square block of turns), the smallest that keeps the
// blocks within most_blocks; a direction with too few lines for it takes fewer groups and the
// other more.
BlockCuts block_cuts(int lines, int other_lines, int most_blocks, bool radial) {
  int size = 1;
  while (groups(radial ? lines : other_lines, size) *
             static_cast<std::int64_t>(groups(radial ? other_lines : lines, size)) >
         most_blocks) {
    size += 2;
  }
  return cuts_of(lines, size);
}

// Lines (layers or columns) visited one in so many, so that a winding of any size costs the
// same; odd, so that layers visited alternate in direction.
constexpr int kMostSampledLines = 64;
int sampling_step(int lines) {
  const int step = (lines + kMostSampledLines - 1) / kMostSampledLines;
  return step % 2 == 0 ? step + 1 : step;
}

// A section of the wire: its turns, and where they lie.
struct Section {
  double turns = 0, radius_sum = 0, z_sum = 0;
  int first_layer = std::numeric_limits<int>::max(), last_layer = 0;
  double radius() const { return radius_sum / turns; }
  double z() const { return z_sum / turns; }
};

// K(m) and E(m) from m1 = 1 - m and ln(1 / m1) by the polynomial approximations of Hastings
// (Abramowitz and Stegun 17.3.34 and 17.3.36, absolute error under 2e-8): no iteration.
double elliptic_k(double m1, double log_term) {
  return 1.38629436112 +
         m1 * (0.09666344259 + m1 * (0.03590092383 + m1 * (0.03742563713 + m1 * 0.01451196212))) +
         log_term * (0.5 + m1 * (0.12498593597 +
                                 m1 * (0.06880248576 + m1 * (0.03328355346 + m1 * 0.00441787012))));
}

double elliptic_e(double m1, double log_term) {
  return 1 +
         m1 * (0.44325141463 + m1 * (0.06260601220 + m1 * (0.04757383546 + m1 * 0.01736506451))) +
         log_term * m1 *
             (0.24998368310 + m1 * (0.09200180037 + m1 * (0.04069697526 + m1 * 0.00526449639)));
}

EllipticIntegrals fast_elliptic(double m1) {
  const double log_term = std::log(1 / m1);
  return {elliptic_k(m1, log_term), elliptic_e(m1, log_term)};
}

// Square roots, two at a time where the processor has vectors of two doubles (correctly
// rounded either way, so the same values): the compiler will not pair them itself, as a
// negative argument must set errno.
void square_roots(const double* in, double* out, int count) {
  int i = 0;
#ifdef __SSE2__
  for (; i + 2 <= count; i += 2) _mm_storeu_pd(out + i, _mm_sqrt_pd(_mm_loadu_pd(in + i)));
#endif
  for (; i < count; ++i) out[i] = std::sqrt(in[i]);
}

// What is coupled between two coaxial rings.
enum class Coupling {
  potential,  // the potential coefficient of one ring's charge at the other, 1/pF
  mutual,     // Maxwell's mutual inductance, microhenries
};

// The couplings of the ring of radius r1 at z1 with `count` rings of radii r2 at z2 (none the
// same ring), into `coupling`: the logarithms in a loop of their own, so that the arithmetic
// around them runs over several rings at once.
void ring_couplings(Coupling kind, double r1, double z1, const double* r2, const double* z2,
                    int count, double* coupling) {
  constexpr int kBatch = 32;
  double denominators[kBatch], qs[kBatch], logs[kBatch], roots[kBatch], k2s[kBatch];
  double ks[kBatch], products[kBatch], product_roots[kBatch];
  for (int from = 0; from < count; from += kBatch) {
    const int n = std::min(kBatch, count - from);
    for (int j = 0; j < n; ++j) {
      const double r = r2[from + j], z = z1 - z2[from + j];
      denominators[j] = (r1 + r) * (r1 + r) + z * z;
      if (kind == Coupling::mutual) {
        k2s[j] = 4 * r1 * r / denominators[j];
        products[j] = r1 * r;
      }
      qs[j] = ((r1 - r) * (r1 - r) + z * z) / denominators[j];
    }
    for (int j = 0; j < n; ++j) logs[j] = std::log(1 / qs[j]);
    double* const out = coupling + from;
    if (kind == Coupling::potential) {
      square_roots(denominators, roots, n);
      for (int j = 0; j < n; ++j) {
        out[j] = 2 / kPi * elliptic_k(qs[j], logs[j]) / roots[j] / (4 * kPi * kEps0);
      }
    } else {
      square_roots(k2s, ks, n);
      square_roots(products, product_roots, n);
      for (int j = 0; j < n; ++j) {
        const double k = ks[j];
        out[j] = kMu0 * product_roots[j] *
                 ((2 / k - k) * elliptic_k(qs[j], logs[j]) - 2 / k * elliptic_e(qs[j], logs[j]));
      }
    }
  }
}

// One panel of the rod's surface: a band of its side or an annulus of an end face, its charge
// spread over it as two rings at its Gauss points, the normal field sampled at its centre.
struct Panel {
  double r = 0, z = 0;  // centre
  double normal_r = 0, normal_z = 0;
  double area = 0;  // mm^2
  double ring_r[2] = {}, ring_z[2] = {}, ring_share[2] = {};
  double from_r = 0, from_z = 0, to_r = 0, to_z = 0;  // its extent in the r-z plane
};

constexpr double kGaussOffset = 0.28867513459481287;  // 1 / (2 sqrt 3) of the panel's width

std::vector<Panel> rod_panels(double radius, double length, int side_panels, int end_panels) {
  std::vector<Panel> panels;
  const double band = length / side_panels;
  for (int i = 0; i < side_panels; ++i) {
    Panel panel{radius,
                -length / 2 + (i + 0.5) * band,
                1,
                0,
                2 * kPi * radius * band,
                {},
                {},
                {},
                radius,
                -length / 2 + i * band,
                radius,
                -length / 2 + (i + 1) * band};
    for (int g = 0; g < 2; ++g) {
      panel.ring_r[g] = radius;
      panel.ring_z[g] = panel.z + (g == 0 ? -1 : 1) * kGaussOffset * band;
      panel.ring_share[g] = 0.5;
    }
    panels.push_back(panel);
  }
  const double width = radius / end_panels;
  for (const double side : {-1.0, 1.0}) {
    for (int i = 0; i < end_panels; ++i) {
      const double inner = i * width, outer = inner + width, middle = inner + width / 2;
      Panel panel{middle,
                  side * length / 2,
                  0,
                  side,
                  kPi * (outer * outer - inner * inner),
                  {},
                  {},
                  {},
                  inner,
                  side * length / 2,
                  outer,
                  side * length / 2};
      double weights = 0;
      for (int g = 0; g < 2; ++g) {
        panel.ring_r[g] = middle + (g == 0 ? -1 : 1) * kGaussOffset * width;
        panel.ring_z[g] = panel.z;
        panel.ring_share[g] = panel.ring_r[g];  // charge in proportion to the area element
        weights += panel.ring_share[g];
      }
      for (double& share : panel.ring_share) share /= weights;
      panels.push_back(panel);
    }
  }
  return panels;
}

// std::hypot takes care over ranges these lengths never reach, at several times the cost.
double length_of(double x, double y) { return std::sqrt(x * x + y * y); }

// The potential of a ring of unit charge, radius s at z = 0, at radius r (> 0) and height z, and
// its field along the normal of panel `at` (1/pF, 1/(pF mm)): the radial component on the rod's
// side, the axial one on its ends.
struct PanelField {
  double potential = 0, normal = 0;
};

PanelField ring_field(const Panel& at, double s, double r, double z) {
  const double plus = (s + r) * (s + r) + z * z, minus = (s - r) * (s - r) + z * z;
  const EllipticIntegrals both = fast_elliptic(minus / plus);
  const double root = std::sqrt(plus), scale = 1 / (4 * kPi * kEps0);
  PanelField field;
  field.potential = scale * 2 / kPi * both.K / root;
  if (at.normal_z == 0) {
    field.normal = at.normal_r *
                   (scale / (kPi * r * root) * (both.K - (s * s - r * r + z * z) / minus * both.E));
  } else {
    field.normal = at.normal_z * (scale * 2 / kPi * z * both.E / (root * minus));
  }
  return field;
}

// A ring's normal field and potential averaged over a panel (by area), on points closer
// together than the ring is to the panel, so that turns touching the rod are seen as they are.
struct PanelMean {
  double normal_field = 0, potential = 0;
};

constexpr int kMostPanelPoints = 16;

PanelMean panel_mean(const RingPlace& ring, const Panel& panel) {
  const double dr = panel.to_r - panel.from_r, dz = panel.to_z - panel.from_z;
  const double width = length_of(dr, dz);
  const double along = std::clamp(
      ((ring.radius_mm - panel.from_r) * dr + (ring.z_mm - panel.from_z) * dz) / (width * width),
      0.0, 1.0);
  const double distance =
      length_of(ring.radius_mm - panel.from_r - along * dr, ring.z_mm - panel.from_z - along * dz);
  const int points = static_cast<int>(
      std::clamp(std::ceil(1.5 * width / distance), 1.0, static_cast<double>(kMostPanelPoints)));
  PanelMean mean;
  double weights = 0;
  for (int k = 0; k < points; ++k) {
    const double share = (k + 0.5) / points;
    const double r = panel.from_r + share * dr, z = panel.from_z + share * dz;
    const PanelField field = ring_field(panel, ring.radius_mm, r, z - ring.z_mm);
    mean.normal_field += r * field.normal;
    mean.potential += r * field.potential;
    weights += r;
  }
  mean.normal_field /= weights;
  mean.potential /= weights;
  return mean;
}

// Solves a x = b in place (Gaussian elimination, partial pivoting) for the `count` columns of
// b, row-major (row i holds every column's i-th value): each column by the same steps as alone.
void solve_dense(Matrix& a, double* b, int count) {
  const int n = a.n;
  const auto row = [&](int i) { return b + static_cast<std::size_t>(i) * count; };
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int i = c + 1; i < n; ++i) {
      if (std::abs(a.at(i, c)) > std::abs(a.at(pivot, c))) pivot = i;
    }
    for (int j = 0; j < n; ++j) std::swap(a.at(c, j), a.at(pivot, j));
    if (pivot != c) std::swap_ranges(row(c), row(c) + count, row(pivot));
    for (int i = c + 1; i < n; ++i) {
      const double factor = a.at(i, c) / a.at(c, c);
      for (int j = c; j < n; ++j) a.at(i, j) -= factor * a.at(c, j);
      add_rows(row(i), count, -1, {row(c), 0, &factor, 0}, 1);
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    if (i + 1 < n) add_rows(row(i), count, -1, {row(i + 1), count, &a.at(i, i + 1), 1}, n - 1 - i);
    const double diagonal = a.at(i, i);
    for (int t = 0; t < count; ++t) row(i)[t] /= diagonal;
  }
}

// What a solid dielectric rod adds to the potential coefficients of coaxial rings, the rings
// all outside it. The rod's surface carries the polarisation charge; at each panel's centre the
// normal flux is continuous, eps E_n(inside) = E_n(outside), which makes the panel's charge
// density 2 eps0 (eps - 1) / (eps + 1) times the mean of the normal field on its two sides
// (the equivalent surface charge of a dielectric body solved by the method of moments, as in
// R. F. Harrington, "Field Computation by Moment Methods", 1968; here on rings of charge, as
// free space is above). Each ring's drive of a panel is its field averaged over the panel.
void add_rod(const std::vector<RingPlace>& rings, const RodShape& rod, double permittivity,
             Matrix& coefficients) {
  if (permittivity == 1 || rings.empty()) return;
  const std::vector<Panel> panels =
      rod_panels(rod.radius_mm, rod.length_mm, rod.side_panels, rod.end_panels);
  const int P = static_cast<int>(panels.size()), M = static_cast<int>(rings.size());
  const double contrast = 2 * kEps0 * (permittivity - 1) / (permittivity + 1);
  // (1 - D A) q = D F Q: A the panels' normal fields at the panels, F the rings' at the panels.
  Matrix system(P);
  for (int i = 0; i < P; ++i) {
    const double scale = contrast * panels[i].area;
    for (int j = 0; j < P; ++j) {
      const Panel& source = panels[j];
      const double apart = length_of(panels[i].r - source.r, panels[i].z - source.z);
      const double width = length_of(source.to_r - source.from_r, source.to_z - source.from_z);
      double field = 0;
      if (apart > 2 * width) {  // far: the panel's charge as one ring
        field = ring_field(panels[i], source.r, panels[i].r, panels[i].z - source.z).normal;
      } else {
        for (int g = 0; g < 2; ++g) {
          field += source.ring_share[g] * ring_field(panels[i], source.ring_r[g], panels[i].r,
                                                     panels[i].z - source.ring_z[g])
                                              .normal;
        }
      }
      system.at(i, j) = (i == j ? 1 : 0) - scale * field;
    }
  }
  // Each ring's drive of the panels, which becomes the charge it induces on them, and each
  // panel's potential at each ring (the ring's potential over the panel, by reciprocity): row j
  // panel j's, ring t's in column t.
  const auto cell = [M](int j, int t) { return static_cast<std::size_t>(j) * M + t; };
  std::vector<double> induced(static_cast<std::size_t>(P) * M), potential_at(induced.size());
  for (int t = 0; t < M; ++t) {
    for (int j = 0; j < P; ++j) {
      const PanelMean mean = panel_mean(rings[t], panels[j]);
      induced[cell(j, t)] = contrast * panels[j].area * mean.normal_field;
      potential_at[cell(j, t)] = mean.potential;
    }
  }
  solve_dense(system, induced.data(), M);
  // For ring t and every ring u from t on, over the panels j in turn: t's induced charge at u
  // and u's at t.
  std::vector<double> there(static_cast<std::size_t>(M)), back(there.size());
  for (int t = 0; t < M; ++t) {
    std::fill(there.begin() + t, there.end(), 0.0);
    std::fill(back.begin() + t, back.end(), 0.0);
    for (int j = 0; j < P; ++j) {
      const double induced_t = induced[cell(j, t)], potential_t = potential_at[cell(j, t)];
      const double *const induced_j = &induced[cell(j, 0)], *const potential_j =
                                                                &potential_at[cell(j, 0)];
      for (int u = t; u < M; ++u) {
        there[u] += induced_t * potential_j[u];
        back[u] += induced_j[u] * potential_t;
      }
    }
    for (int u = t; u < M; ++u) {
      const double change = (there[u] + back[u]) / 2;  // the exact kernel is symmetric
      coefficients.at(t, u) += change;
      if (u != t) coefficients.at(u, t) += change;
    }
  }
}

// The first resonance of the sections' network over the lumped figure of the same network
// (1 / (2 pi sqrt(L C)), L the sum of its inductance matrix, C the self-capacitance).
//
// Nodes 0 to S between the sections; each section an inductance, coupled to the others by their
// rings' mutual inductance (each section a ring at its turns' centre, its own inductance that of
// a ring of its turns' geometric mean distance); the node capacitance matrix C. At a resonance
// with the ends open, K^T L^-1 K u = omega^2 C u, K the branch voltages u_k - u_(k+1). The charge
// of the whole coil is its own mode (omega 0); with node 0 as reference and C replaced by its
// part free of net charge (C - C 1 1^T C / 1^T C 1), the first resonance is the largest mu of
// C' x = mu Gamma x, found by power iteration with Gamma^-1 = K^-1 L K^-T, which needs only
// running sums.
constexpr int kMostIterations = 200;

double network_over_lumped(const std::vector<Section>& sections, const Matrix& capacitance,
                           double p, double a, double self_capacitance_pf) {
  const int S = static_cast<int>(sections.size());
  if (S < 2) return 1;
  Matrix inductance(S);
  double total = 0;
  BlockSelfDistance self_distance(p, kRoundWireSelfDistance * a);
  std::vector<double> radius(static_cast<std::size_t>(S)), place(radius.size()),
      mutual(radius.size());
  for (int k = 0; k < S; ++k) {
    radius[k] = sections[k].radius();
    place[k] = sections[k].z();
  }
  for (int k = 0; k < S; ++k) {
    const Section& here = sections[k];
    const double R = radius[k];
    const double rows = here.last_layer - here.first_layer + 1;
    const double log_self = self_distance.log_of(rows, here.turns / rows);
    inductance.at(k, k) = here.turns * here.turns * kMu0 * R * (std::log(8 * R) - log_self - 2);
    ring_couplings(Coupling::mutual, R, place[k], radius.data() + k + 1, place.data() + k + 1,
                   S - k - 1, mutual.data());
    for (int m = k + 1; m < S; ++m) {
      inductance.at(k, m) = inductance.at(m, k) =
          here.turns * sections[m].turns * mutual[m - k - 1];
    }
  }
  for (double v : inductance.cell) total += v;
  // C' on nodes 1 to S.
  const int n = capacitance.n;
  std::vector<double> row_sum(static_cast<std::size_t>(n), 0);
  double all = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) row_sum[i] += capacitance.at(i, j);
    all += row_sum[i];
  }
  Matrix free_of_charge_transposed(S);
  for (int i = 0; i < S; ++i) {
    for (int j = 0; j < S; ++j) {
      free_of_charge_transposed.at(j, i) =
          capacitance.at(i + 1, j + 1) - row_sum[i + 1] * row_sum[j + 1] / all;
    }
  }
  std::vector<double> x(static_cast<std::size_t>(S)), cx(x.size()), branch(x.size()),
      flux(x.size());
  for (int i = 0; i < S; ++i) x[i] = i + 1.0;  // linear along the wire, to begin
  double mu = 0;
  for (int step = 0; step < kMostIterations; ++step) {
    multiply_by_transpose(free_of_charge_transposed, x.data(), cx.data());
    // Branch values z with K^T z = C' x: z_(j-1) = z_j - y_j from z_S = 0.
    double z = 0;
    for (int j = S; j >= 1; --j) {
      z -= cx[j - 1];
      branch[j - 1] = z;
    }
    multiply_by_transpose(inductance, branch.data(), flux.data());  // symmetric
    // Node potentials from the branch voltages: u_j = -(sum of the first j).
    double running = 0, top = 0, bottom = 0;
    for (int j = 1; j <= S; ++j) {
      running -= flux[j - 1];
      top += running * cx[j - 1];
      bottom += x[j - 1] * cx[j - 1];
      x[j - 1] = running;
    }
    const double next = top / bottom;
    double norm = 0;
    for (double v : x) norm = std::max(norm, std::abs(v));
    for (double& v : x) v /= norm;
    const bool settled = std::abs(next - mu) <= 1e-12 * std::abs(next);
    mu = next;
    if (settled) break;
    // Sections of a turn or two can leave the iteration unsettled: the lumped figure then.
    if (step == kMostIterations - 1) return 1;
  }
  if (!(mu > 0)) return 1;
  const double network_mhz = 1e3 / (2 * kPi * std::sqrt(mu));
  const double lumped_mhz = 1e3 / (2 * kPi * std::sqrt(total * self_capacitance_pf));
  return network_mhz / lumped_mhz;
}

}  // namespace

TurnCapacitance turn_capacitance(const WindingLattice& w, double enamel_permittivity,
                                 const Former& former, double inductance_uh, int most_blocks,
                                 int sections) {
  TurnCapacitance result{kNaN, kNaN, kNaN, kNaN};
  const auto allowed = [](double eps) {
    return eps >= kLeastPermittivity && eps <= kGreatestPermittivity;
  };
  if (!usable(w) || !allowed(enamel_permittivity) || !allowed(former.permittivity)) {
    return result;
  }
  const double p = w.pitch_mm, a = w.bare_mm / 2, b = p / 2;
  const double ratio = w.bare_mm / w.pitch_mm;
  // The enamelled wire as the far field sees it: a bare conductor of this radius.
  const double far_radius = b * std::pow(a / b, 1 / enamel_permittivity);
  const double contact = kEps0 * lattice_contact_capacitance(ratio, enamel_permittivity);
  const double rings_across_pitch = kEps0 / (1 + std::log(p / (2 * kPi * far_radius)) / kPi);

  const int layers = w.layers(), across = w.turns_per_layer();
  const std::int64_t N = w.turns();
  const int S = static_cast<int>(std::min<std::int64_t>(std::max(1, sections), N));
  const int nodes = S + 1;

  // Wire length before each layer; each section's first turn and its start along the wire.
  std::vector<double> before_layer(static_cast<std::size_t>(layers) + 1, 0);
  for (int l = 0; l < layers; ++l) {
    before_layer[l + 1] = before_layer[l] + w.turns_in_layer(l) * 2 * kPi * w.layer_radius_mm(l);
  }
  std::vector<std::int64_t> first_turn(static_cast<std::size_t>(nodes));
  std::vector<double> node_place(static_cast<std::size_t>(nodes));
  for (int k = 0; k < nodes; ++k) {
    first_turn[k] = N * k / S;
    const int l = static_cast<int>(std::min<std::int64_t>(first_turn[k] / across, layers));
    node_place[k] =
        k == S ? before_layer[layers]
               : before_layer[l] + static_cast<double>(first_turn[k] - std::int64_t{l} * across) *
                                       2 * kPi * w.layer_radius_mm(l);
  }

  const BlockCuts rows = block_cuts(layers, across, most_blocks, true);
  const BlockCuts cols = block_cuts(across, layers, most_blocks, false);
  std::vector<Block> grid(static_cast<std::size_t>(rows.count()) * cols.count());
  BlockPotentials potentials(grid.size(), nodes);
  std::vector<Section> wire_sections(static_cast<std::size_t>(S));
  Matrix capacitance(nodes);  // picofarads, in the node potentials
  Bonds bonds(S);

  // Each turn's share of its section's two nodes. Beyond kMostSampledLines layers or columns,
  // every g-th one is visited standing for g: the sums over neighbours vary smoothly across the
  // winding, and the turns' count stays.
  std::vector<double> section_length(static_cast<std::size_t>(S));
  for (int k = 0; k < S; ++k) section_length[k] = node_place[k + 1] - node_place[k];
  int last_section = 0;  // the turns come in order along the wire, or near it
  const auto share_at = [&](int l, int column) {
    const int along = l % 2 == 0 ? column : across - 1 - column;
    const std::int64_t n = std::int64_t{l} * across + along;
    // The section whose first turn is the last at or before n.
    int k = last_section;
    while (k + 1 < S && first_turn[k + 1] <= n) ++k;
    while (k > 0 && first_turn[k] > n) --k;
    last_section = k;
    const double middle = before_layer[l] + (along + 0.5) * 2 * kPi * w.layer_radius_mm(l);
    return NodeShare{k, (middle - node_place[k]) / section_length[k]};
  };
  const int layer_step = sampling_step(layers), column_step = sampling_step(across);
  // Where every turn is visited, each turn's share is worked out once: the share of the turn
  // beside it is the next one's, that of the turn below it was kept from the layer before.
  const bool every_turn = layer_step == 1 && column_step == 1;
  std::vector<NodeShare> layer_shares(every_turn ? static_cast<std::size_t>(across) : 0);
  std::vector<NodeShare> shares_below(layer_shares.size());
  for (int l = 0; l < layers; l += layer_step) {
    const double r = w.layer_radius_mm(l), turn_length = 2 * kPi * r;
    const int first = w.first_column(l), count = w.turns_in_layer(l);
    const int below_first = l > 0 ? w.first_column(l - 1) : 0;
    const int below_count = l > 0 ? w.turns_in_layer(l - 1) : 0;
    const double between = 2 * kPi * (r - p / 2);  // the circle where the two layers meet
    NodeShare beside;
    for (int column = first; column < first + count; column += column_step) {
      const double weight = static_cast<double>(std::min(layer_step, layers - l)) *
                            std::min(column_step, first + count - column);
      const NodeShare share = column_step == 1 && column > first ? beside : share_at(l, column);
      Section& piece = wire_sections[share.node];
      piece.turns += weight;
      piece.radius_sum += weight * r;
      piece.z_sum += weight * w.column_z_mm(column);
      piece.first_layer = std::min(piece.first_layer, l);
      piece.last_layer = std::max(piece.last_layer, std::min(l + layer_step, layers) - 1);
      const std::size_t in_block =
          static_cast<std::size_t>(rows.of[l]) * cols.count() + cols.of[column];
      Block& block = grid[in_block];
      block.turns += weight;
      block.radius_sum += weight * r;
      block.z_sum += weight * w.column_z_mm(column);
      block.first_node = std::min(block.first_node, share.node);
      block.last_node = std::max(block.last_node, share.node + 1);
      double* const potential = potentials.of(in_block);
      potential[share.node] += weight * (1 - share.share);
      potential[share.node + 1] += weight * share.share;
      if (column + 1 < first + count) {
        beside = share_at(l, column + 1);
        bonds.add(share, beside, weight * contact * turn_length);
      }
      if (l > 0 && column >= below_first && column < below_first + below_count) {
        bonds.add(share, every_turn ? shares_below[column] : share_at(l - 1, column),
                  weight * contact * between);
      }
      if (every_turn) layer_shares[column] = share;
    }
    layer_shares.swap(shares_below);
  }

  bonds.add_to(capacitance);

  // The neighbours on either side of each boundary between blocks, counted exactly.
  const auto overlap = [](int from1, int to1, int from2, int to2) {
    return std::max(0, std::min(to1, to2) - std::max(from1, from2));
  };
  for (int row = 0; row + 1 < rows.count(); ++row) {
    const int upper = rows.start[row + 1], lower = upper - 1;
    for (int col = 0; col < cols.count(); ++col) {
      grid[static_cast<std::size_t>(row) * cols.count() + col].bonds_up =
          overlap(std::max(w.first_column(lower), w.first_column(upper)),
                  std::min(w.first_column(lower) + w.turns_in_layer(lower),
                           w.first_column(upper) + w.turns_in_layer(upper)),
                  cols.start[col], cols.start[col + 1]);
    }
  }
  for (int col = 0; col + 1 < cols.count(); ++col) {
    const int right = cols.start[col + 1], left = right - 1;
    for (int l = 0; l < layers; ++l) {
      const int first = w.first_column(l), end = first + w.turns_in_layer(l);
      if (first <= left && right < end) {
        grid[static_cast<std::size_t>(rows.of[l]) * cols.count() + col].bonds_out += 1;
      }
    }
  }

  // Free space on the blocks.
  std::vector<int> used;
  for (int i = 0; i < static_cast<int>(grid.size()); ++i) {
    if (grid[i].turns > 0) {
      double* const potential = potentials.of(i);
      for (int node = 0; node < nodes; ++node) potential[node] /= grid[i].turns;
      used.push_back(i);
    }
  }
  const int M = static_cast<int>(used.size());
  std::vector<double> radius(static_cast<std::size_t>(M)), z(radius.size());
  for (int i = 0; i < M; ++i) {
    radius[i] = grid[used[i]].radius();
    z[i] = grid[used[i]].z();
  }
  Matrix coefficients(M);
  BlockSelfDistance self_distance(p, far_radius);
  double alike_radius = 0, alike_log = 0, alike_coefficient = 0;  // the block before's
  for (int i = 0; i < M; ++i) {
    const double R = radius[i];
    const int row = used[i] / cols.count();
    const double block_rows = rows.start[row + 1] - rows.start[row];
    const double log_far = self_distance.log_of(block_rows, grid[used[i]].turns / block_rows);
    if (!(R == alike_radius && log_far == alike_log)) {
      alike_coefficient = (std::log(8 * R) - log_far) / (4 * kPi * kPi * kEps0 * R);
      alike_radius = R;
      alike_log = log_far;
    }
    coefficients.at(i, i) = alike_coefficient;
    double* const row_i = coefficients.cell.data() + static_cast<std::size_t>(i) * M;
    ring_couplings(Coupling::potential, R, z[i], radius.data() + i + 1, z.data() + i + 1, M - i - 1,
                   row_i + i + 1);
    for (int j = i + 1; j < M; ++j) coefficients.at(j, i) = row_i[j];
  }
  if (former.permittivity != 1) {
    std::vector<RingPlace> rings;
    for (int i = 0; i < M; ++i) rings.push_back({radius[i], z[i]});
    const RodShape rod{w.inside_mm / 2, w.length_mm() + w.inside_mm,
                       std::max(1, former.side_panels), std::max(1, former.end_panels)};
    add_rod(rings, rod, former.permittivity, coefficients);
  }
  if (!cholesky(coefficients)) return result;
  // The blocks' charges at unit potential of each node in turn, row i block i's.
  std::vector<double> charges(static_cast<std::size_t>(M) * nodes);
  for (int i = 0; i < M; ++i) {
    std::copy_n(potentials.of(used[i]), nodes, charges.begin() + std::ptrdiff_t{i} * nodes);
  }
  cholesky_solve_columns(coefficients, charges.data(), nodes);
  // Each node's part, summed over the blocks from the first to the last with its turns (those
  // before and after add nothing).
  std::vector<double> sums(static_cast<std::size_t>(nodes)), weights(static_cast<std::size_t>(M));
  for (int other = 0; other < nodes; ++other) {
    int first = M, last = -1;
    for (int i = 0; i < M; ++i) {
      weights[i] = potentials.of(used[i])[other];
      if (weights[i] != 0) {
        first = std::min(first, i);
        last = i;
      }
    }
    std::fill(sums.begin(), sums.end(), 0.0);
    if (last >= first) {
      add_rows(sums.data(), nodes, 1,
               {charges.data() + std::ptrdiff_t{first} * nodes, nodes, &weights[first], 1},
               last - first + 1);
    }
    for (int node = 0; node < nodes; ++node) capacitance.at(other, node) += sums[node];
  }
  // Less what those rings give across each pitch between blocks, over the nodes of either.
  const auto less_rings_between = [&](std::size_t from_index, std::size_t to_index, double pairs,
                                      double span) {
    const Block &from = grid[from_index], &to = grid[to_index];
    if (pairs == 0 || to.turns == 0) return;
    const double c = rings_across_pitch * pairs / span * kPi * (from.radius() + to.radius());
    const double *const here = potentials.of(from_index), *const there = potentials.of(to_index);
    const int low = std::min(from.first_node, to.first_node);
    const int high = std::max(from.last_node, to.last_node);
    for (int i = low; i <= high; ++i) {
      const double di = here[i] - there[i];
      for (int j = low; j <= high; ++j) capacitance.at(i, j) -= c * di * (here[j] - there[j]);
    }
  };
  for (int row = 0; row < rows.count(); ++row) {
    for (int col = 0; col < cols.count(); ++col) {
      const std::size_t index = static_cast<std::size_t>(row) * cols.count() + col;
      const Block& block = grid[index];
      if (block.turns == 0) continue;
      if (col + 1 < cols.count()) {
        less_rings_between(index, index + 1, block.bonds_out, cols.span(col));
      }
      if (row + 1 < rows.count()) {
        less_rings_between(index, index + cols.count(), block.bonds_up, rows.span(row));
      }
    }
  }

  // The self-capacitance: potentials linear along the wire, 0 to 1.
  std::vector<double> linear(static_cast<std::size_t>(nodes));
  for (int k = 0; k < nodes; ++k) linear[k] = node_place[k] / node_place[S];
  double energy = 0, charge = 0, total = 0;
  for (int i = 0; i < nodes; ++i) {
    for (int j = 0; j < nodes; ++j) {
      energy += linear[i] * capacitance.at(i, j) * linear[j];
      charge += capacitance.at(i, j) * linear[j];
      total += capacitance.at(i, j);
    }
  }
  result.start_grounded_pf = energy;
  result.self_capacitance_pf = energy - charge * charge / total;  // net charge nil

  if (!(inductance_uh > 0 && std::isfinite(inductance_uh))) return result;
  result.lumped_resonance_mhz =
      1e3 / (2 * kPi * std::sqrt(inductance_uh * result.self_capacitance_pf));
  const double ratio_to_lumped =
      network_over_lumped(wire_sections, capacitance, p, a, result.self_capacitance_pf);
  result.self_resonance_mhz = result.lumped_resonance_mhz * ratio_to_lumped;
  return result;
}

double ring_potential_coefficient(double r1, double r2, double z) {
  double potential = 0;
  const double z2 = 0;
  ring_couplings(Coupling::potential, r1, z, &r2, &z2, 1, &potential);
  return potential;
}

std::vector<double> rod_potential_change(const std::vector<RingPlace>& rings, const RodShape& rod,
                                         double permittivity) {
  Matrix change(static_cast<int>(rings.size()));
  add_rod(rings, rod, permittivity, change);
  return change.cell;
}

double ring_self_potential_coefficient(double R, double a) {
  return std::log(8 * R / a) / (4 * kPi * kPi * kEps0 * R);
}

WindingLattice lattice_of_record(const DesignRecord& r) {
  WindingLattice lattice;
  lattice.inside_mm = r.A;
  lattice.pitch_mm = r.DP;
  lattice.bare_mm = r.DIA;
  lattice.plan = plan_of_turns(r.N, r.N2);
  return lattice;
}

}  // namespace layerwind
