// SPDX-License-Identifier: MIT
#include "eddy/field_loss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "eddy/loop_field.h"
#include "eddy/turn_lattice.h"
#include "eddy/winding_eddy_currents.h"
#include "model/copper.h"
#include "model/exact_inductance.h"
#include "model/ring_mutuals.h"
#include "model/winding_lattice.h"
#include "tests/field_reference/full_solve.h"
#include "tests/field_reference/regimes.h"
#include "tests/model/calculated.h"
#include "tests/support/fem_reference.h"

namespace layerwind {
namespace {

const double kCopperAt20 = copper::resistivity_at(20);

// The eddy currents of a calculated design on `lattice` (its own grid unless given).
EddyCurrents eddy_currents_of(const DesignRecord& r, const TurnLattice& lattice) {
  const double q = r.DIA / 2 / copper::skin_depth_mm(kCopperAt20, r.F);
  return winding_eddy_currents(lattice, r.DIA / 2, q, r.F);
}

// Finite-element solutions of the eddy-current problem (axisymmetric, time-harmonic; every turn
// a solid round copper conductor at 20 C, 1/58 ohm mm^2/m, on the calculation's square grid, all
// in series), from the project's finite-element reference table (tests/data/fem-reference.csv,
// its method and checks in its header): the inputs, the radius over the skin depth, the DC
// resistance, the finite-element loss resistance, the low-frequency inductance of the turns, the
// inductance at F and Q.
class FemTableTest : public ::testing::TestWithParam<FemReference> {};

// What must hold: the loss within 5 % where the radius is at most a skin depth, the inductance
// at F within 1 % and Q within 2 % on every row. The eddy currents' interaction does better, and
// is held to it: the loss within 1 % and the fall of the inductance to within 0.3 % of the
// inductance.
TEST_P(FemTableTest, LossInductanceAndQMatchTheFiniteElementSolution) {
  const FemReference& row = GetParam();
  const DesignRecord r = calculated(row.inputs);
  const FieldLoss loss = field_loss(r, kCopperAt20);
  SCOPED_TRACE(testing::Message() << row.design << " at " << row.inputs.F << " kHz");
  EXPECT_TRUE(loss.converged);
  EXPECT_NEAR(loss.radius_over_skin_depth, row.radius_over_skin_depth, 1e-4);
  EXPECT_NEAR(loss.dc_resistance_ohm, row.dc_ohm, 1e-5 * row.dc_ohm);
  if (row.radius_over_skin_depth <= 1) {
    EXPECT_NEAR(loss.ac_resistance_ohm / row.loss_ohm, 1, 0.05);
  }
  EXPECT_NEAR(loss.inductance_at_frequency_uh / row.inductance_uh, 1, 0.01);
  EXPECT_NEAR(loss.q_field / row.q, 1, 0.02);

  EXPECT_NEAR(loss.ac_resistance_ohm / row.loss_ohm, 1, 0.01);
  EXPECT_NEAR(loss.inductance_turns_uh / row.dc_inductance_uh, 1, 1e-3);
  // The fall of the inductance from the turns' low-frequency value, against the finite-element
  // fall from its own.
  const double fall = loss.inductance_at_frequency_uh - loss.inductance_turns_uh,
               table_fall = row.inductance_uh - row.dc_inductance_uh;
  EXPECT_NEAR(fall, table_fall, 0.003 * row.inductance_uh);
}

INSTANTIATE_TEST_SUITE_P(Rows, FemTableTest, ::testing::ValuesIn(fem_reference()));

// The quick mutual inductance of coaxial circles against the flux of one through the other
// (eddy/loop_field.h: the arithmetic-geometric mean, no cancellation at any distance): equal,
// near and far radii, from touching to a thousand radii apart, so that every fitted panel and
// the expansion about touching are met, groups of four mixing both, and counts that leave
// lanes over.
TEST(FieldLossTest, QuickRingMutualsAreTheFluxesSum) {
  std::vector<double> z;
  for (int k = 0; k <= 90; ++k) z.push_back(1e-4 * std::pow(10.0, k / 13.0));
  for (const double r2 : {1.0, 0.9995, 0.98, 0.7, 0.3, 0.02, 2.5, 40.0}) {
    for (const int count : {static_cast<int>(z.size()), 7, 3}) {
      std::vector<double> quick(count), fluxes(count);
      ring_mutuals(1, r2, z.data(), count, quick.data());
      loop_fluxes(1, r2, z.data(), count, fluxes.data());
      for (int i = 0; i < count; ++i) {
        const double direct = 2 * std::numbers::pi * 4e-4 * std::numbers::pi * fluxes[i];
        EXPECT_NEAR(quick[i] / direct, 1, kRingMutualsWithin) << r2 << " " << z[i];
      }
    }
  }
  // Circles at the same place, and at the other's radius apart: no offset but z.
  const double none[] = {0};
  double quick;
  ring_mutuals(1, 2, none, 1, &quick);
  EXPECT_NEAR(quick / filament_mutual_inductance(1, 2, 0), 1, 1e-13);
}

// The turns' inductance summed with the quick mutual inductance, the far offsets of long grids
// from their interpolant, against the same sum with the direct one over every offset, on the
// calculation's grid and on a wound lattice with its partial layer: a few turns, some 500 and
// some 2000, thin and thick windings, short and long to 2000 turns a layer.
TEST(FieldLossTest, TurnSumsWithQuickMutualsAreTheDirectSums) {
  struct Grid {
    double inside_mm, pitch_mm, layers, columns;
  };
  for (const Grid& g : {Grid{20, 0.5, 2.4, 5.3}, Grid{8, 0.3, 12.6, 40}, Grid{60, 1.2, 3, 170},
                        Grid{25, 0.4, 40, 50.5}, Grid{4, 0.2, 80, 25}, Grid{10, 0.2, 1.5, 2000},
                        Grid{30, 0.5, 6.3, 400.7}, Grid{100, 0.3, 20, 600},
                        // about where the far offsets begin to be interpolated
                        Grid{20, 0.5, 3, 17}, Grid{20, 0.5, 2, 64.5}, Grid{20, 0.5, 2, 66}}) {
    std::vector<double> radii, layer_weights, column_weights;
    for (int i = 0; i < std::ceil(g.layers); ++i) {
      radii.push_back(g.inside_mm / 2 + (i + 0.5) * g.pitch_mm);
      layer_weights.push_back(std::min(1.0, g.layers - i));
    }
    for (int j = 0; j < std::ceil(g.columns); ++j) {
      column_weights.push_back(std::min(1.0, g.columns - j));
    }
    const double wire_radius = 0.4 * g.pitch_mm;
    const double direct =
        ring_grid_inductance_uh(radii, layer_weights, column_weights, g.pitch_mm, wire_radius,
                                kMostRingCouplings, mutual_inductances_by_flux, FarOffsets::each);
    const double quick = ring_grid_inductance_uh(radii, layer_weights, column_weights, g.pitch_mm,
                                                 wire_radius, kMostRingCouplings, ring_mutuals);
    EXPECT_NEAR(quick / direct, 1, 1e-13) << g.layers << " x " << g.columns;

    const double across = std::floor(g.columns);
    const WindingLattice wound{g.inside_mm, g.pitch_mm, 0.8 * g.pitch_mm,
                               plan_of_turns(std::round(g.layers * across), across)};
    EXPECT_NEAR(wound_turns_inductance_uh(wound) / wound_inductance_uh(wound, kMostRingCouplings,
                                                                       mutual_inductances_by_flux,
                                                                       FarOffsets::each),
                1, 1e-13)
        << g.layers << " x " << g.columns;
  }
}

TEST(FieldLossTest, DesignOnesDcResistanceAtTwentyDegrees) {
  const FieldLoss loss = field_loss(calculated({20, 40, 20, 200, 0.85, 1000}), kCopperAt20);
  EXPECT_NEAR(loss.dc_resistance_ohm, 0.5727, 5e-5);
  EXPECT_EQ(loss.turns_per_grid_point, 1);
  // Warmer copper: more resistance, a deeper skin, and at this depth of skin effect a loss that
  // grows as the square root of the resistivity.
  const FieldLoss warm =
      field_loss(calculated({20, 40, 20, 200, 0.85, 1000}), copper::resistivity_at(100));
  EXPECT_NEAR(warm.dc_resistance_ohm / loss.dc_resistance_ohm, 1 + 80 * 0.00393, 1e-12);
  EXPECT_NEAR(warm.ac_resistance_ohm / loss.ac_resistance_ohm, std::sqrt(1 + 80 * 0.00393), 0.03);
}

// The real part of the impedance the eddy currents add, from their coupling with the winding's
// field, is their loss again: it holds only if every coupling is counted once and both ways.
TEST(FieldLossTest, EddyCurrentsGiveBackTheirLossByReciprocity) {
  const DesignInputs designs[] = {{20, 40, 20, 200, 0.85, 1000},
                                  {20, 22, 20, 20, 0.85, 1000},
                                  {20, 40, 20, 2000, 0.85, 300},
                                  {20, 24, 100, 800, 0.85, 1000},
                                  {20, 200, 2, 600, 0.9, 1000}};
  for (const DesignInputs& d : designs) {
    const DesignRecord r = calculated(d);
    const EddyCurrents eddy = eddy_currents_of(r, turn_lattice(r));
    EXPECT_TRUE(eddy.converged);
    EXPECT_NEAR(eddy.reciprocity_resistance_ohm / eddy.proximity_resistance_ohm, 1, 1e-3) << d.N;
  }
}

// The solve against the full one it replaced (every ring coupling evaluated on its own, every
// product summed term by term, to a residual of 1e-6), side by side: on the finite-element
// reference rows and on a coil of every regime, few turns to a million, wire thin and thick
// against the skin depth. What must hold is 0.5 % on the rows and 1 % everywhere; the two agree
// to a few parts in 1e5, and are held to 0.1 %.
TEST(FieldLossTest, AgreesWithTheFullSolveSideBySide) {
  std::vector<DesignInputs> designs;
  for (const FemReference& row : fem_reference()) designs.push_back(row.inputs);
  for (const double turns : kRegimeTurns) {
    for (const double q : kRegimeRadiiOverSkinDepth) designs.push_back(regime_design({turns, q}));
  }
  for (const DesignInputs& d : designs) {
    const DesignRecord r = calculated(d);
    const FieldLoss fast = field_loss(r, kCopperAt20), full = full::field_loss(r, kCopperAt20);
    SCOPED_TRACE(testing::Message()
                 << d.A << " " << d.B << " " << d.C << " " << d.N << " " << d.RATIO << " " << d.F);
    EXPECT_TRUE(fast.converged);
    EXPECT_NEAR(fast.ac_resistance_ohm / full.ac_resistance_ohm, 1, 1e-3);
    EXPECT_NEAR(fast.proximity_resistance_ohm / full.proximity_resistance_ohm, 1, 1e-3);
    EXPECT_NEAR(fast.inductance_at_frequency_uh / full.inductance_at_frequency_uh, 1, 1e-4);
    EXPECT_NEAR(fast.q_field / full.q_field, 1, 1e-3);
  }
}

// Above 200 turns the grid is lumped into blocks; against every turn placed, from 300 to 2000
// turns, thin wire and thick. The blocks come out a little low: the loss by 0.1-0.45 %, its
// eddy-current part by 0.25-0.8 % and the fall of the inductance by 0.3-1.2 % of itself.
TEST(FieldLossTest, LumpedBlocksAgreeWithEveryTurnPlacedUpTo2000Turns) {
  for (const double turns : {300.0, 700.0, 2000.0}) {
    for (const double q : kRegimeRadiiOverSkinDepth) {
      const DesignRecord r = calculated(regime_design({turns, q}));
      const double skin = field_loss(r, kCopperAt20).skin_resistance_ohm;
      const EddyCurrents lumped = eddy_currents_of(r, turn_lattice(r));
      const EddyCurrents placed = eddy_currents_of(r, turn_lattice(r, 1e9, 1, 1e12));
      SCOPED_TRACE(testing::Message() << turns << " turns, a / delta " << q);
      EXPECT_NEAR(
          (skin + lumped.proximity_resistance_ohm) / (skin + placed.proximity_resistance_ohm), 1,
          0.006);
      EXPECT_NEAR(lumped.proximity_resistance_ohm / placed.proximity_resistance_ohm, 1, 0.012);
      EXPECT_NEAR(lumped.reactance_change_ohm / placed.reactance_change_ohm, 1, 0.015);
      EXPECT_TRUE(placed.converged);
    }
  }
}

// Lumping turns into blocks past the point budget stays close to placing every turn: square
// blocks, long thin blocks of a few layers, and tall ones of a pancake.
TEST(FieldLossTest, LumpedGridsAgreeWithEveryTurnPlaced) {
  const DesignInputs designs[] = {{20, 40, 20, 400, 0.85, 1000},
                                  {20, 40, 20, 800, 0.85, 30},
                                  {20, 24, 100, 800, 0.85, 1000},
                                  {20, 100, 3, 600, 0.85, 1000}};
  for (const DesignInputs& d : designs) {
    const DesignRecord r = calculated(d);
    const EddyCurrents lumped = eddy_currents_of(r, turn_lattice(r));
    const EddyCurrents placed = eddy_currents_of(r, turn_lattice(r, 1e9, 1, 1e12));
    SCOPED_TRACE(d.N);
    EXPECT_NEAR(lumped.proximity_resistance_ohm / placed.proximity_resistance_ohm, 1, 0.012);
    EXPECT_NEAR(lumped.reactance_change_ohm / placed.reactance_change_ohm, 1, 0.015);
  }
}

// Where each grid point's turns are its layer's share times its column's, the near blocks'
// currents are summed along the columns first; given point by point instead (as a wound
// lattice's are), each offset is summed over the points on its own. The two are the same sums in
// another order: grids lumped every way, with fractional last lines, and one placed turn by turn.
TEST(FieldLossTest, LinesWeightsGiveWhatTheSameTurnsPointByPointGive) {
  const DesignInputs designs[] = {{20, 40, 20, 200.5, 0.85, 1000},
                                  {20, 40, 20, 2000.3, 0.85, 300},
                                  {20, 24, 100, 812.7, 0.85, 1000},
                                  {20, 200, 2.6, 600.9, 0.9, 1000}};
  for (const DesignInputs& d : designs) {
    const DesignRecord r = calculated(d);
    const TurnLattice lines = turn_lattice(r);
    TurnLattice points = lines;
    for (const double layer : lines.layers.weight) {
      for (const double column : lines.columns.weight)
        points.point_weight.push_back(layer * column);
    }
    const EddyCurrents by_lines = eddy_currents_of(r, lines);
    const EddyCurrents by_points = eddy_currents_of(r, points);
    SCOPED_TRACE(d.N);
    EXPECT_NEAR(by_lines.proximity_resistance_ohm / by_points.proximity_resistance_ohm, 1, 1e-9);
    EXPECT_NEAR(by_lines.reactance_change_ohm / by_points.reactance_change_ohm, 1, 1e-9);
  }
}

// A wound coil's partial layer lies where it is wound: its turns' eddy currents give back their
// loss by reciprocity, a lumped grid stays close to every turn placed, and with no partial layer
// the wound coil is the calculation's grid of the same turns.
TEST(FieldLossTest, WoundLatticeHasItsPartialLayerWhereItLies) {
  const WindingLattice wound[] = {{30.1, 1.094, 1.0, {12, 13, 5}},
                                  {53.4, 1.217, 1.12, {5, 6, 3}},
                                  {20, 0.5, 0.45, {30, 15, 17}},
                                  {20, 0.5, 0.45, {30, 16, 17}}};
  for (const WindingLattice& w : wound) {
    SCOPED_TRACE(testing::Message() << w.plan.whole_layers << " x " << w.plan.turns_per_layer
                                    << " + " << w.plan.last_layer_turns);
    const double F = 1000, radius = w.bare_mm / 2;
    const double q = radius / copper::skin_depth_mm(kCopperAt20, F);
    const EddyCurrents lumped = winding_eddy_currents(turn_lattice(w), radius, q, F);
    const EddyCurrents placed = winding_eddy_currents(turn_lattice(w, 1e9, 1, 1e12), radius, q, F);
    EXPECT_TRUE(placed.converged);
    EXPECT_NEAR(placed.reciprocity_resistance_ohm / placed.proximity_resistance_ohm, 1, 1e-3);
    EXPECT_NEAR(lumped.proximity_resistance_ohm / placed.proximity_resistance_ohm, 1, 0.012);
    EXPECT_NEAR(lumped.reactance_change_ohm / placed.reactance_change_ohm, 1, 0.015);
    // The partial layer's loss lies between that of no partial layer and of a whole one.
    WindingLattice fewer = w, more = w;
    fewer.plan.last_layer_turns = 0;
    more.plan.whole_layers += 1;
    more.plan.last_layer_turns = 0;
    const double loss = field_loss(w, F, kCopperAt20).ac_resistance_ohm;
    EXPECT_GT(loss, field_loss(fewer, F, kCopperAt20).ac_resistance_ohm);
    EXPECT_LT(loss, field_loss(more, F, kCopperAt20).ac_resistance_ohm);
  }
  const WindingLattice whole{20, 1, 0.85, {20, 10, 0}};
  const FieldLoss as_wound = field_loss(whole, 1000, kCopperAt20);
  const FieldLoss as_calculated =
      field_loss(calculated({20, 40, 20, 200, 0.85, 1000}), kCopperAt20);
  EXPECT_NEAR(as_wound.ac_resistance_ohm / as_calculated.ac_resistance_ohm, 1, 1e-9);
  EXPECT_NEAR(as_wound.inductance_at_frequency_uh / as_calculated.inductance_at_frequency_uh, 1,
              1e-9);
}

}  // namespace
}  // namespace layerwind

