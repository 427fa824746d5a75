// SPDX-License-Identifier: MIT
// Input limits. A value outside its range is never an error: it is replaced by the nearest
// limit, and the replacement is what the form shows and the calculation uses. Every
// condition is strict, so a value exactly on its limit stays untouched.
#pragma once

#include "model/design.h"

namespace layerwind {

inline constexpr double kLeastInsideDiameter = 1;     // mm
inline constexpr double kLeastRadialClearance = 0.1;  // mm that B must clear A by
inline constexpr double kLeastLength = 0.1;           // mm
inline constexpr double kLeastTurns = 6;
inline constexpr double kLeastRatio = 0.2;
inline constexpr double kGreatestRatio = 0.9;
inline constexpr double kLowestFrequency = 0.05;   // kHz
inline constexpr double kHighestFrequency = 3000;  // kHz

// Applies all eight rules to `record`, in this order, each to the record as the ones before
// left it: F low, F high, N, A, B (against the A just limited), C, RATIO high, RATIO low.
// Reads and writes A, B, C, N, RATIO, F; no other field.
void limit_inputs(DesignRecord& record);

// limit_inputs on the process-wide `design`.
void LIMITINPUTS();

// The entry checks: each applies only the rules of its own input, as its entry routine
// needs straight after a number has been typed.
void CHECKA();      // A: raised to 1
void CHECKB();      // B: raised to A + 0.1, with the A now in the record
void CHECKC();      // C: raised to 0.1
void CHECKN();      // N: raised to 6
void CHECKRATIO();  // RATIO: lowered to 0.9, then raised to 0.2
void CHECKF();      // F: lowered to 3000, then raised to 0.05

}  // namespace layerwind
