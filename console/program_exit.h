// How the program ends from deep inside a screen: QUITPROGRAM, Ctrl-Break and a lost
// terminal throw this, and the entry point catches it, restores the terminal and exits.
#pragma once

namespace layerwind {

struct ProgramExit {
  int status;
};

}  // namespace layerwind
