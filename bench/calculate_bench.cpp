// SPDX-License-Identifier: MIT
// CALCULATE on the global record, beside the same steps written as one straight-line
// function on locals: its square roots and logarithms are the floor of what it can cost.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/design_one.h"
#include "model/calculate.h"
#include "model/design.h"

namespace layerwind {
namespace {

void BM_calculate(benchmark::State& state) {
  load_design_one();
  for (auto _ : state) {
    benchmark::DoNotOptimize(design.A);
    CALCULATE();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_calculate);

struct Results {
  double UH, X, Q, CS, FSELF, PF, DIA, AWG, LEN, N1, N2;
};

double floor_g(double t) {
  if (t > 4) return t * t / (2 * t - 1 + 0.6 / t / t);
  const double t2 = t * t, t3 = t2 * t;
  return 1 + 0.0345981 * t - 0.0895459 * t2 + 0.0579409 * t3 + 0.0300645 * t2 * t2 -
         0.0157189 * t3 * t2 + 0.0017724 * t3 * t3;
}

// The same steps on local values, with nothing stored but the eleven results.
Results straight_line(double A, double B, double C, double N, double RATIO, double F) {
  Results r;
  const double AA = (A + B) / 4, BB = C, CC = (B - A) / 2;
  const double nA = N * AA;
  r.UH = 4 * (nA * nA) / (30 * AA + 45 * BB + 50 * CC) / 25.4 +
         N * 0.00125 * AA * (std::log(1 / RATIO) + 0.155);
  r.X = F * 6.283185307179586 * r.UH / 1000;
  r.PF = 159154943.0918953 / F / r.X;
  if (r.PF > 999999999) r.PF = 999999999;
  r.N1 = std::sqrt(N * CC / BB);
  r.N2 = std::sqrt(N * BB / CC);
  r.LEN = AA * 6.283185307179586 * N / 1000;
  const double DP = (BB / r.N2 + CC / r.N1) / 2;
  r.DIA = RATIO * DP;
  const double DC = 0.022 / (r.DIA * r.DIA) * r.LEN;
  const double root = std::sqrt(F / 1000);
  const double EDIA = BB < CC ? BB : CC;
  r.Q = r.X / (DC * floor_g(r.DIA * 7.56 * root) * floor_g(EDIA * 7.56 * root * 0.6));
  r.AWG = std::log(8.25 / r.DIA) * 8.686;
  const double J = r.N1 < 1.9 ? 1000000 : r.N1 - 1;
  r.CS = AA * 55.5559244860819 * BB * (12 * std::sqrt(RATIO)) / DP / 1000 / J / 3 +
         (B > C ? B : C) * 0.033;
  r.FSELF = 159.155 / std::sqrt(r.UH * r.CS);
  return r;
}

void BM_calc_floor_straight_line(benchmark::State& state) {
  double A = 20, B = 40, C = 20, N = 200, RATIO = 0.85, F = 1000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(A);
    benchmark::DoNotOptimize(N);
    benchmark::DoNotOptimize(F);
    Results r = straight_line(A, B, C, N, RATIO, F);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_calc_floor_straight_line);

}  // namespace
}  // namespace layerwind
