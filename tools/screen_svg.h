// SPDX-License-Identifier: MIT
// Draws an 80x25 text screen as an SVG picture: one 9x16 pixel cell per character, in the
// PC text colours, as the screen looks on a VGA display. The same screen always gives the
// same bytes, so a committed picture can be checked against a freshly drawn one.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace layerwind {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;

// "#RRGGBB" of a PC colour, 0 to 15, in the standard VGA palette.
std::string_view vga_colour(unsigned char colour);

// The text that draws one screen character in the picture: printable ASCII as itself
// (escaped for XML), codes 128 to 255 as their code page 437 glyphs in UTF-8, and an empty
// string for control codes and blanks, which draw nothing.
std::string glyph_of(unsigned char character);

// The whole picture, `title` as its accessible name. Backgrounds are drawn as one
// rectangle per run of equal colour in a row, taking in the same run on the rows below;
// text as one element per run of equal foreground in a row; the cursor as an underline in
// the foreground colour of its cell.
std::string screen_to_svg(const Screen& screen, std::string_view title);

}  // namespace layerwind
