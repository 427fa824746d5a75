// SPDX-License-Identifier: MIT
// What the page shows beside the screen for a calculated design: its figures as text with
// their units, the warnings a builder should see, and the shape of the winding for a
// picture of its cross-section to scale.
#pragma once

#include <string>

#include "model/design.h"

namespace layerwind::panel {

// A JSON object for the page:
//   {"figures": [{"label": ..., "value": ..., "unit": ...}, ...],
//    "warnings": [sentence, ...],
//    "section": {"inside_mm", "outside_mm", "length_mm", "layers", "turns_per_layer",
//                "wire_mm", "pitch_mm"}}
// Values in "figures" are text as the page shows them; the section's are numbers, null
// where not finite. Reads `calculated` only, which CALCULATE must have filled in.
std::string design_panel_json(const DesignRecord& calculated);

}  // namespace layerwind::panel
