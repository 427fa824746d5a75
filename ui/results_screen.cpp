#include "ui/results_screen.h"

#include <string_view>

#include "model/design.h"
#include "ui/console.h"
#include "ui/display_units.h"
#include "ui/number_format.h"
#include "ui/regions.h"

namespace layerwind {
namespace {

// Panel rows 1 to 14; row 15 stays blank. Every name ends in column 29 and the units
// start in column 42, leaving columns 30 to 39 for the values. The last label is exactly
// 80 characters: writing it takes the cursor to the panel's last row without scrolling.
constexpr std::string_view kLabels[] = {
    "",
    "                   Inductance            micro-henrys",
    "          Inductive reactance            ohms at test frequency",
    "                            Q            approx, at test frequency",
    "             Self-capacitance            pico-farads approx",
    "      Self-resonant frequency            mega-hertz approx",
    "   Resonate to test freq with            pico-farads. ( Deduct coil self pF )",
    "",
    "           Bare wire diameter            milli-metres =       inches",
    "                   Wire gauge            AWG",
    "                  Wire length            metres =       feet",
    "",
    "             Number of layers                      ( Use keys Z and X to select",
    "              Turns per layer                        a whole number of layers.) ",
};

struct ResultField {
  double (*value)();
  int row;  // within the panel
  int column;
  int width;
  int decimals;
};

// In the order they are written.
constexpr ResultField kFields[] = {
    {[] { return design.UH; }, 2, 30, 10, 1},
    {[] { return design.X; }, 3, 30, 10, 1},
    {[] { return design.Q; }, 4, 30, 10, 0},
    {[] { return design.CS; }, 5, 30, 10, 1},
    {[] { return design.FSELF; }, 6, 30, 10, 2},
    {[] { return design.PF; }, 7, 30, 10, 0},
    {[] { return design.DIA; }, 9, 30, 10, 2},
    {[] { return design.DIA / kMillimetresPerInch; }, 9, 56, 6, 3},
    {[] { return design.AWG; }, 10, 30, 10, 1},
    {[] { return design.LEN; }, 11, 30, 10, 2},
    {[] { return design.LEN * kFeetPerMetre; }, 11, 50, 6, 1},
    {[] { return design.N1; }, 13, 30, 10, 1},
    {[] { return design.N2; }, 14, 30, 10, 1},
};

}  // namespace

void RESULTSSCREEN() {
  W4();
  CLRSCR();
  write_rows(kLabels);
}

void WRITERESULTS() {
  W4();
  TC14();
  for (const ResultField& field : kFields) {
    GOTOXY(field.column, field.row);
    write_number(field.value(), field.width, field.decimals);
  }
}

}  // namespace layerwind
