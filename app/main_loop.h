// SPDX-License-Identifier: MIT
// The main loop: introduction, entry of the six inputs, then one pass per accepted key.
#pragma once

namespace layerwind {

// Runs the program on the terminal given to use_terminal() until it ends, and returns the
// exit status: 0 after Q, 255 after Ctrl-Break, or the status of a lost terminal or signal.
int run_program();

// What one pass on the results screen draws before it waits for a key: the inputs brought
// within their limits and shown, the calculation, its results and the key legend.
void draw_design();

// Puts every global of the program back as at start-up: the design record and CHOICE, the
// console and its screen, the pending scan code, the typed line, and no terminal in use.
void reset_program();

}  // namespace layerwind
