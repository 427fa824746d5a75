// SPDX-License-Identifier: MIT
// Numbers as the command line writes them: at full precision in the shortest form that reads
// back as the same double, and at the results panel's precision for the text report.
#pragma once

#include <cstddef>
#include <string>

namespace layerwind {

// Room that write_shortest may need: "-2.2250738585072014e-308" and a little more.
inline constexpr std::size_t kShortestTextRoom = 32;

// Writes the shortest decimal text that reads back as `value` ("767.311147145438",
// "1.91629e+298") at `out`, which has room for kShortestTextRoom characters, and returns its
// end. Infinities and NaN, whatever its sign, are written "inf", "-inf" and "nan".
char* write_shortest(char* out, double value);

// The same as a string.
std::string shortest_text(double value);

// `value` in a field of `width` with `decimals`, as format_number writes it on the screens,
// except where the screens take their 18-digit exponent form (from 1E+36 up): there the
// shortest text that reads back as the same double stands instead, right-aligned the same way.
std::string report_field(double value, int width, int decimals);

// `value` to `figures` significant figures in fixed notation, right-aligned in `width`; from
// 1e36 up in exponent notation to the same figures ("1.91629e+298" for six). Non-finite values
// as format_number shows them.
std::string significant_figures(double value, int figures, int width = 0);

}  // namespace layerwind
