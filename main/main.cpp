#include <cstdio>

#include "ui/ncurses_terminal.h"

int main() {
  if (!layerwind::ensure_interactive_terminal()) return layerwind::kNoTerminalStatus;
  std::fputs("layerwind: the coil model is built; the user interface is not built yet.\n", stderr);
  return 2;
}
