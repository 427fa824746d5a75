// SPDX-License-Identifier: MIT
// Draws the picture of the results screen shown in the README: runs the whole program on
// the in-memory screen, types worked design 1 as a user would, and writes the screen the
// user then sees as SVG to the file named on the command line.
#include <cstdio>
#include <fstream>

#include "app/main_loop.h"
#include "console/scripted_terminal.h"
#include "console/terminal.h"
#include "tools/screen_svg.h"

namespace {

// E leaves the introduction; the six inputs follow on one line.
constexpr const char* kDesignOneKeys = "E20 40 20 200 0.85 1000\r";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.svg\n", argv[0]);
    return 2;
  }
  layerwind::ScriptedTerminal keys;
  keys.type(kDesignOneKeys);
  layerwind::use_terminal(&keys);
  const int status = layerwind::run_program();
  layerwind::use_terminal(nullptr);
  if (status != layerwind::kScriptExhausted) {
    std::fprintf(stderr, "%s: the program ended with status %d before the keys ran out\n", argv[0],
                 status);
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << layerwind::screen_to_svg(keys.last_shown(), "layerwind: results of design 1");
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
