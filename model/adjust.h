// SPDX-License-Identifier: MIT
// The adjustment keys of the results screen: twelve step one input down or up by a small
// fixed proportion, two reshape the winding cross-section with the turns unchanged. None
// looks at the limits; the next LIMITINPUTS brings a stepped value back onto its limit.
#pragma once

namespace layerwind {

// Reads CHOICE (upper-cased) and applies its step: 1/2 inside diameter, 3/4 outside
// diameter, 5/6 length, 7/8 turns (factor 1.002), 9/0 frequency (1.003), [/] wire ratio
// (1.01), Z and X reshape. The first key of each pair divides, the second multiplies, so a
// step down and up returns the start. Any other character leaves the record unchanged.
// Writes A, B, C, N, RATIO or F.
void ADJUSTDESIGN();

// Key Z: longer, shallower cross-section. A times 1.001, B divided by 1.001, C times 1.002.
void ASPECTRATIO1();

// Key X: shorter, deeper cross-section. A divided by 1.001, B times 1.001, C divided by 1.002.
void ASPECTRATIO2();

}  // namespace layerwind
