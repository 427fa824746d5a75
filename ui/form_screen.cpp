/*
 * Draws the input form, asks for one input at a time and shows the stored values beside their
 * labels. The numbers live in the shared `design` record, and one table entry per input ties its
 * field in that record to its place on the form. The ENTER functions differ only in their texts,
 * check and table entry; run_entry does the work for them. INPUTSCREEN has to come before anything
 * that shows a value, because it clears the panel and the other functions draw no labels.
 */
#include "ui/form_screen.h"

#include <string_view>

#include "model/design.h"
#include "model/limits.h"
#include "ui/console.h"
#include "ui/display_units.h"
#include "ui/line_input.h"
#include "ui/number_format.h"
#include "ui/regions.h"

namespace layerwind {
namespace {

// Row 1 is blank; rows 2 to 6 hold the labels.
constexpr std::string_view kLabels[] = {
    "",
    " I. Inside diameter, millimetres ....           =           inches",
    " O. Outside diameter, millimetres ...           =           inches",
    " L. Length of winding, millimetres ..           =           inches",
    " N. Number of turns .................           ",
    " R. Ratio (Wire dia)/(Insulation dia)                 F. Test Freq, KHz    ",
};

// Where an input is shown in the form panel, whose window starts at the screen's top-left
// cell: the value just after the label's dots, the inches between "=" and "inches".
struct InputField {
  // A pointer to member, so one entry serves both to store a typed number in `design` and to read
  // it back.
  double DesignRecord::*input;
  int row;
  int column;
  int decimals;
  bool in_inches_too;
};

// From column 38 a value fills columns 38 to 45, short of the "=" in column 49. The frequency,
// from column 72, ends in column 79, inside the 80-column row.
constexpr int kFieldWidth = 8;
constexpr int kInchColumn = 52;
constexpr int kInchDecimals = 3;

constexpr InputField kInsideDiameter = {&DesignRecord::A, 2, 38, 1, true};
constexpr InputField kOutsideDiameter = {&DesignRecord::B, 3, 38, 1, true};
constexpr InputField kLength = {&DesignRecord::C, 4, 38, 1, true};
constexpr InputField kTurns = {&DesignRecord::N, 5, 38, 1, false};
constexpr InputField kRatio = {&DesignRecord::RATIO, 6, 38, 3, false};
constexpr InputField kFrequency = {&DesignRecord::F, 6, 72, 2, false};

// Reads the record rather than the typed text, so a value changed by its check shows as changed.
// An inside diameter of 20 gives 20.0 and, in the inch column, 20 / 25.4 = 0.787.
void show_input(const InputField& field) {
  const double value = design.*field.input;
  GOTOXY(field.column, field.row);
  write_number(value, kFieldWidth, field.decimals);
  if (field.in_inches_too) {
    GOTOXY(kInchColumn, field.row);
    write_number(value / kMillimetresPerInch, kFieldWidth, kInchDecimals);
  }
}

struct Entry {
  std::string_view first_help;  // row 23
  std::string_view second_help;  // row 24
  std::string_view prompt;       // row 25; typing starts just after it
  // Takes and returns nothing: it works on the shared record, not on a value handed to it.
  void (*check)();
  const InputField& field;
};

void run_entry(const Entry& entry) {
  W23();
  write_text(entry.first_help);
  W24();
  write_text(entry.second_help);
  W25();
  // The record's own field is passed by reference, so the number is in `design` before the check
  // runs.
  enter_number(entry.prompt, design.*entry.field.input);
  // Back from the prompt row to the form panel, since the rows and columns in the table count from
  // that panel's corner.
  W3();
  entry.check();
  show_input(entry.field);
}

}  // namespace

// Clearing also wipes the values, so WRITEINPUTS has to follow if they are to be seen.
void INPUTSCREEN() {
  W3();
  TEXTCOLOR(LIGHTGRAY);
  CLRSCR();
  write_rows(kLabels);
}

void ENTERA() {
  run_entry({"",
             " 1 inch = 25.4 milli-metres.",
             " Enter inside diameter of coil, mm ....   ",
             CHECKA, kInsideDiameter});
}

void ENTERB() {
  run_entry({" 1 inch = 25.4 milli-metres.",
             " If outside dia is less than inside dia it will be automatically corrected.",
             " Enter outside diameter of coil, mm ....   ",
             CHECKB, kOutsideDiameter});
}

void ENTERC() {
  run_entry({" For a single layer pancake winding make coil length about 1.2 times wire dia.",
             " 1 inch = 25.4 millimetres.  1 millimetre = 0.03937 inches = 18 AWG approx.",
             " Enter axial length (width) of coil, mm ....   ",
             CHECKC, kLength});
}

void ENTERN() {
  run_entry({" Total turns = number of turns on a layer times number of layers.",
             " Minimum number of turns accepted is 6.",
             " Enter total number of turns ....   ",
             CHECKN, kTurns});
}

void ENTERRATIO() {
  run_entry({" Enter the ratio (Actual wire diameter)/(Diameter over wire insulation).",
             " Smaller ratios occur with plastic insulation. Greatest with enamel insulation.",
             " Enter ratio of (Wire dia)/(Wire insulation dia) ....   ",
             CHECKRATIO, kRatio});
}

void ENTERF() {
  run_entry({" NOTE: Test frequency is in units of KILO-HERTZ to suit applications.",
             " Lowest test frequency accepted = 0.05 kHz, highest = 3000 kHz.",
             " Enter test frequency, kilo-hertz ....   ",
             CHECKF, kFrequency});
}

// Shows the record as it stands, without running the checks.
void WRITEINPUTS() {
  W3();
  for (const InputField* field :
       {&kInsideDiameter, &kOutsideDiameter, &kLength, &kTurns, &kRatio, &kFrequency}) {
    show_input(*field);
  }
}

}  // namespace layerwind
