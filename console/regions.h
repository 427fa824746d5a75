// SPDX-License-Identifier: MIT
// The nine fixed screen regions. Each selects its rectangle as the window (cursor to its
// top-left cell) and sets its colours; seven of them also clear it. Screens place text only
// through these, never by absolute position.
#pragma once

namespace layerwind {

void W6();   // title row, row 1: yellow on red, cleared
void W2();   // heading band, rows 2-4: light cyan on blue, cleared
void W5();   // introduction body, rows 5-24: light cyan on black, cleared
void W1();   // notes body, rows 1-24: light cyan on black, cleared
void W3();   // form panel, rows 1-7: light green on blue, not cleared
void W4();   // results panel, rows 8-22: cyan on black, not cleared
void W23();  // first help row, row 23: light grey on blue, cleared
void W24();  // second help row, row 24: light grey on blue, cleared
void W25();  // prompt row, row 25: yellow on red, cleared

void TC11();  // foreground light cyan; nothing else changes
void TC14();  // foreground yellow; nothing else changes

// Clears the whole screen light grey on black, cursor to (1, 1), and ends the program with
// status 0. Does not return.
[[noreturn]] void QUITPROGRAM();

}  // namespace layerwind
