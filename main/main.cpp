// SPDX-License-Identifier: MIT
#include "app/main_loop.h"
#include "cli/command_line.h"
#include "terminal/session.h"

int main(int argc, char** argv) {
  // Any argument selects the command line, which needs no terminal.
  if (argc > 1) return layerwind::run_command_line(argc, argv);
  return layerwind::run_with_terminal(layerwind::run_program);
}
