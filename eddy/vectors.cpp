// SPDX-License-Identifier: MIT
#include "eddy/vectors.h"

#include <cstdlib>
#include <string_view>

namespace layerwind {

// Asks the build, then the environment, then the processor, so the variable can only turn AVX2
// off.
bool field_loops_take_avx2() {
#if LAYERWIND_HAVE_AVX2_DISPATCH
  // Evaluated once, on the first call: later changes to the variable go unseen.
  static const bool avx2 = [] {
    const char* asked = std::getenv("LAYERWIND_VECTORS");
    if (asked && std::string_view(asked) == "baseline") return false;
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
#else
  return false;
#endif
}

}  // namespace layerwind
