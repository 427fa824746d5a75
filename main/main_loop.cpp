/*
 * Three nested loops run the program until an exception ends it. The introduction repeats until
 * design.CHOICE is 'E', the six inputs are entered, and each later pass redraws the design and
 * then acts on one key. 'S' ends the inner loop and leads back to the introduction. The steps pass
 * no values to each other: they share the global design record.
 */
#include "main/main_loop.h"

#include <string_view>

#include "model/adjust.h"
#include "model/calculate.h"
#include "model/design.h"
#include "model/limits.h"
#include "ui/console.h"
#include "ui/form_screen.h"
#include "ui/intro_screen.h"
#include "ui/keyboard.h"
#include "ui/program_exit.h"
#include "ui/regions.h"
#include "ui/results_screen.h"

namespace layerwind {
namespace {

constexpr std::string_view kResultsKeys = "0123456789FILNOQRSXZ[]";
constexpr std::string_view kAdjustmentKeys = "1234567890[]ZX";

void write_key_legend() {
  W23();
  write_text(" Vary Inside diameter: 1,2    Outside dia: 3,4    Length: 5,6    Dia Ratio: [,]");
  W24();
  write_text(" Nunber of turns: 7,8         Frequency: 9,0        Aspect ratio of former: Z,X");
  W25();
  write_text(" Hit I,O,L,N,R,F to change data.    S(tart again),    Q(uit program) ....  ");
}

void enter_all_inputs() {
  INPUTSCREEN();
  RESULTSSCREEN();
  ENTERA();
  ENTERB();
  ENTERC();
  ENTERN();
  ENTERRATIO();
  ENTERF();
}

// Adjustment keys are tested first, so the switch sees only letters that re-enter an input, leave
// or restart. Neither branch recalculates; the next draw_design does.
void dispatch_choice() {
  const unsigned char choice = design.CHOICE;
  if (kAdjustmentKeys.find(static_cast<char>(choice)) != std::string_view::npos) {
    ADJUSTDESIGN();
    return;
  }
  switch (choice) {
    case 'I': ENTERA(); break;
    case 'O': ENTERB(); break;
    case 'L': ENTERC(); break;
    case 'N': ENTERN(); break;
    case 'R': ENTERRATIO(); break;
    case 'F': ENTERF(); break;
    case 'Q': QUITPROGRAM();
    default: break;  // S: back to the introduction
  }
}

// One pass per accepted key, until S.
void work_on_design() {
  do {
    draw_design();
    choose_key(kResultsKeys);
    dispatch_choice();
  } while (design.CHOICE != 'S');
}

[[noreturn]] void run_main_loop() {
  for (;;) {
    do {
      INTRODUCTION();
    } while (design.CHOICE != 'E');
    enter_all_inputs();
    work_on_design();
  }
}

}  // namespace

// Limiting comes first so that the inputs shown are the ones calculated, and a value stepped past
// its limit is back on it before it is used as a divisor.
void draw_design() {
  LIMITINPUTS();
  WRITEINPUTS();
  CALCULATE();
  WRITERESULTS();
  write_key_legend();
}

int run_program() {
  try {
    // This call never returns normally, so the handler is the only way to a return value.
    run_main_loop();
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace layerwind
