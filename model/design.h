// SPDX-License-Identifier: MIT
// The coil design record: everything the program knows about the coil being designed.
//
// One process-wide instance, `design`. The routines of the model and of the screens read and
// write its fields directly and take no parameters, so the whole program shares one design.
#pragma once

namespace layerwind {

struct DesignRecord {
  // Inputs: typed on the form, stepped by the adjustment keys, brought within limits by
  // LIMITINPUTS before every calculation.
  double A = 0;      // inside diameter of the winding, mm; at least 1
  double B = 0;      // outside diameter of the winding, mm; at least A + 0.1
  double C = 0;      // axial length (width) of the winding, mm; at least 0.1
  double N = 0;      // total turns, layers times turns per layer; a real, at least 6
  double RATIO = 0;  // bare wire diameter / diameter over the insulation; 0.2 to 0.9
  double F = 0;      // test frequency, kHz; 0.05 to 3000

  // Results, all written by CALCULATE.
  double UH = 0;     // inductance, microhenries
  double X = 0;      // inductive reactance at F, ohms
  double Q = 0;      // quality factor at F (approximate)
  double CS = 0;     // self-capacitance, picofarads (approximate)
  double FSELF = 0;  // self-resonant frequency, megahertz (approximate)
  double PF = 0;     // capacitance resonating UH at F, picofarads; CS not deducted; capped
  double DIA = 0;    // bare wire diameter, mm
  double AWG = 0;    // American Wire Gauge as a real; negative for wire over 8.25 mm
  double LEN = 0;    // wire length, metres
  double N1 = 0;     // number of layers, a real
  double N2 = 0;     // turns per layer, a real

  // Working values of CALCULATE, shown nowhere.
  double DC = 0;    // DC resistance of the wire, ohms
  double RAC = 0;   // loss resistance with skin effect, then also proximity effect, ohms
  double YAC = 0;   // proximity-effect factor
  double EDIA = 0;  // smaller side of the winding cross-section, mm
  double J = 0;     // layer-to-layer spaces counted for the self-capacitance
  double DP = 0;    // wire pitch: diameter over the insulation, mm

  // Last key accepted on the introduction, notes or results screen, upper-cased. The only
  // channel by which those screens tell the main loop what the user chose.
  unsigned char CHOICE = 0;
};

extern DesignRecord design;

// The six inputs alone, in the units of the form: mm, mm, mm, turns, ratio, kHz.
struct DesignInputs {
  double A = 0, B = 0, C = 0, N = 0, RATIO = 0, F = 0;
};

// Puts the six inputs into `record`, leaving its other fields as they are.
void set_inputs(DesignRecord& record, const DesignInputs& inputs);

// The six inputs of `record`.
DesignInputs inputs_of(const DesignRecord& record);

// Puts every field of `design` back to zero, as at start-up.
void reset_design();

}  // namespace layerwind
