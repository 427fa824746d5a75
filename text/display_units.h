// SPDX-License-Identifier: MIT
// The units that appear only on screen and in reports: the record holds millimetres and
// metres, and these convert them for the inch and feet fields.
#pragma once

namespace layerwind {

inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kFeetPerMetre = 3.28;  // the results panel's factor, not 3.2808

constexpr double millimetres_in_inches(double millimetres) {
  return millimetres / kMillimetresPerInch;
}

constexpr double metres_in_feet(double metres) { return metres * kFeetPerMetre; }

}  // namespace layerwind
