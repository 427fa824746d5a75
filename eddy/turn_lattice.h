// SPDX-License-Identifier: MIT
// Where the turns of a winding sit: the square grid the calculation assumes, N1 layers of N2
// turns at the pitch DP, filling the winding's cross-section.
//
// Layers and turns per layer are reals. Each direction gets ceil(count) grid lines; every line
// carries one turn's worth except the last, which carries the fraction left over: a fractional
// last layer is a layer whose places are filled in that proportion, its turns carrying that
// share of the current and of the loss. So N = N1 N2 turns are placed in all, and the figures
// move smoothly with the inputs: a new layer or column of places grows from nothing. Less than
// one layer (or turn per layer) is a single line of that fraction where the first line sits:
// the wire on the former, however thin the section.
//
// A grid with more points than one calculation can afford is lumped: each grid line stands for
// `block` (> 1) of the model's lines, at `block` times the pitch over the same cross-section,
// so that each grid point stands for a block of turns. At block 1 the lumped grid is the
// model's grid.
//
// A wound lattice (model/winding_lattice.h) is placed the same way, on its whole layers and turns
// per layer, and its partial last layer where it lies: each grid point then carries the turns of
// the wound lattice within its block, which may be none.
#pragma once

#include <vector>

#include "model/design.h"
#include "model/winding_lattice.h"

namespace layerwind {

// One direction of the grid.
struct LatticeLines {
  std::vector<double> position;  // mm: radius of each layer, or axial place from the midplane
  std::vector<double> weight;    // the model's lines each grid line stands for
  double pitch = 0;              // mm between neighbouring grid lines
  double block = 1;              // the model's lines per full grid line, >= 1

  friend bool operator==(const LatticeLines&, const LatticeLines&) = default;
};

struct TurnLattice {
  LatticeLines layers;    // radially, from the inside
  LatticeLines columns;   // axially, from the end at -C/2
  double wire_pitch = 0;  // DP, mm: the model's pitch, the same both ways
  // The turns each grid point stands for, layer by layer (layers x columns); empty where they
  // are the products of the lines' weights.
  std::vector<double> point_weight;

  friend bool operator==(const TurnLattice&, const TurnLattice&) = default;
};

// Most grid points before the grid is lumped, the fewest lines a lumped direction keeps, and
// most layer lines squared times column lines (the ring couplings a grid needs).
inline constexpr double kMostGridPoints = 200;
inline constexpr double kFewestLumpedLines = 8;
inline constexpr double kMostLayerPairs = 6000;

// The grid of `calculated` (A, C, N1, N2 and DP as CALCULATE leaves them), with about
// `most_points` points at most (a few more where lines are fractional).
TurnLattice turn_lattice(const DesignRecord& calculated, double most_points = kMostGridPoints,
                         double fewest_lines = kFewestLumpedLines,
                         double most_layer_pairs = kMostLayerPairs);

// The grid of a wound lattice, lumped in the same way.
TurnLattice turn_lattice(const WindingLattice& wound, double most_points = kMostGridPoints,
                         double fewest_lines = kFewestLumpedLines,
                         double most_layer_pairs = kMostLayerPairs);

}  // namespace layerwind