namespace layerwind {
namespace {

// Steps of 0.2 % in one input, through the places where the method changes gear: the grid
// lumping past its point budget, a new fractional layer, the Bessel functions' series giving way
// to their expansion. The loss and Q move smoothly: the second difference of their logarithms
// from step to step stays far below what a jump of half a percent would make.
struct Sweep {
  const char* what;
  DesignInputs from;
  double DesignInputs::*input;
  int steps;
};

const Sweep kSweeps[] = {
    {"turns through the lumping of the grid at 200",
     {20, 40, 20, 196, 0.85, 1000},
     &DesignInputs::N,
     20},
    {"outside diameter through ten whole layers at 40",
     {20, 39.6, 20, 200, 0.85, 1000},
     &DesignInputs::B,
     20},
    {"frequency through a / delta = 18 near 700 kHz",
     {20, 60, 20, 40, 0.9, 690},
     &DesignInputs::F,
     20},
    {"turns of a long thin winding, lumped", {20, 23, 100, 2000, 0.85, 300}, &DesignInputs::N, 20},
};

TEST(FieldLossTest, SmallStepsMoveTheFiguresSmoothly) {
  for (const Sweep& sweep : kSweeps) {
    SCOPED_TRACE(sweep.what);
    std::vector<double> loss, q;
    DesignInputs inputs = sweep.from;
    for (int step = 0; step < sweep.steps; ++step, inputs.*sweep.input *= 1.002) {
      const FieldLoss figures = field_loss(calculated(inputs), kCopperAt20);
      loss.push_back(std::log(figures.ac_resistance_ohm));
      q.push_back(std::log(figures.q_field));
    }
    for (std::size_t i = 1; i + 1 < loss.size(); ++i) {
      EXPECT_LT(std::abs(loss[i + 1] - 2 * loss[i] + loss[i - 1]), 0.003) << i;
      EXPECT_LT(std::abs(q[i + 1] - 2 * q[i] + q[i - 1]), 0.003) << i;
    }
  }
}

// A thread keeps the last winding's couplings and inductance for the next design with the same
// turns. Whatever it solved before, each design's figures are those a fresh thread gives.
TEST(FieldLossTest, FiguresDoNotDependOnWhatTheThreadSolvedBefore) {
  const std::vector<DesignInputs> designs = {
      {20, 40, 20, 200, 0.85, 1000},  {20, 40, 20, 200, 0.85, 2500}, {20, 40, 20, 200, 0.8, 2500},
      {20, 60, 30, 1500, 0.85, 300},  {20, 40, 20, 200, 0.85, 1000}, {20, 60, 30, 1500, 0.85, 90},
      {20, 40, 20.5, 200, 0.85, 1000}};
  const auto fresh = [](const DesignInputs& inputs) {
    FieldLoss figures;
    std::thread([&] { figures = field_loss(calculated(inputs), kCopperAt20); }).join();
    return figures;
  };
  for (const DesignInputs& inputs : designs) {
    SCOPED_TRACE(testing::Message()
                 << inputs.C << " mm, ratio " << inputs.RATIO << ", " << inputs.F << " kHz");
    const FieldLoss here = field_loss(calculated(inputs), kCopperAt20);
    const FieldLoss alone = fresh(inputs);
    EXPECT_EQ(here.ac_resistance_ohm, alone.ac_resistance_ohm);
    EXPECT_EQ(here.inductance_at_frequency_uh, alone.inductance_at_frequency_uh);
    EXPECT_EQ(here.inductance_turns_uh, alone.inductance_turns_uh);
    EXPECT_EQ(here.q_field, alone.q_field);
  }
  // The same for wound coils, whose turns' inductance a thread keeps too: alike but for the
  // copper, the partial layer, or the former.
  const WindingLattice wound[] = {{30.1, 1.094, 1.0, {12, 13, 5}},
                                  {30.1, 1.094, 0.9, {12, 13, 5}},
                                  {30.1, 1.094, 0.9, {12, 13, 6}},
                                  {30.1, 1.094, 1.0, {12, 13, 5}},
                                  {30.2, 1.094, 1.0, {12, 13, 5}}};
  for (const WindingLattice& w : wound) {
    SCOPED_TRACE(testing::Message() << w.inside_mm << " mm, " << w.bare_mm << " mm wire, "
                                    << w.plan.last_layer_turns << " turns in the last layer");
    const double here = wound_turns_inductance_uh(w);
    FieldLoss here_loss = field_loss(w, 1000, kCopperAt20);
    double alone = 0;
    FieldLoss alone_loss;
    std::thread([&] {
      alone = wound_turns_inductance_uh(w);
      alone_loss = field_loss(w, 1000, kCopperAt20);
    }).join();
    EXPECT_EQ(here, alone);
    EXPECT_EQ(here_loss.ac_resistance_ohm, alone_loss.ac_resistance_ohm);
    EXPECT_EQ(here_loss.inductance_at_frequency_uh, alone_loss.inductance_at_frequency_uh);
  }
}

// Shapes at the edges of what the inputs allow: a result for each, in its bounds, in time.
TEST(FieldLossTest, ExtremeDesignsGiveSaneFigures) {
  const DesignInputs designs[] = {{1, 1.1, 0.1, 6, 0.2, 0.05},
                                  {1, 1.1, 0.1, 6, 0.9, 3000},
                                  {1, 1e4, 0.1, 6, 0.9, 3000},
                                  {1, 1e4, 1e4, 1e9, 0.9, 3000},
                                  {1e5, 1e5 + 0.1, 1e5, 1e7, 0.9, 3000},
                                  {1, 2, 1, 1e15, 0.5, 1},
                                  {1000, 2000, 1000, 6, 0.9, 3000},
                                  {3, 3.1, 0.1, 1e6, 0.9, 3000},
                                  {1, 100, 100, 1e4, 0.9, 3000},
                                  {50, 50.1, 500, 1e5, 0.9, 3000},
                                  {10, 11, 30, 30, 0.8, 0.05}};
  for (const DesignInputs& d : designs) {
    const DesignRecord r = calculated(d);
    const FieldLoss loss = field_loss(r, kCopperAt20);
    SCOPED_TRACE(testing::Message()
                 << d.A << " " << d.B << " " << d.C << " " << d.N << " " << d.RATIO << " " << d.F);
    EXPECT_TRUE(loss.converged);
    EXPECT_GE(loss.ac_resistance_ohm, loss.skin_resistance_ohm);
    EXPECT_GE(loss.skin_resistance_ohm, loss.dc_resistance_ohm);
    EXPECT_GT(loss.reactance_ohm, 0);
    EXPECT_LE(loss.inductance_at_frequency_uh, loss.inductance_turns_uh * (1 + 1e-9));
    EXPECT_GT(loss.q_field, 0);
    EXPECT_TRUE(std::isfinite(loss.q_field));
  }
}

TEST(FieldLossTest, LowFrequencyIsTheDcResistanceAndTheTurnsInductance) {
  const DesignRecord r = calculated({20, 40, 20, 200, 0.85, 0.05});
  const FieldLoss loss = field_loss(r, kCopperAt20);
  EXPECT_NEAR(loss.ac_resistance_ohm / loss.dc_resistance_ohm, 1, 1e-4);
  EXPECT_NEAR(loss.inductance_at_frequency_uh / loss.inductance_turns_uh, 1, 1e-6);
  EXPECT_NEAR(loss.q_field * loss.ac_resistance_ohm,
              2 * std::numbers::pi * 0.05e-3 * loss.inductance_turns_uh, 1e-6 * loss.reactance_ohm);
}

// Less than a layer of wire thicker than the winding is deep: the wire lies on the former, and
// its loss and Q are finite, the loss above the wire's own skin loss, the reactance lowered.
TEST(FieldLossTest, LessThanOneLayerOfThickWireHasAFiniteLoss) {
  const DesignRecord r = calculated({1.0, 2.8024, 128.78, 18.576, 0.8783, 141.54});
  ASSERT_LT(r.N1, 1);
  ASSERT_GT(r.DIA / 2, (r.A / 2 + r.B / 2) / 2);  // wider than the section's middle radius
  const FieldLoss loss = field_loss(r, kCopperAt20);
  ASSERT_TRUE(std::isfinite(loss.ac_resistance_ohm) && std::isfinite(loss.q_field));
  EXPECT_GT(loss.ac_resistance_ohm, loss.skin_resistance_ohm);
  EXPECT_GT(loss.skin_resistance_ohm, loss.dc_resistance_ohm);
  EXPECT_GT(loss.reactance_ohm, 0);
  EXPECT_LT(loss.reactance_ohm, r.X);
}

TEST(FieldLossTest, UnusableDesignsGiveNotANumber) {
  DesignRecord r = calculated({20, 40, 20, 200, 0.85, 1000});
  EXPECT_TRUE(std::isnan(field_loss(r, 0).ac_resistance_ohm));
  EXPECT_TRUE(std::isnan(field_loss(r, NAN).q_field));
  r.LEN = INFINITY;
  EXPECT_TRUE(std::isnan(field_loss(r, kCopperAt20).q_field));
  // Input figures beyond any coil, which the calculation itself cannot carry.
  EXPECT_TRUE(std::isnan(
      field_loss(calculated({20, 40, 20, 1e300, 0.85, 1000}), kCopperAt20).ac_resistance_ohm));
  // A two-hundredth of a layer: a wire of 4.1 mm radius on a turn of 5.1 mm, whose eddy
  // currents by the expansions would take more than all of the reactance.
  EXPECT_TRUE(std::isnan(field_loss(calculated({1, 1.1, 1e4, 6, 0.9, 3000}), kCopperAt20).q_field));
}

}  // namespace
}  // namespace layerwind
