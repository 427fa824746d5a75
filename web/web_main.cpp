// The program in a web page: the same main loop as on a terminal, on the page's terminal.
// Where the terminal program would exit, the page offers to start again, and the program
// starts afresh without the page being loaded again.
#include "main/main_loop.h"
#include "web/web_terminal.h"

int main() {
  layerwind::WebTerminal terminal;
  layerwind::use_terminal(&terminal);
  for (;;) {
    layerwind::reset_program();
    const int status = layerwind::run_program();
    layerwind::wait_for_restart(status);
  }
}
