// SPDX-License-Identifier: MIT
#include "eddy/winding_eddy_currents.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "eddy/block_sums.h"
#include "eddy/fourier.h"
#include "eddy/gmres.h"
#include "eddy/kept.h"
#include "eddy/loop_field.h"
#include "eddy/round_wire.h"
#include "eddy/vectors.h"

// Units: metres and field strength H in A/m for 1 A in the winding. The harmonic coefficients
// are scaled by the wire radius a so that all are field strengths at the wire's surface:
// u_m = c_m a^(m-1) for the applied harmonics and v_m = d_m a^-(m+1) for the turn's own
// multipoles, so that a turn answers with v_m = -chi_m conj(u_m) and a multipole v_n at offset
// t adds (-1)^m C(n+m-1, m) (a/t)^(n+m) v_n to u_m. Offsets t and coefficients are complex in
// the plane of the cross-section (axial + i radial); every coefficient is also a complex phasor
// in time, so each is kept as two phasors, its two parts in the plane.

namespace layerwind {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kMu0 = 4e-7 * kPi;
constexpr int M = kHarmonics;

// Offsets, in grid lines each way, over which the short-range couplings are summed: all orders
// n + m to the next line, up to 4 (falling at least as the fourth power of distance) to the
// line after.
constexpr int kCloseLines = 1;
constexpr int kNearLines = 2;
constexpr int kNearOrder = 4;
// Layers of at least this many grid points have their ring couplings applied through Fourier
// transforms along the layer, the products of every pair of layers side by side; a single
// column term by term. (Term by term up to seven columns cost 4 % more on generated designs,
// the transforms' products being vectors over the layers and the terms' rows a few columns.)
constexpr int kTransformColumns = 2;
// The solution's residual, relative to the applied harmonics. The figures are shown to four
// significant digits; at this residual the loss and the fall of the inductance it gives are
// within a few parts in 1e5 of the exact solution of the same equations.
constexpr double kSolverTolerance = 1e-4;

// Where the grid is lumped, blocks up to kNearBlockLengths block lengths apart (of the longer
// side) couple through sums over their turns, not as single rings; from there the difference
// fades out smoothly by kFarBlockLengths, so that no block enters or leaves with a jump as the
// blocks change shape.
constexpr double kNearBlockLengths = 2;
constexpr double kFarBlockLengths = 3;

double near_block_weight(double block_lengths) {
  if (block_lengths <= kNearBlockLengths) return 1;
  if (block_lengths >= kFarBlockLengths) return 0;
  const double x = (block_lengths - kNearBlockLengths) / (kFarBlockLengths - kNearBlockLengths);
  return 1 - x * x * (3 - 2 * x);
}

// The two parts in the plane of one harmonic, each a phasor.
struct Plane {
  Complex re, im;
};

double binomial(int n, int k) {
  double value = 1;
  for (int i = 1; i <= k; ++i) value = value * (n - k + i) / i;
  return value;
}

// (-1)^m C(n+m-1, m): how multipole n at offset t feeds harmonic m.
double coupling(int n, int m) { return (m % 2 ? -1 : 1) * binomial(n + m - 1, m); }

// The products of the solve run in single precision: they feed an iteration that stops at a
// residual of kSolverTolerance, and their seven digits move the solution by a part in a million
// or less, while twice as many points fit in each vector instruction. The couplings are made in
// double precision and rounded once.
using ProductReal = float;

// The multipoles, or the harmonics, of order m at every point as four arrays over the points:
// each of the two parts in the plane is a phasor, split into its real and imaginary parts, so
// that the sums over the points run on plain numbers.
struct PointArrays {
  std::vector<ProductReal> re_re, re_im, im_re, im_im;

  void zero(int points) {
    for (std::vector<ProductReal>* part : {&re_re, &re_im, &im_re, &im_im}) part->assign(points, 0);
  }
  // Room for `points`, left as it was: for arrays that are written whole.
};

// The products' arrays hold the grid with a margin of empty cells: kNearLines empty rows above
// and below, and kNearLines empty columns between one layer and the next, so that each
// short-range offset is one run over every layer at once with no test at the edges (the empty
// cells' multipoles are zero, and the fields summed into them are never read). kSlack more at
// each end lets the run go on in whole vectors.
constexpr int kSlack = 16;

// -feed(n, m), rounded for the products: [n - 1][m - 1] its real and imaginary parts.
using RoundedFeed = std::array<std::array<std::array<ProductReal, 2>, M>, M>;

RoundedFeed rounded_feed(const std::array<std::array<Complex, M>, M>& feed) {
  RoundedFeed rounded{};
  for (int n = 0; n < M; ++n) {
    for (int m = 0; m < M; ++m) {
      rounded[n][m] = {static_cast<ProductReal>(-feed[n][m].real()),
                       static_cast<ProductReal>(-feed[n][m].imag())};
    }
  }
  return rounded;
}

// One pass of the short-range couplings: an offset, or an offset and its mirror image, whose
// couplings differ only by the sign (-1)^(n+m) (t^-(n+m) at -t), so that the two sources are
// added or subtracted before the one product.
struct NearPass {
  RoundedFeed feed;
  bool fourth_order_only;  // orders up to kNearOrder, else up to 2M
  bool mirrored;
  int shift;  // cells from the source to the observer; the mirror's source is as far ahead
};

class Winding {
 public:
  Winding(const TurnLattice& lattice, double wire_radius_mm);

  int points() const { return layers_ * columns_; }
  // Where point (layer, column) sits in the products' arrays, and how many cells they hold.
  int stride() const { return columns_ + kNearLines; }
  int cell(int layer, int column) const {
    return kSlack + (layer + kNearLines) * stride() + column;
  }
  int cells() const { return cell(layers_ + kNearLines, 0) + kSlack; }
  int unknowns() const { return 2 * M * points(); }

  // The harmonics applied by the winding's currents, u0.
  const std::vector<Complex>& applied() const { return applied_; }

  // out = x - A(V x): x the applied harmonics, V the turns' answer, A the couplings.
  void apply(const std::vector<Complex>& x, const std::array<Complex, M>& chi,
             std::vector<Complex>& out) const;

  // Loss over I^2 / 2 and the impedance added, from the solved harmonics u.
  void figures(const std::vector<Complex>& u, const std::array<Complex, M>& chi, double omega,
               EddyCurrents& result) const;

