// SPDX-License-Identifier: MIT
// Worked design 1, the coil the benchmarks measure: 20 mm inside and 40 mm outside
// diameter, 20 mm long, 200 turns, wire ratio 0.85, at 1000 kHz.
#pragma once

#include <cstdint>

#include "app/main_loop.h"
#include "model/adjust.h"
#include "model/design.h"
#include "screens/form_screen.h"
#include "screens/results_screen.h"

namespace layerwind {

inline constexpr DesignInputs kDesignOne = {20, 40, 20, 200, 0.85, 1000};

// A fresh design record holding design 1's inputs.
inline void load_design_one() {
  reset_design();
  set_inputs(design, kDesignOne);
}

// The results screen of design 1, as the user sees it after typing it in.
inline void show_design_one() {
  reset_program();
  set_inputs(design, kDesignOne);
  INPUTSCREEN();
  RESULTSSCREEN();
  draw_design();
}

// Turns up and down in turn, as a user holding 8 and then 7 would: every pass changes a
// dozen figures, and the design stays where it started.
inline void step_turns(std::int64_t pass) {
  design.CHOICE = pass % 2 == 0 ? '8' : '7';
  ADJUSTDESIGN();
}

}  // namespace layerwind
