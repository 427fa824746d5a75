// SPDX-License-Identifier: MIT
// Which vector instructions the field method's inner loops take, chosen as the program runs.
// Either way they do the same operations element by element, with no fused multiply-add, so
// the figures are the same to the last bit.
#pragma once

namespace layerwind {

// True where the build has AVX2 twins of the loops (LAYERWIND_HAVE_AVX2_DISPATCH) and the
// processor has AVX2, unless the environment's LAYERWIND_VECTORS is "baseline": the tests use it
// to hold both ways to the same figures on one machine.
bool field_loops_take_avx2();

}  // namespace layerwind
