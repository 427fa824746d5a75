// Worked design 1, the coil the benchmarks measure: 20 mm inside and 40 mm outside
// diameter, 20 mm long, 200 turns, wire ratio 0.85, at 1000 kHz.
#pragma once

#include "model/design.h"

namespace layerwind {

// A fresh design record holding design 1's inputs.
inline void load_design_one() {
  reset_design();
  design.A = 20;
  design.B = 40;
  design.C = 20;
  design.N = 200;
  design.RATIO = 0.85;
  design.F = 1000;
}

}  // namespace layerwind
