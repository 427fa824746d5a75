// The main loop: introduction, entry of the six inputs, then one pass per accepted key.
#pragma once

namespace layerwind {

// Runs the program on the terminal given to use_terminal() until it ends, and returns the
// exit status: 0 after Q, 255 after Ctrl-Break, or the status of a lost terminal or signal.
int run_program();

}  // namespace layerwind
