// SPDX-License-Identifier: MIT
#include "console/regions.h"

#include "console/console.h"
#include "console/program_exit.h"
#include "console/terminal.h"

namespace layerwind {
namespace {

// Each region is a call of this helper with fixed coordinates and colours, most followed by
// CLRSCR. The colours must be set before the clearing, because CLRSCR fills with the current ones.
// W3 and W4 leave their cells as they were, so a form or results panel can be entered again
// without losing its text.
void select_region(int x1, int y1, int x2, int y2, int foreground, int background) {
  WINDOW(x1, y1, x2, y2);
  TEXTCOLOR(foreground);
  TEXTBACKGROUND(background);
}

}  // namespace

void W6() {
  select_region(1, 1, 80, 1, YELLOW, RED);
  CLRSCR();
}

void W2() {
  select_region(1, 2, 80, 4, LIGHTCYAN, BLUE);
  CLRSCR();
}

void W5() {
  select_region(1, 5, 80, 24, LIGHTCYAN, BLACK);
  CLRSCR();
}

void W1() {
  select_region(1, 1, 80, 24, LIGHTCYAN, BLACK);
  CLRSCR();
}

void W3() { select_region(1, 1, 80, 7, LIGHTGREEN, BLUE); }

void W4() { select_region(1, 8, 80, 22, CYAN, BLACK); }

void W23() {
  select_region(1, 23, 80, 23, LIGHTGRAY, BLUE);
  CLRSCR();
}

void W24() {
  select_region(1, 24, 80, 24, LIGHTGRAY, BLUE);
  CLRSCR();
}

void W25() {
  select_region(1, 25, 80, 25, YELLOW, RED);
  CLRSCR();
}

void TC11() { TEXTCOLOR(LIGHTCYAN); }

void TC14() { TEXTCOLOR(YELLOW); }

void QUITPROGRAM() {
  select_region(1, 1, 80, 25, LIGHTGRAY, BLACK);
  CLRSCR();
  // Shown here because the throw leaves before another READKEY could bring the terminal up to
  // date.
  active_terminal().show(screen());
  throw ProgramExit{kQuitStatus};
}

}  // namespace layerwind
