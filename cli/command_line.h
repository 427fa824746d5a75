// SPDX-License-Identifier: MIT
// The command line: one design, designs from standard input, or the turns for a target
// inductance, written as text, CSV or JSON. Everything here works in a pipe; the
// interactive program is what runs without arguments.
#pragma once

#include <cstdio>

namespace layerwind {

// Exit statuses of the command line.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // a bad input line, or no turns reach the target
inline constexpr int kExitUsage = 2;   // an unknown option or a malformed argument

// Parses the options in argv (with getopt_long) and runs what they ask for, reading designs
// from `in`, writing results to `out` and messages to `err`. Returns the exit status.
int run_command_line(int argc, char** argv, std::FILE* in = stdin, std::FILE* out = stdout,
                     std::FILE* err = stderr);

}  // namespace layerwind
