// SPDX-License-Identifier: MIT
#include "app/main_loop.h"

#include <string_view>

#include "console/console.h"
#include "console/program_exit.h"
#include "console/regions.h"
#include "console/terminal.h"
#include "input/keyboard.h"
#include "input/line_input.h"
#include "model/adjust.h"
#include "model/calculate.h"
#include "model/design.h"
#include "model/limits.h"
#include "screens/form_screen.h"
#include "screens/intro_screen.h"
#include "screens/key_legend.h"
#include "screens/results_screen.h"

namespace layerwind {
namespace {

// Cycles between the introduction, the entry of the inputs and the results screen, with CHOICE in
// the global design record deciding each move. E leaves the introduction, S goes back to it, and
// an input or adjustment key leads to another redraw. The loops have no exit of their own: a
// ProgramExit thrown below them unwinds to run_program, which returns its status.
constexpr std::string_view kResultsKeys = "0123456789FILNOQRSXZ[]";
constexpr std::string_view kAdjustmentKeys = "1234567890[]ZX";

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

void dispatch_choice() {
  const unsigned char choice = design.CHOICE;
  // ADJUSTDESIGN takes no argument and goes by the key still in CHOICE, such as 8 for more turns.
  if (kAdjustmentKeys.find(static_cast<char>(choice)) != std::string_view::npos) {
    ADJUSTDESIGN();
    return;
  }
  // clang-format off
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
  // clang-format on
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

void draw_design() {
  // Limiting comes first, so that the inputs shown are the ones calculated with.
  LIMITINPUTS();
  WRITEINPUTS();
  CALCULATE();
  WRITERESULTS();
  write_key_legend();
}

void reset_program() {
  reset_design();
  reset_console();
  discard_pending_key();
  reset_line_input();
  use_terminal(nullptr);
}

int run_program() {
  try {
    // This call never returns normally, so no return is needed after the handler.
    run_main_loop();
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace layerwind
