// The results panel (rows 8 to 22 of the design screen).
#pragma once

namespace layerwind {

// Clears the panel and draws the result names and units in cyan on black.
void RESULTSSCREEN();

// Overwrites the thirteen value fields from the results in yellow, in place; the labels
// stay as drawn. Reads UH, X, Q, CS, FSELF, PF, DIA, AWG, LEN, N1, N2.
void WRITERESULTS();

}  // namespace layerwind
