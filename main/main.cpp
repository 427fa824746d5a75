// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <unistd.h>

#include "app/main_loop.h"
#include "cli/command_line.h"
#include "main/allocator.h"
#include "terminal/session.h"

namespace {

// A standard descriptor the program was started without is taken by /dev/null, opened the
// wrong way round so that using it still fails as on a closed one ("Bad file descriptor").
// Otherwise the first pipe or file opened would take its number, and the program would read
// its own pipe as standard input, or write its messages into a chart.
void hold_closed_standard_descriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1) continue;
    const int held = open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    // Without /dev/null (or with a descriptor of a lower number closed behind our back) no
    // pipe the program makes would be safe.
    if (held != descriptor) _exit(layerwind::kExitFailed);
  }
}

}  // namespace

int main(int argc, char** argv) {
  hold_closed_standard_descriptors();
  layerwind::keep_freed_memory_for_the_next_design();
  // Any argument selects the command line, which needs no terminal.
  if (argc > 1) return layerwind::run_command_line(argc, argv);
  return layerwind::run_with_terminal(layerwind::run_program);
}
