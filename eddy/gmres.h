// SPDX-License-Identifier: MIT
// Restarted GMRES (Saad and Schultz, SIAM J. Sci. Stat. Comput. 7(3), 1986) for a complex
// linear system given only as the product of its matrix with a vector: Arnoldi's process with
// modified Gram-Schmidt, the least-squares problem kept triangular by Givens rotations.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace layerwind {

struct GmresReport {
  int iterations = 0;
  bool converged = false;
};

// Solves A x = b to a residual of `tolerance` times |b|, from the guess in `x`, with at most
// `most` products. `apply(v, out)` sets out = A v.
template <typename Apply>
GmresReport gmres(Apply&& apply, const std::vector<std::complex<double>>& b,
                  std::vector<std::complex<double>>& x, double tolerance = 1e-9, int restart = 40,
                  int most = 400) {
  using Complex = std::complex<double>;
  using Vector = std::vector<Complex>;
  // Sums and updates in real arithmetic: two independent sums, and no checks for infinite
  // parts in every complex product.
  // The sums in four interleaved parts, so that each addition need not wait for the last.
  auto dot = [](const Vector& u, const Vector& w) {
    double re[4] = {}, im[4] = {};
    std::size_t i = 0;
    for (; i + 4 <= u.size(); i += 4) {
      for (std::size_t part = 0; part < 4; ++part) {
        const Complex a = u[i + part], c = w[i + part];
        re[part] += a.real() * c.real() + a.imag() * c.imag();
        im[part] += a.real() * c.imag() - a.imag() * c.real();
      }
    }
    for (; i < u.size(); ++i) {
      re[0] += u[i].real() * w[i].real() + u[i].imag() * w[i].imag();
      im[0] += u[i].real() * w[i].imag() - u[i].imag() * w[i].real();
    }
    return Complex((re[0] + re[1]) + (re[2] + re[3]), (im[0] + im[1]) + (im[2] + im[3]));
  };
  auto subtract = [](Vector& w, Complex h, const Vector& u) {
    for (std::size_t i = 0; i < w.size(); ++i) {
      w[i] = {w[i].real() - (h.real() * u[i].real() - h.imag() * u[i].imag()),
              w[i].imag() - (h.real() * u[i].imag() + h.imag() * u[i].real())};
    }
  };
  auto norm = [&](const Vector& u) { return std::sqrt(dot(u, u).real()); };

  GmresReport report;
  const double target = tolerance * norm(b);
  // The basis grows as the iterations need it: most solves take a handful. Its vectors and the
  // Hessenberg matrix's rows are kept for the thread's next solve, unallocated and warm.
  thread_local std::vector<Vector> basis, h;
  thread_local Vector w;
  w.resize(b.size());
  if (basis.empty()) basis.emplace_back();
  basis[0].resize(b.size());
  for (Vector& row : h) std::fill(row.begin(), row.end(), Complex(0));
  Vector cosine(restart), sine(restart), g(restart + 1);
  while (report.iterations < most) {
    apply(x, w);
    for (std::size_t i = 0; i < w.size(); ++i) basis[0][i] = b[i] - w[i];
    const double beta = norm(basis[0]);
    if (!(beta > target)) {
      report.converged = beta <= target;
      return report;
    }
    for (Complex& value : basis[0]) value /= beta;
    std::fill(g.begin(), g.end(), Complex(0));
    g[0] = beta;
    int steps = 0;
    for (int j = 0; j < restart && report.iterations < most; ++j) {
      while (h.size() < static_cast<std::size_t>(j) + 2) h.emplace_back(restart, 0);
      for (Vector& row : h) row.resize(restart);
      ++report.iterations;
      ++steps;
      apply(basis[j], w);
      for (int i = 0; i <= j; ++i) {
        h[i][j] = dot(basis[i], w);
        subtract(w, h[i][j], basis[i]);
      }
      const double next = norm(w);
      h[j + 1][j] = next;
      if (basis.size() < static_cast<std::size_t>(j) + 2) basis.emplace_back();
      basis[j + 1].resize(b.size());
      if (next > 0) {
        const double scale = 1 / next;
        for (std::size_t e = 0; e < w.size(); ++e) basis[j + 1][e] = w[e] * scale;
      }
      for (int i = 0; i < j; ++i) {
        const Complex upper = h[i][j], lower = h[i + 1][j];
        h[i][j] = cosine[i] * upper + sine[i] * lower;
        h[i + 1][j] = -std::conj(sine[i]) * upper + cosine[i] * lower;
      }
      const Complex a = h[j][j], c = h[j + 1][j];
      const double r = std::sqrt(std::norm(a) + std::norm(c));
      if (std::abs(a) == 0) {
        cosine[j] = 0;
        sine[j] = 1;
      } else {
        cosine[j] = std::abs(a) / r;
        sine[j] = a * std::conj(c) / (std::abs(a) * r);
      }
      h[j][j] = cosine[j] * a + sine[j] * c;
      h[j + 1][j] = 0;
      g[j + 1] = -std::conj(sine[j]) * g[j];
      g[j] = cosine[j] * g[j];
      if (!(std::abs(g[j + 1]) > target) || next == 0) break;
    }
    // |g[steps]| is the residual of the updated x (in exact arithmetic): below the target, it
    // needs no product of its own to confirm it.
    const bool reached = std::abs(g[steps]) <= target;
    // x += basis y, with H y = g solved by back substitution.
    Vector y(steps);
    for (int i = steps - 1; i >= 0; --i) {
      Complex sum = g[i];
      for (int k = i + 1; k < steps; ++k) sum -= h[i][k] * y[k];
      y[i] = sum / h[i][i];
    }
    for (int i = 0; i < steps; ++i) subtract(x, -y[i], basis[i]);
    if (reached) {
      report.converged = true;
      return report;
    }
  }
  apply(x, w);
  double residual2 = 0;
  for (std::size_t i = 0; i < w.size(); ++i) residual2 += std::norm(b[i] - w[i]);
  report.converged = std::sqrt(residual2) <= target;
  return report;
}

}  // namespace layerwind
