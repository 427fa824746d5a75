// The command line run in-process, as the program runs it, with its output caught.
#pragma once

#include <string>
#include <vector>

namespace layerwind {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the command line with `args` after the program name and `input` on standard input.
Outcome run_program(std::vector<std::string> args, const std::string& input = "");

}  // namespace layerwind
