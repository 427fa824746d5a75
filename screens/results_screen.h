// SPDX-License-Identifier: MIT
// The results panel (rows 8 to 22 of the design screen).
#pragma once

#include <span>

#include "screens/value_fields.h"

namespace layerwind {

// Clears the panel and draws the result names and units in cyan on black.
void RESULTSSCREEN();

// Overwrites the thirteen value fields from the results in yellow, in place; the labels
// stay as drawn. Reads UH, X, Q, CS, FSELF, PF, DIA, AWG, LEN, N1, N2.
void WRITERESULTS();

// The results panel's thirteen value fields, in the order they are written.
std::span<const ValueField> result_fields();

}  // namespace layerwind