 private:
  Plane at(const std::vector<Complex>& x, int k, int m) const {
    const int index = k * M + (m - 1);
    return {x[index], x[points() * M + index]};
  }
  void add(std::vector<Complex>& x, int k, int m, Plane p) const {
    const int index = k * M + (m - 1);
    x[index] += p.re;
    x[points() * M + index] += p.im;
  }
  void add(std::vector<Complex>& x, int k, int m, double weight, Complex w) const {
    add(x, k, m, {weight * w.real(), weight * w.imag()});
  }
  std::size_t dipole_index(int io, int is, int offset) const {
    return (static_cast<std::size_t>(io) * layers_ + is) * (2 * columns_ - 1) + columns_ - 1 +
           offset;
  }
  using FieldParts = std::array<double, 4>;  // Hr, Hz, dHr/dz, dHz/dz
  void build_ring_couplings();
  using Couplings = std::array<double, 4>;  // zr, rr, zz, rz
  void put_coupling(int io, int is, int offset, const Couplings& c, bool add);
  void store_ring(int io, int is, int dj, double r, double R, double z, const FieldParts& f,
                  FieldParts* along);
  void add_currents_field(int is, const FieldParts* along, FieldParts* sources,
                          FieldParts* others) const;
  void add_own_and_currents(const std::vector<FieldParts>& sources,
                            const std::vector<FieldParts>& others);
  void build_near_couplings();
  // The currents' harmonics from near grid points, gathered before they join applied_: each
  // harmonic's two parts in the plane (real here) over the points.
  using NearCurrents = std::array<std::vector<double>, 2 * M>;
  // What the grid points at one offset add to the harmonics at a turn of radius r, per turn they
  // stand for: u_1 = dipole + (bend - j own (ln(8 r / p) - 1/2) / (4 pi)) / r, u_2 = quadrupole,
  // u_3 = hexapole.
  struct NearTerms {
    Complex dipole, bend, quadrupole, hexapole;
    double own = 0;
  };
  NearTerms near_terms(int di, int dj, const BlockSums& sums, double weight,
                       const std::array<Complex, kMostSumOrder + 1>& beyond_ring,
                       const std::array<Complex, kMostSumOrder + 1>& per_turn,
                       bool short_range) const;
  void add_near_currents(int di, int dj, const NearTerms& terms, NearCurrents& currents) const;
  void add_separable_near_currents(int layer_reach, int column_reach,
                                   const std::vector<NearTerms>& terms,
                                   NearCurrents& currents) const;
  void build_spectra();
  void round_for_products();
  void add_ring_dipole_fields(const PointArrays& dipoles, PointArrays& field) const;
  void add_ring_dipole_fields_by_transforms(const PointArrays& dipoles, PointArrays& field) const;
  void add_near_fields() const;
  void make_near_passes();

