// SPDX-License-Identifier: MIT
// How the program ends from deep inside a screen: QUITPROGRAM, Ctrl-Break and a lost
// terminal throw a ProgramExit, and whoever runs the program catches it, gives the terminal
// back and exits with its status.
#pragma once

namespace layerwind {

struct ProgramExit {
  int status;
};

// The program's exit statuses.
inline constexpr int kQuitStatus = 0;     // Q on a screen that offers it
inline constexpr int kBreakStatus = 255;  // Ctrl-Break
// Standard input or output is not a terminal, or the terminal cannot be driven.
inline constexpr int kNoTerminalStatus = 2;
// The terminal went away (end of input, hangup, read error): as SIGHUP would end it.
inline constexpr int kLostTerminalStatus = 129;
// SIGTERM, SIGHUP and SIGQUIT end the program with 128 plus the signal's number.
inline constexpr int kSignalStatusBase = 128;

}  // namespace layerwind
