// SPDX-License-Identifier: MIT
// The introduction and notes screens: static texts and a key choice.
#pragma once

namespace layerwind {

// Draws the introduction and waits for E, N or Q. N runs NOTES; Q ends the program.
// Returns with CHOICE set to E (from either screen) or B (from the notes screen).
void INTRODUCTION();

// Draws the notes and waits for B, E or Q; Q ends the program. Returns with CHOICE set to
// B or E. Called only by INTRODUCTION.
void NOTES();

}  // namespace layerwind