  int layers_, columns_;
  double a_, fine_pitch_, layer_block_, column_block_;
  bool lumped_;
  std::vector<double> radius_, weight_;
  // The lines' weights, whose products weight_ holds; empty where it holds a wound lattice's.
  std::vector<double> layer_weights_, column_weights_;
  // Per pair of layers and column offset (observer's column less the source's): the field at
  // the observer of a source turn's dipole 2 pi a^2 v_1, Hr from its axial and radial parts
  // and Hz from them. Only where the layers are too short for the transforms.
  std::array<std::vector<double>, 4> dipole_;
  // Where they are not, the same couplings packed for build_spectra(), while it is to come:
  // zr - zz and rr + rz at [bit-reversed transform point * layers^2 + is * layers + io], the
  // column offsets behind on the last points. In a scratch of the thread's that outlives the
  // winding, so that design after design makes no fresh pages.
  double* packed_re_ = nullptr;
  double* packed_im_ = nullptr;
  std::vector<std::size_t> packed_rows_;  // where each offset's row starts, at [offset + C - 1]
  // Along a layer the ring couplings of a pair of layers make a Toeplitz matrix, applied as a
  // circular convolution on `fourier_`'s points (at least 2C - 1, so nothing wraps round). The
  // transforms of the couplings over the column offset, at [(point * layers + is) * layers + io]:
  // those of the even couplings (zr, rz) are real, those of the odd ones (rr, zz) i times the
  // value held. The inverse transform's 1 / size is in them.
  std::optional<Fourier> fourier_;
  // dipole_ rounded for the products, and those transforms, made in double precision and
  // rounded once.
  std::array<std::vector<ProductReal>, 4> product_dipole_, product_spectrum_;
  std::vector<Complex> applied_;
  // How multipole n of a neighbouring grid point (the point itself too, where lumped), per
  // turn it stands for, feeds harmonic m here: the short-range couplings at one offset, the
  // orders n + m from 3 to `highest_order` (none of the others is taken).
  struct Near {
    int layer_offset, column_offset;
    int highest_order;
    std::array<std::array<Complex, M>, M> feed;  // [n - 1][m - 1]
  };
  std::vector<Near> near_;
  std::vector<NearPass> near_passes_;              // near_ for the products
  mutable std::array<PointArrays, M> multipoles_;  // scratch for apply(): V x, margins zero
  mutable std::array<PointArrays, M> fields_;      // and A (V x)
  mutable PointArrays source_spectra_;             // per layer: the dipoles' axial and radial parts
  mutable PointArrays layer_field_;                // Hr and Hz transformed, then along one layer
};

Winding::Winding(const TurnLattice& lattice, double wire_radius_mm)
    : layers_(static_cast<int>(lattice.layers.position.size())),
      columns_(static_cast<int>(lattice.columns.position.size())),
      a_(wire_radius_mm * 1e-3),
      fine_pitch_(lattice.wire_pitch * 1e-3),
      layer_block_(lattice.layers.block),
      column_block_(lattice.columns.block),
      lumped_(lattice.layers.block > 1 || lattice.columns.block > 1) {
  for (int i = 0; i < layers_; ++i) {
    for (int j = 0; j < columns_; ++j) {
      radius_.push_back(lattice.layers.position[i] * 1e-3);
      weight_.push_back(lattice.layers.weight[i] * lattice.columns.weight[j]);
    }
  }
  // A wound lattice's partial layer: the turns each point holds, none where the layer is empty.
  if (!lattice.point_weight.empty()) {
    weight_ = lattice.point_weight;
  } else {
    layer_weights_ = lattice.layers.weight;
    column_weights_ = lattice.columns.weight;
  }
  applied_.assign(unknowns(), 0);
  if (columns_ >= kTransformColumns) fourier_.emplace(power_of_two_at_least(2 * columns_ - 1));
  build_ring_couplings();
  build_near_couplings();
  if (fourier_) build_spectra();
  round_for_products();
  make_near_passes();
  // The products need only their rounded copies: the rest is given back at once.
  for (std::vector<double>& part : dipole_) std::vector<double>().swap(part);
  std::vector<Near>().swap(near_);
  for (PointArrays& v : multipoles_) v.zero(cells());
}

void Winding::round_for_products() {
  if (fourier_) return;  // build_spectra() rounded the transforms
  for (int c = 0; c < 4; ++c) product_dipole_[c].assign(dipole_[c].begin(), dipole_[c].end());
}

// The transforms of the ring couplings, all four in one: an even real sequence e and an odd one
// o transform to a real even E and i times a real odd S, so e + i o transforms to the real E - S,
// whose even and odd parts in the frequency are E and -S. Two such, x1 = zr + i rr and
// x2 = rz + i zz, go as y = x1 + i x2 = (zr - zz) + i (rr + rz): the real part of y's transform is
// x1's and the imaginary part x2's.
void Winding::build_spectra() {
  const int size = fourier_->size();
  const int pairs = layers_ * layers_;  // pair is * layers + io, side by side
  const std::size_t total = static_cast<std::size_t>(pairs) * size;
  double* re = packed_re_;
  double* im = packed_im_;
  fourier_->forward_from_bit_reversed(re, im, pairs);
  for (std::vector<ProductReal>& part : product_spectrum_) part.resize(total);
  // 1 / (2 size) is a power of two: the product is the quotient exactly.
  const double half_over_size = 0.5 / size;
  for (int f = 0; f < size; ++f) {
    const std::size_t here = static_cast<std::size_t>(f) * pairs;
    const std::size_t mirror = static_cast<std::size_t>(f == 0 ? 0 : size - f) * pairs;
    ProductReal* zr = &product_spectrum_[0][here];
    ProductReal* rr = &product_spectrum_[1][here];
    ProductReal* zz = &product_spectrum_[2][here];
    ProductReal* rz = &product_spectrum_[3][here];
    for (int pair = 0; pair < pairs; ++pair) {
      zr[pair] = static_cast<ProductReal>((re[here + pair] + re[mirror + pair]) * half_over_size);
      rr[pair] = static_cast<ProductReal>((re[mirror + pair] - re[here + pair]) * half_over_size);
      rz[pair] = static_cast<ProductReal>((im[here + pair] + im[mirror + pair]) * half_over_size);
      zz[pair] = static_cast<ProductReal>((im[mirror + pair] - im[here + pair]) * half_over_size);
    }
  }
  packed_re_ = packed_im_ = nullptr;
  std::vector<std::size_t>().swap(packed_rows_);
}

// The couplings of layer is at layer io at a column offset, into dipole_ or packed for the
// transforms: in place of what is there, or added to it.
void Winding::put_coupling(int io, int is, int offset, const Couplings& c, bool add) {
  const auto put = [add](double& to, double value) { to = add ? to + value : value; };
  if (fourier_) {
    const std::size_t at = packed_rows_[columns_ - 1 + offset] + is * layers_ + io;
    put(packed_re_[at], c[0] - c[2]);
    put(packed_im_[at], c[1] + c[3]);
  } else {
    const std::size_t at = dipole_index(io, is, offset);
    for (int part = 0; part < 4; ++part) put(dipole_[part][at], c[part]);
  }
}

// The couplings at a ring of radius r (layer io) of a ring of radius R (layer is) dj columns
// and z metres behind it, from the field f there, and their mirror image dj columns ahead; the
// field itself into along[offset + C - 1].
void Winding::store_ring(int io, int is, int dj, double r, double R, double z, const FieldParts& f,
                         FieldParts* along) {
  // Source moved along z: minus the axial derivative. Along R: from the field's homogeneity of
  // degree -1 and its vanishing curl and divergence.
  const double p = 2 * kPi * a_ * a_, p_over_R = p / R;
  const Couplings ahead{-p * f[2], p_over_R * (r * f[3] - z * f[2]), -p * f[3],
                        -p_over_R * (f[1] + r * f[2] + z * f[3])};
  // Mirrored offsets: the radial shift's Hr and the axial shift's Hz change sign.
  put_coupling(io, is, dj, ahead, false);
  put_coupling(io, is, -dj, {ahead[0], -ahead[1], -ahead[2], ahead[3]}, false);
  along[columns_ - 1 + dj] = f;
  along[columns_ - 1 - dj] = {-f[0], f[1], f[2], -f[3]};
}

// Along a pair of layers the couplings depend on the column offset only, and the field of the
// inner ring at the outer follows from that of the outer at the inner: the flux between two
// rings is the same both ways (their mutual inductance), and homogeneous of degree 1 in r, R
// and z, so that r d/dr + R d/dR + z d/dz leaves it as it is. One ring field for each pair of
// layers and each column offset, then, serves four couplings.
void Winding::build_ring_couplings() {
  const int span = 2 * columns_ - 1;
  const std::size_t pairs = static_cast<std::size_t>(layers_) * layers_;
  if (fourier_) {
    // Every point is written below but those between the offsets ahead and behind and a
    // layer's own ring at offset 0.
    const int size = fourier_->size();
    const std::size_t total = pairs * size;
    thread_local std::vector<double> scratch;
    if (scratch.size() < 2 * total) scratch.resize(2 * total);
    packed_re_ = scratch.data();
    packed_im_ = scratch.data() + total;
    packed_rows_.resize(span);
    for (int offset = 1 - columns_; offset < columns_; ++offset) {
      const int point = offset < 0 ? offset + size : offset;
      packed_rows_[columns_ - 1 + offset] = fourier_->bit_reversed(point) * pairs;
    }
    for (int point = columns_; point <= size - columns_; ++point) {
      const std::size_t row = fourier_->bit_reversed(point) * pairs;
      std::fill(&packed_re_[row], &packed_re_[row + pairs], 0.0);
      std::fill(&packed_im_[row], &packed_im_[row + pairs], 0.0);
    }
    for (int layer = 0; layer < layers_; ++layer) {  // at point 0, which stays where it is
      packed_re_[layer * layers_ + layer] = packed_im_[layer * layers_ + layer] = 0;
    }
  } else {
    for (std::vector<double>& part : dipole_) part.assign(pairs * span, 0);
  }
  // One pair of layers' fields along the column offsets; per observing layer the sources'
  // fields along them, summed over the source layers with each one's first weight; and at every
  // turn what the columns of other weights add.
  std::vector<FieldParts> along(span), sources(static_cast<std::size_t>(layers_) * span),
      others(points());
  const double axial_pitch = fine_pitch_ * column_block_;
  std::vector<double> offsets(columns_);
  for (int dj = 0; dj < columns_; ++dj) offsets[dj] = dj * axial_pitch;
  std::vector<LoopField> fields(columns_);
  for (int io = 0; io < layers_; ++io) {
    const double r = radius_[io * columns_];
    for (int is = io; is < layers_; ++is) {
      const double R = radius_[is * columns_];
      const int first = io == is ? 1 : 0;
      loop_fields(R, r, offsets.data() + first, columns_ - first, fields.data() + first);
      along[columns_ - 1] = {};  // a ring's own field is the turn's, taken apart
      for (int dj = first; dj < columns_; ++dj) {
        const LoopField& f = fields[dj];
        store_ring(io, is, dj, r, R, offsets[dj], {f.Hr, f.Hz, f.dHr_dz, f.dHz_dz}, along.data());
      }
      add_currents_field(is, along.data(), &sources[io * span], &others[io * columns_]);
      if (is == io) continue;
      // At R from the ring of radius r: Hr = -(1/R) d(flux)/dz and Hz = (1/R) d(flux)/dR.
      const double ratio = r / R, over_square = 1 / (R * R);
      for (int dj = 0; dj < columns_; ++dj) {
        const double z = offsets[dj];
        const LoopField& f = fields[dj];
        store_ring(is, io, dj, R, r, z,
                   {ratio * f.Hr, (f.flux - r * r * f.Hz + r * z * f.Hr) * over_square,
                    ratio * f.dHr_dz, r * (z * f.dHr_dz - r * f.dHz_dz) * over_square},
                   along.data());
      }
      add_currents_field(io, along.data(), &sources[is * span], &others[is * columns_]);
    }
  }
  add_own_and_currents(sources, others);
}

// The field of the currents in layer is at one observing layer, from that pair's fields along
// the column offsets (along[offset + C - 1]): into `sources` with the layer's first weight, and
// into `others`, turn by turn, for each column whose weight differs from it.
void Winding::add_currents_field(int is, const FieldParts* along, FieldParts* sources,
                                 FieldParts* others) const {
  const int span = 2 * columns_ - 1;
  const double base = weight_[is * columns_];
  for (int t = 0; t < span; ++t) {
    for (int c = 0; c < 4; ++c) sources[t][c] += base * along[t][c];
  }
  for (int js = 0; js < columns_; ++js) {
    const double extra = weight_[is * columns_ + js] - base;
    if (extra == 0) continue;
    for (int jo = 0; jo < columns_; ++jo) {
      for (int c = 0; c < 4; ++c) others[jo][c] += extra * along[jo - js + columns_ - 1][c];
    }
  }
}

// The currents' uniform field and gradient at every turn, and the turn's own ring. Along the
// observing layer, the sum over a source layer's columns is a difference of running sums over
// the column offsets.
void Winding::add_own_and_currents(const std::vector<FieldParts>& sources,
                                   const std::vector<FieldParts>& others) {
  const int span = 2 * columns_ - 1;
  std::vector<FieldParts> running(span + 1);
  for (int io = 0; io < layers_; ++io) {
    const FieldParts* f = &sources[io * span];
    for (int t = 0; t < span; ++t) {
      for (int c = 0; c < 4; ++c) running[t + 1][c] = running[t][c] + f[t][c];
    }
    const double r = radius_[io * columns_];
    const double own = (std::log(8 * r / a_) - 1.5) / (4 * kPi * r);
    for (int jo = 0; jo < columns_; ++jo) {
      const int k = io * columns_ + jo;
      FieldParts sum;
      for (int c = 0; c < 4; ++c)
        sum[c] = running[jo + columns_][c] - running[jo][c] + others[k][c];
      add(applied_, k, 1, {-sum[0], -(sum[1] + own)});
      add(applied_, k, 2, {-0.5 * a_ * sum[2], -0.5 * a_ * sum[3]});
    }
  }
}

// The block sums at (di, dj) grid lines from those at (|di|, |dj|): the blocks' symmetry in
// each axis turns t into conj(t) (radially) or -conj(t) (axially).
BlockSums sums_at(const BlockSums& at_magnitudes, int di, int dj) {
  BlockSums sums = at_magnitudes;
  for (int n = 1; n <= kMostSumOrder; ++n) {
    if (di < 0) sums.power[n] = std::conj(sums.power[n]);
    if (dj < 0) sums.power[n] = (n % 2 ? -1.0 : 1.0) * std::conj(sums.power[n]);
  }
  if ((di < 0) != (dj < 0)) sums.direction = std::conj(sums.direction);
  return sums;
}

// The short-range couplings, between straight wires: each grid point's block sums (single
// terms where the grid is not lumped) for the higher orders, and where it is lumped, the
// difference between a block's sums and a single ring for the orders the rings carry.
void Winding::build_near_couplings() {
  const double cells = layer_block_ * column_block_;
  const double longest = std::max(layer_block_, column_block_);
  auto reach = [&](double block, int lines) {
    const int blocks =
        lumped_ ? static_cast<int>(std::ceil(kFarBlockLengths * longest / block)) : 0;
    return std::min(std::max(kNearLines, blocks), lines - 1);
  };
  const int layer_reach = reach(layer_block_, layers_),
            column_reach = reach(column_block_, columns_);
  // (a / p)^order, the wire's radius over the pitch.
  std::array<double, 2 * M + 1> scale{1};
  for (int order = 1; order <= 2 * M; ++order) scale[order] = scale[order - 1] * a_ / fine_pitch_;
  // The sums for each (|di|, |dj|), made once: the four signs share them.
  std::vector<std::optional<BlockSums>> quadrant((layer_reach + 1) * (column_reach + 1));
  auto quadrant_sums = [&](int di, int dj) -> const BlockSums& {
    std::optional<BlockSums>& sums = quadrant[std::abs(di) * (column_reach + 1) + std::abs(dj)];
    if (!sums) {
      sums = block_sums(layer_block_, column_block_, std::abs(di) * layer_block_,
                        std::abs(dj) * column_block_);
    }
    return *sums;
  };
  NearCurrents currents;
  for (std::vector<double>& part : currents) part.assign(points(), 0);
  // Where each point's turns are its layer's share times its column's, the offsets but the
  // point's own are summed as a correlation along the columns for each layer offset first.
  const bool separable = layer_weights_.size() == static_cast<std::size_t>(layers_);
  std::vector<NearTerms> separable_terms(separable ? (2 * layer_reach + 1) * (2 * column_reach + 1)
                                                   : 0);
  for (int di = -layer_reach; di <= layer_reach; ++di) {
    for (int dj = -column_reach; dj <= column_reach; ++dj) {
      const bool own = di == 0 && dj == 0;
      const int lines = std::max(std::abs(di), std::abs(dj));
      const bool short_range = lines <= kNearLines;
      const Complex centre(dj * column_block_, di * layer_block_);
      const double weight = lumped_ ? near_block_weight(std::abs(centre) / longest) : 0;
      if (!short_range && weight == 0) continue;
      if (own && !lumped_) continue;
      const Complex inverse_centre = own ? 0.0 : std::conj(centre) / std::norm(centre);
      const BlockSums sums = sums_at(quadrant_sums(di, dj), di, dj);
      // What a single ring already carries, per turn, in pitches.
      std::array<Complex, kMostSumOrder + 1> per_turn{}, beyond_ring{};
      Complex power = 1;
      for (int order = 1; order <= kMostSumOrder; ++order) {
        if (!own) power *= inverse_centre;
        per_turn[order] = sums.power[order] / cells;
        beyond_ring[order] = weight * (per_turn[order] - (own ? 0.0 : power));
      }
      // Dipoles: the rings carry them; a lumped block's sums correct the ring table.
      if (lumped_) {
        const Complex c = scale[2] * coupling(1, 1) * beyond_ring[2];
        for (int io = std::max(0, di); io < std::min(layers_, layers_ + di); ++io) {
          put_coupling(io, io - di, dj, {-c.real(), c.imag(), -c.imag(), -c.real()}, true);
        }
      }
      if (short_range) {
        Near near{di, dj, lines <= kCloseLines ? 2 * M : kNearOrder, {}};
        for (int n = 1; n <= M; ++n) {
          for (int m = 1; m <= M; ++m) {
            const int order = n + m;
            if (order < 3 || order > near.highest_order) continue;
            near.feed[n - 1][m - 1] = scale[order] * coupling(n, m) * per_turn[order];
          }
        }
        near_.push_back(near);
      }
      const NearTerms terms = near_terms(di, dj, sums, weight, beyond_ring, per_turn, short_range);
      if (separable && !own) {
        separable_terms[(di + layer_reach) * (2 * column_reach + 1) + dj + column_reach] = terms;
      } else {
        add_near_currents(di, dj, terms, currents);
      }
    }
  }
  if (separable) add_separable_near_currents(layer_reach, column_reach, separable_terms, currents);
  for (int k = 0; k < points(); ++k) {
    for (int m = 1; m <= M; ++m)
      add(applied_, k, m, {currents[2 * m - 2][k], currents[2 * m - 1][k]});
  }
}

// The currents' harmonics from the grid points at (di, dj): (1 / 2 pi)(-1)^m / (m t^m) per
// ampere-turn, t in metres. And where lumped, what the curvature of the block's rings adds
// beyond a single ring: near a ring the field gains -j (ln(8r / |t|) - 1/2) + (j / 2) conj(t) / t
// over 4 pi r (in u_1), from the same expansion of the flux function as the turn's own ring.
Winding::NearTerms Winding::near_terms(int di, int dj, const BlockSums& sums, double weight,
                                       const std::array<Complex, kMostSumOrder + 1>& beyond_ring,
                                       const std::array<Complex, kMostSumOrder + 1>& per_turn,
                                       bool short_range) const {
  const bool own = di == 0 && dj == 0;
  const double cells = layer_block_ * column_block_;
  const Complex centre(dj * column_block_, di * layer_block_);
  const double logs = sums.log_distance - (own ? 0 : cells * 0.5 * std::log(std::norm(centre)));
  const Complex turns =
      sums.direction -
      (own ? 0.0 : cells * std::conj(centre) * std::conj(centre) / std::norm(centre));
  const double others = own ? cells - 1 : 0;  // turns the ring's count leaves out
  const double p = fine_pitch_;
  NearTerms terms;
  terms.dipole = -beyond_ring[1] / (2 * kPi * p);
  terms.quadrupole = a_ * beyond_ring[2] / (4 * kPi * p * p);
  terms.hexapole = short_range ? -a_ * a_ * per_turn[3] / (6 * kPi * p * p * p) : 0.0;
  if (weight > 0) {
    terms.bend = weight / cells * (Complex(0, logs) + Complex(0, 0.5) * turns) / (4 * kPi);
    terms.own = weight / cells * others;
  }
  return terms;
}

void Winding::add_near_currents(int di, int dj, const NearTerms& terms,
                                NearCurrents& currents) const {
  const int first_column = std::max(0, dj);
  const int count = std::min(columns_, columns_ + dj) - first_column;
  const bool hexapole = terms.hexapole != 0.0;
  for (int io = std::max(0, di); io < std::min(layers_, layers_ + di); ++io) {
    const double r = radius_[io * columns_];
    const double own_logs = terms.own != 0 ? terms.own * (std::log(8 * r / fine_pitch_) - 0.5) : 0;
    const Complex u1 = terms.dipole + (terms.bend - Complex(0, own_logs / (4 * kPi))) / r;
    const int k = io * columns_ + first_column;
    const double* w = &weight_[k - di * columns_ - dj];
    const std::array<double, 2 * M> parts{u1.real(),
                                          u1.imag(),
                                          terms.quadrupole.real(),
                                          terms.quadrupole.imag(),
                                          terms.hexapole.real(),
                                          terms.hexapole.imag()};
    for (int part = 0; part < (hexapole ? 2 * M : 4); ++part) {
      double* out = &currents[part][k];
      const double value = parts[part];
      for (int j = 0; j < count; ++j) out[j] += w[j] * value;
    }
  }
}

// The same for every offset but (0, 0) at once, where the points' turns are the products of
// their lines' weights: for each layer offset, the correlation along the columns of the column
// weights with each term, then that row times each layer's weight (and 1 / r for the bend).
void Winding::add_separable_near_currents(int layer_reach, int column_reach,
                                          const std::vector<NearTerms>& terms,
                                          NearCurrents& currents) const {
  constexpr int kParts = 8;  // dipole, bend, quadrupole, hexapole; real and imaginary
  std::array<std::vector<double>, kParts> row;
  for (int di = -layer_reach; di <= layer_reach; ++di) {
    for (std::vector<double>& part : row) part.assign(columns_, 0);
    for (int dj = -column_reach; dj <= column_reach; ++dj) {
      const NearTerms& t = terms[(di + layer_reach) * (2 * column_reach + 1) + dj + column_reach];
      const std::array<double, kParts> value{
          t.dipole.real(),     t.dipole.imag(),     t.bend.real(),     t.bend.imag(),
          t.quadrupole.real(), t.quadrupole.imag(), t.hexapole.real(), t.hexapole.imag()};
      const int first_column = std::max(0, dj);
      const int count = std::min(columns_, columns_ + dj) - first_column;
      const double* w = &column_weights_[first_column - dj];
      for (int part = 0; part < kParts; ++part) {
        if (value[part] == 0) continue;
        double* out = &row[part][first_column];
        for (int j = 0; j < count; ++j) out[j] += w[j] * value[part];
      }
    }
    for (int io = std::max(0, di); io < std::min(layers_, layers_ + di); ++io) {
      const double w = layer_weights_[io - di], over_r = 1 / radius_[io * columns_];
      for (int jo = 0; jo < columns_; ++jo) {
        const int k = io * columns_ + jo;
        currents[0][k] += w * (row[0][jo] + row[2][jo] * over_r);
        currents[1][k] += w * (row[1][jo] + row[3][jo] * over_r);
        currents[2][k] += w * row[4][jo];
        currents[3][k] += w * row[5][jo];
        currents[4][k] += w * row[6][jo];
        currents[5][k] += w * row[7][jo];
      }
    }
  }
}

// field += zr axial + rr radial and += zz axial + rz radial over `count` observers, each
// phasor in its two real parts: the innermost loop of the ring couplings, on arrays that do
// not overlap.
void add_ring_row(int count, const ProductReal* __restrict zr, const ProductReal* __restrict rr,
                  const ProductReal* __restrict zz, const ProductReal* __restrict rz,
                  ProductReal axial_re, ProductReal axial_im, ProductReal radial_re,
                  ProductReal radial_im, ProductReal* __restrict hr_re,
                  ProductReal* __restrict hr_im, ProductReal* __restrict hz_re,
                  ProductReal* __restrict hz_im) {
  for (int jo = 0; jo < count; ++jo) {
    hr_re[jo] += zr[jo] * axial_re + rr[jo] * radial_re;
    hr_im[jo] += zr[jo] * axial_im + rr[jo] * radial_im;
    hz_re[jo] += zz[jo] * axial_re + rz[jo] * radial_re;
    hz_im[jo] += zz[jo] * axial_im + rz[jo] * radial_im;
  }
}

// Each order's four parts of the multipoles at a pass's source cells (and at its mirror's), and
// of the field at the observers.
struct NearPointers {
  std::array<std::array<const ProductReal*, 4>, M> source, mirror;
  std::array<std::array<ProductReal*, 4>, M> field;
};

// Loads and stores of a vector of T's lanes, unaligned; by reference, since a vector wider than
// the baseline's registers is not passed by value.
template <typename T>
[[gnu::always_inline]] inline void load(T& value, const ProductReal* from) {
  std::memcpy(&value, from, sizeof value);
}
template <typename T>
[[gnu::always_inline]] inline void add_load(T& value, const ProductReal* from, bool subtract) {
  T more;
  std::memcpy(&more, from, sizeof more);
  if (subtract) {
    value -= more;
  } else {
    value += more;
  }
}
template <typename T>
[[gnu::always_inline]] inline void store(ProductReal* to, const T& value) {
  std::memcpy(to, &value, sizeof value);
}

// The pass for the points from k on, as many as T holds: every harmonic's field loaded and
// stored once, field_m += -feed(n, m) v_n for the orders n + m from 3 to kHighestOrder, in the
// order of n.
template <typename T, int kHighestOrder, bool kMirrored>
[[gnu::always_inline]] inline void add_near_points(int k, const NearPass& pass,
                                                   const NearPointers& at) {
  for (int m = 0; m < M; ++m) {
    T re_re, re_im, im_re, im_im;
    load(re_re, at.field[m][0] + k);
    load(re_im, at.field[m][1] + k);
    load(im_re, at.field[m][2] + k);
    load(im_im, at.field[m][3] + k);
    for (int n = 0; n < M; ++n) {
      const int order = n + m + 2;
      if (order < 3 || order > kHighestOrder) continue;
      const std::array<const ProductReal*, 4>& from = at.source[n];
      T v0, v1, v2, v3;
      load(v0, from[0] + k);
      load(v1, from[1] + k);
      load(v2, from[2] + k);
      load(v3, from[3] + k);
      if constexpr (kMirrored) {
        const std::array<const ProductReal*, 4>& ahead = at.mirror[n];
        const bool odd = order % 2 == 1;
        add_load(v0, ahead[0] + k, odd);
        add_load(v1, ahead[1] + k, odd);
        add_load(v2, ahead[2] + k, odd);
        add_load(v3, ahead[3] + k, odd);
      }
      const ProductReal fr = pass.feed[n][m][0], fi = pass.feed[n][m][1];
      re_re += fr * v0 - fi * v2;
      re_im += fr * v1 - fi * v3;
      im_re += fr * v2 + fi * v0;
      im_im += fr * v3 + fi * v1;
    }
    store(at.field[m][0] + k, re_re);
    store(at.field[m][1] + k, re_im);
    store(at.field[m][2] + k, im_re);
    store(at.field[m][3] + k, im_im);
  }
}

// The pass over `count` points, in steps of kLanes (count a multiple of it).
template <typename T, int kLanes, int kHighestOrder>
[[gnu::always_inline]] inline void add_near_pass_of_order(int count, const NearPass& pass,
                                                          const NearPointers& at) {
  if (pass.mirrored) {
    for (int k = 0; k < count; k += kLanes) add_near_points<T, kHighestOrder, true>(k, pass, at);
  } else {
    for (int k = 0; k < count; k += kLanes) add_near_points<T, kHighestOrder, false>(k, pass, at);
  }
}
template <typename T, int kLanes>
[[gnu::always_inline]] inline void add_near_pass(int count, const NearPass& pass,
                                                 const NearPointers& at) {
  if (pass.fourth_order_only) {
    add_near_pass_of_order<T, kLanes, kNearOrder>(count, pass, at);
  } else {
    add_near_pass_of_order<T, kLanes, 2 * M>(count, pass, at);
  }
}

// As many points at a time as the processor's vectors hold floats: four on every x86-64, eight
// where it has AVX2 (chosen as the program runs; the sums are the same either way, element by
// element, with no fused multiply-add).
#if defined(__SSE2__)
constexpr int kMostLanes = 8;
using FourPoints = ProductReal __attribute__((vector_size(4 * sizeof(ProductReal))));
void add_near_pass_baseline(int count, const NearPass& pass, const NearPointers& at) {
  add_near_pass<FourPoints, 4>(count, pass, at);
}
#else
// One point at a time, the orders and the mirror decided as it goes: one small loop for the
// page, which counts its bytes.
constexpr int kMostLanes = 1;
void add_near_pass_baseline(int count, const NearPass& pass, const NearPointers& at) {
  const int highest = pass.fourth_order_only ? kNearOrder : 2 * M;
  for (int k = 0; k < count; ++k) {
    for (int m = 0; m < M; ++m) {
      for (int n = 0; n < M; ++n) {
        const int order = n + m + 2;
        if (order < 3 || order > highest) continue;
        ProductReal v[4];
        for (int part = 0; part < 4; ++part) {
          v[part] = at.source[n][part][k];
          if (pass.mirrored) v[part] += (order % 2 ? -1 : 1) * at.mirror[n][part][k];
        }
        const ProductReal fr = pass.feed[n][m][0], fi = pass.feed[n][m][1];
        at.field[m][0][k] += fr * v[0] - fi * v[2];
        at.field[m][1][k] += fr * v[1] - fi * v[3];
        at.field[m][2][k] += fr * v[2] + fi * v[0];
        at.field[m][3][k] += fr * v[3] + fi * v[1];
      }
    }
  }
}
#endif

#if LAYERWIND_HAVE_AVX2_DISPATCH
using EightPoints = ProductReal __attribute__((vector_size(8 * sizeof(ProductReal))));
__attribute__((target("avx2"))) void add_near_pass_avx2(int count, const NearPass& pass,
                                                        const NearPointers& at) {
  add_near_pass<EightPoints, 8>(count, pass, at);
}
#endif

using NearPassRunner = void (*)(int, const NearPass&, const NearPointers&);
NearPassRunner near_pass_runner() {
#if LAYERWIND_HAVE_AVX2_DISPATCH
  if (field_loops_take_avx2()) return add_near_pass_avx2;
#endif
  return add_near_pass_baseline;
}

// The field of every turn's dipole as a ring at every turn: Hr into the first part of the
// first harmonic, Hz into the second.
void Winding::add_ring_dipole_fields(const PointArrays& dipoles, PointArrays& field) const {
  for (int io = 0; io < layers_; ++io) {
    const int row = cell(io, 0);
    for (int is = 0; is < layers_; ++is) {
      for (int js = 0; js < columns_; ++js) {
        const int j = cell(is, js);
        const std::size_t first = dipole_index(io, is, -js);
        add_ring_row(columns_, &product_dipole_[0][first], &product_dipole_[1][first],
                     &product_dipole_[2][first], &product_dipole_[3][first], dipoles.re_re[j],
                     dipoles.re_im[j], dipoles.im_re[j], dipoles.im_im[j], &field.re_re[row],
                     &field.re_im[row], &field.im_re[row], &field.im_im[row]);
      }
    }
  }
}

// HR += E_zr A + i S_rr B and HZ += i S_zz A + E_rz B at one point of the transforms, for every
// observing layer: A and B the transforms of a source layer's axial and radial dipoles there, HR
// and HZ those of the field at the observing layers, the couplings' transforms along them.
[[gnu::always_inline]] inline void add_transformed_row(
    int count, const ProductReal* __restrict zr, const ProductReal* __restrict rr,
    const ProductReal* __restrict zz, const ProductReal* __restrict rz, ProductReal a_re,
    ProductReal a_im, ProductReal b_re, ProductReal b_im, ProductReal* __restrict hr_re,
    ProductReal* __restrict hr_im, ProductReal* __restrict hz_re, ProductReal* __restrict hz_im) {
  for (int io = 0; io < count; ++io) {
    hr_re[io] += zr[io] * a_re - rr[io] * b_im;
    hr_im[io] += zr[io] * a_im + rr[io] * b_re;
    hz_re[io] += rz[io] * b_re - zz[io] * a_im;
    hz_im[io] += rz[io] * b_im + zz[io] * a_re;
  }
}

// h += the couplings' transforms times a at every point of the transforms, for every pair of
// layers: [point of the transform][layer] in a and h, [point][source layer][observing layer] in
// the couplings.
using Spectra = std::array<std::vector<ProductReal>, 4>;
[[gnu::always_inline]] inline void add_transformed_products_in(int size, int layers,
                                                               const Spectra& spectra,
                                                               const PointArrays& a,
                                                               PointArrays& h) {
  const std::size_t pairs = static_cast<std::size_t>(layers) * layers;
  for (int f = 0; f < size; ++f) {
    for (int is = 0; is < layers; ++is) {
      const int source = f * layers + is;
      const std::size_t couplings = f * pairs + is * layers;
      add_transformed_row(layers, &spectra[0][couplings], &spectra[1][couplings],
                          &spectra[2][couplings], &spectra[3][couplings], a.re_re[source],
                          a.re_im[source], a.im_re[source], a.im_im[source], &h.re_re[f * layers],
                          &h.re_im[f * layers], &h.im_re[f * layers], &h.im_im[f * layers]);
    }
  }
}
void add_transformed_products_baseline(int size, int layers, const Spectra& spectra,
                                       const PointArrays& a, PointArrays& h) {
  add_transformed_products_in(size, layers, spectra, a, h);
}
#if LAYERWIND_HAVE_AVX2_DISPATCH
__attribute__((target("avx2"))) void add_transformed_products_avx2(int size, int layers,
                                                                   const Spectra& spectra,
                                                                   const PointArrays& a,
                                                                   PointArrays& h) {
  add_transformed_products_in(size, layers, spectra, a, h);
}
#endif
using TransformedProducts = void (*)(int, int, const Spectra&, const PointArrays&, PointArrays&);
TransformedProducts transformed_products() {
#if LAYERWIND_HAVE_AVX2_DISPATCH
  if (field_loops_take_avx2()) return add_transformed_products_avx2;
#endif
  return add_transformed_products_baseline;
}

// The same field as add_ring_dipole_fields(), each pair of layers' Toeplitz product taken as a
// product of transforms; the layers' transforms are taken side by side.
void Winding::add_ring_dipole_fields_by_transforms(const PointArrays& dipoles,
                                                   PointArrays& field) const {
  const int size = fourier_->size();
  PointArrays& a = source_spectra_;  // [point of the transform][layer]
  a.zero(layers_ * size);
  for (int is = 0; is < layers_; ++is) {
    for (int js = 0; js < columns_; ++js) {
      const int from = cell(is, js), to = js * layers_ + is;
      a.re_re[to] = dipoles.re_re[from];
      a.re_im[to] = dipoles.re_im[from];
      a.im_re[to] = dipoles.im_re[from];
      a.im_im[to] = dipoles.im_im[from];
    }
  }
  fourier_->forward(a.re_re.data(), a.re_im.data(), layers_);
  fourier_->forward(a.im_re.data(), a.im_im.data(), layers_);
  PointArrays& h = layer_field_;  // [point of the transform][layer]
  h.zero(layers_ * size);
  static const TransformedProducts add_products = transformed_products();
  add_products(size, layers_, product_spectrum_, a, h);
  fourier_->inverse(h.re_re.data(), h.re_im.data(), layers_);
  fourier_->inverse(h.im_re.data(), h.im_im.data(), layers_);
  for (int io = 0; io < layers_; ++io) {
    for (int jo = 0; jo < columns_; ++jo) {
      const int to = cell(io, jo), from = jo * layers_ + io;
      field.re_re[to] += h.re_re[from];
      field.re_im[to] += h.re_im[from];
      field.im_re[to] += h.im_re[from];
      field.im_im[to] += h.im_im[from];
    }
  }
}

// The short-range couplings, one offset at a time over every point that has that neighbour: a
// stencil run over all the layers at once, the margins taking the place of edge tests.
void Winding::add_near_fields() const {
  static const NearPassRunner add_near_pass = near_pass_runner();
  const int first = cell(0, 0);
  const int count = (layers_ * stride() + kMostLanes - 1) / kMostLanes * kMostLanes;
  for (const NearPass& pass : near_passes_) {
    NearPointers at;
    for (int order = 0; order < M; ++order) {
      const PointArrays& v = multipoles_[order];
      PointArrays& f = fields_[order];
      const int j = first - pass.shift, ahead = first + pass.shift;
      at.source[order] = {&v.re_re[j], &v.re_im[j], &v.im_re[j], &v.im_im[j]};
      at.mirror[order] = {&v.re_re[ahead], &v.re_im[ahead], &v.im_re[ahead], &v.im_im[ahead]};
      at.field[order] = {&f.re_re[first], &f.re_im[first], &f.im_re[first], &f.im_im[first]};
    }
    add_near_pass(count, pass, at);
  }
}

// The short-range couplings as passes: each offset with its mirror image where their couplings
// differ by exactly the sign (-1)^(n+m), as the blocks' symmetry makes them.
void Winding::make_near_passes() {
  const auto mirror_of = [&](const Near& near) -> const Near* {
    for (const Near& other : near_) {
      if (other.layer_offset == -near.layer_offset && other.column_offset == -near.column_offset)
        return &other;
    }
    return nullptr;
  };
  const auto mirrors = [](const Near& near, const Near& other) {
    if (near.highest_order != other.highest_order) return false;
    for (int n = 1; n <= M; ++n) {
      for (int m = 1; m <= M; ++m) {
        const double sign = (n + m) % 2 ? -1 : 1;
        if (other.feed[n - 1][m - 1] != sign * near.feed[n - 1][m - 1]) return false;
      }
    }
    return true;
  };
  for (const Near& near : near_) {
    const int shift = near.layer_offset * stride() + near.column_offset;
    const Near* mirror = shift == 0 ? nullptr : mirror_of(near);
    const bool paired = mirror && mirrors(near, *mirror);
    if (paired && shift < 0) continue;  // taken with its mirror
    near_passes_.push_back(
        {rounded_feed(near.feed), near.highest_order == kNearOrder, paired, shift});
  }
}

void Winding::apply(const std::vector<Complex>& x, const std::array<Complex, M>& chi,
                    std::vector<Complex>& out) const {
  const int n = points();
  // The turns' multipoles v = -chi conj(u), times the turns each point stands for.
  // In real arithmetic: the same products, without the checks for infinite parts.
  for (int m = 1; m <= M; ++m) {
    PointArrays& v = multipoles_[m - 1];
    fields_[m - 1].zero(cells());
    const double chi_re = chi[m - 1].real(), chi_im = chi[m - 1].imag();
    for (int point = 0, k = cell(0, 0); point < n; ++point, ++k) {
      if (point > 0 && point % columns_ == 0) k += kNearLines;  // past the margin
      const Plane u = at(x, point, m);
      const double answer_re = -weight_[point] * chi_re, answer_im = -weight_[point] * chi_im;
      v.re_re[k] = static_cast<ProductReal>(answer_re * u.re.real() - answer_im * u.re.imag());
      v.re_im[k] = static_cast<ProductReal>(answer_re * u.re.imag() + answer_im * u.re.real());
      v.im_re[k] = static_cast<ProductReal>(-(answer_re * u.im.real() - answer_im * u.im.imag()));
      v.im_im[k] = static_cast<ProductReal>(-(answer_re * u.im.imag() + answer_im * u.im.real()));
    }
  }
  if (fourier_) {
    add_ring_dipole_fields_by_transforms(multipoles_[0], fields_[0]);
  } else {
    add_ring_dipole_fields(multipoles_[0], fields_[0]);
  }
  add_near_fields();
  out.resize(x.size());
  for (int point = 0, k = cell(0, 0); point < n; ++point, ++k) {
    if (point > 0 && point % columns_ == 0) k += kNearLines;
    for (int m = 1; m <= M; ++m) {
      const PointArrays& f = fields_[m - 1];
      const int index = point * M + (m - 1);
      out[index] = x[index] + Complex(f.re_re[k], f.re_im[k]);
      out[n * M + index] = x[n * M + index] + Complex(f.im_re[k], f.im_im[k]);
    }
  }
}

void Winding::figures(const std::vector<Complex>& u, const std::array<Complex, M>& chi,
                      double omega, EddyCurrents& result) const {
  double power = 0;
  Complex impedance = 0;
  for (int k = 0; k < points(); ++k) {
    const double length = 2 * kPi * radius_[k] * weight_[k];
    for (int m = 1; m <= M; ++m) {
      const Plane x = at(u, k, m), x0 = at(applied_, k, m);
      const double field2 = std::norm(x.re) + std::norm(x.im);
      power += length * omega * kPi * kMu0 * a_ * a_ * m * field2 * chi[m - 1].imag();
      const Plane v{-chi[m - 1] * x.re, chi[m - 1] * x.im};
      const Complex coupling_sum = x0.re * v.re - x0.im * v.im;
      impedance += Complex(0, length * omega * 2 * kPi * m * kMu0 * a_ * a_) * coupling_sum;
    }
  }
  result.proximity_resistance_ohm = 2 * power;
  result.reactance_change_ohm = impedance.imag();
  result.reciprocity_resistance_ohm = impedance.real();
}

// The couplings depend on the turns and the wire alone, not on the frequency: a sweep over
// frequency, or any run of designs with the same turns, makes them once on each thread.
const Winding& winding_of(const TurnLattice& lattice, double wire_radius_mm) {
  return kept_for_key(std::pair(lattice, wire_radius_mm),
                      [&] { return Winding(lattice, wire_radius_mm); });
}

}  // namespace

EddyCurrents winding_eddy_currents(const TurnLattice& lattice, double wire_radius_mm,
                                   double radius_over_skin_depth, double frequency_khz) {
  EddyCurrents result;
  if (lattice.layers.position.empty() || lattice.columns.position.empty()) return result;
  std::array<Complex, M> chi;
  for (int m = 1; m <= M; ++m)
    chi[m - 1] = round_wire::harmonic_response(m, radius_over_skin_depth);
  const Winding& winding = winding_of(lattice, wire_radius_mm);
  std::vector<Complex> u = winding.applied();
  const GmresReport report = gmres(
      [&](const std::vector<Complex>& x, std::vector<Complex>& out) { winding.apply(x, chi, out); },
      winding.applied(), u, kSolverTolerance);
  result.iterations = report.iterations;
  result.converged = report.converged;
  winding.figures(u, chi, 2 * kPi * frequency_khz * 1e3, result);
  return result;
}

}  // namespace layerwind
