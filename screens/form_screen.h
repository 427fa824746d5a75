// SPDX-License-Identifier: MIT
// The form panel (rows 1 to 7 of the design screen) and the six entry routines.
#pragma once

#include <span>

#include "screens/value_fields.h"

namespace layerwind {

// Draws the form labels light grey on blue, the value fields left blank.
void INPUTSCREEN();

// Each shows its two help rows and prompt in rows 23 to 25, reads one number (asking
// again while it is unreadable), applies its input's entry check and shows the accepted
// value in its form field, the three lengths also in inches.
void ENTERA();      // A, inside diameter, mm
void ENTERB();      // B, outside diameter, mm; also reads A for its check
void ENTERC();      // C, axial length, mm
void ENTERN();      // N, total turns
void ENTERRATIO();  // RATIO, wire / insulation diameter
void ENTERF();      // F, test frequency, kHz

// Rewrites all nine input fields of the form panel from the record, light green on blue.
void WRITEINPUTS();

// The form panel's nine value fields, in the order of the six inputs, inches after
// millimetres.
std::span<const ValueField> form_fields();

}  // namespace layerwind
