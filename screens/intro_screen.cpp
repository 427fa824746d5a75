// SPDX-License-Identifier: MIT
#include "screens/intro_screen.h"

#include <string_view>

#include "console/console.h"
#include "console/regions.h"
#include "input/keyboard.h"
#include "model/design.h"

namespace layerwind {
namespace {

// Shows the opening screen and, on request, a page of notes, both built from the fixed texts
// below. Each screen is drawn from top to bottom, ends with a prompt in row 25 and then waits for
// a key. The two routines pass the answer through the shared design.CHOICE rather than a return
// value, so whoever calls INTRODUCTION reads the outcome there. The notes overwrite that answer
// with their own.
constexpr std::string_view kTitle = " Program name: LAYERWIND   Air-cored coil design calculator";
constexpr std::string_view kHeading =
    "            AIR-CORED MULTI-LAYER COILS FOR NON-CRITICAL APPLICATIONS";
// Aligned with kBody: the drawings start in column 3 and the applications in column 53, so a shift
// in one needs the same shift in the other.
constexpr std::string_view kBodyHeading =
    "  TYPICAL WINDING CROSS-SECTIONS                    APPLICATIONS:";

// Rows 8 to 23: four winding cross-sections mirrored about the dashed axis of rows 14 and
// 15, the applications beside them, and how a coil is specified below.
constexpr std::string_view kBody[] = {
    "  000                                               Rx antenna loading coils.",
    "  000       00000                                   Circuit decoupling chokes.",
    "  000       00000                                   Antenna-Rx coupling xfmrs.",
    "  000       00000       00000                       Receiving preselectors.",
    "  000                   00000       00000000        Interstage coupling xfmrs.",
    "  000                   00000       00000000        Freq response compensation.",
    " -----     -------     -------     ----------       Frequency filters.",
    " -----     -------     -------     ----------       Coaxial cable choke baluns.",
    "  000                   00000       00000000        Very low power MF xmitters.",
    "  000                   00000       00000000        Speaker crossover networks.",
    "  000       00000       00000      ",
    "  000       00000         ",
    "  000       00000            A coil is specified by inside diameter, outside",
    "  000                        diameter, axial length and number of turns. Turns",
    "                             disposition does not have a great effect on perf-",
    "                             ormance.  Highest test freq accepted is 3000 KHz.",
};

// The letters offered here must match the set given to choose_key in INTRODUCTION.
constexpr std::string_view kIntroductionPrompt =
    " E(nter program data now), N(otes) or Q(uit program) ....   ";

// Rows 1 to 23 of the notes; empty strings are the blank rows between paragraphs.
constexpr std::string_view kNotes[] = {
    "For coil proportions similar to those on the previous screen, coil inductance",
    "is computed to within 5 or 10 percent. Accuracy is less for more extreme shapes",
    "such as basket-weave, pancake windings, or long single-layer solenoids but will",
    "be good enough for experimental purposes. If not, use a program for such coils.",
    "",
    "Solid copper wire is assumed, wire insulation increases overall diameter, turns",
    "can be wound simply layer on layer. Inductance will not be greatly affected by",
    "rough hand-winding though self-capacitance may increase above computed values.",
    "",
    "Computed self-capacitance is a rough estimate. Different wire insulation thick-",
    "nesses, scramble-winding and internal air-spaces are too uncertain to take into",
    "account accurately so some practical measurement experience has been included.",
    "",
    "For a square winding cross-section set axial length to half the difference bet-",
    "ween inner amd outer diameters. To approximate a circular bundle of conductors",
    "(a coax cable choke balun) set side of square to 90% of diameter of the bundle.",
    "",
    "Q is fairly low due to skin and proximity effects. It may be improved somewhat",
    "by using Litz wire but for most purposes this will not be worth the trouble.",
    "",
    "Note that the aspect-ratio of the winding cross section can be varied by using",
    "keys Z and X with a minimal effect on turns, wire gauge and inductance.  This",
    "facility may assist organising the number of layers and turns per layer.",
};

// B is offered only here and N only on the introduction, so this prompt pairs with a different key
// set, the one in NOTES.
constexpr std::string_view kNotesPrompt =
    " E(nter program data now), B(egin again) or Q(uit program) ....   ";

}  // namespace

void INTRODUCTION() {
  W6();
  write_text(kTitle);
  W2();
  write_line_end();
  write_text(kHeading);
  W5();
  // Leaves the region's first row blank; the two line ends after the heading put another blank row
  // between it and the drawings.
  write_line_end();
  TC14();
  write_text(kBodyHeading);
  write_line_end();
  TC11();
  write_line_end();
  // Sixteen rows from row 8 end at row 23, which leaves row 24 empty above the prompt.
  write_rows(kBody);
  W25();
  write_text(kIntroductionPrompt);

  choose_key("ENQ");
  // CHOICE is read afresh after NOTES returns. With N then E it holds E, so the Q test below fails
  // and E reaches the caller; with N then Q the program has already ended inside NOTES.
  if (design.CHOICE == 'N') NOTES();
  if (design.CHOICE == 'Q') QUITPROGRAM();
}

void NOTES() {
  W1();
  // The 23 rows stop short of row 25, where the prompt goes.
  write_rows(kNotes);
  W25();
  write_text(kNotesPrompt);

  choose_key("BEQ");
  // B and E need no action here: they stay in CHOICE, and going back to the start is left to the
  // code that called INTRODUCTION.
  if (design.CHOICE == 'Q') QUITPROGRAM();
}

}  // namespace layerwind
