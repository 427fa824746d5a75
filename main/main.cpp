#include <cstdio>

#include "main/command_line.h"

int main(int argc, char** argv) {
  // Any argument selects the command line, which also works in a pipe.
  if (argc > 1) return layerwind::run_command_line(argc, argv);
  std::fputs("layerwind: the coil model is built; the user interface is not built yet.\n",
             stderr);
  return 2;
}
