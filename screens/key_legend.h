// SPDX-License-Identifier: MIT
// The key legend of the results screen, rows 23 to 25.
#pragma once

namespace layerwind {

// Clears rows 23 to 25 and writes the keys the results screen takes, the prompt last.
void write_key_legend();

}  // namespace layerwind
