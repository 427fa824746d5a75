// SPDX-License-Identifier: MIT
#include "cli/messages.h"

#include <charconv>
#include <cmath>

#include "cli/command_line.h"
#include "cli/printable.h"

namespace layerwind {

std::string quoted(std::string_view text) { return "'" + printable(text) + "'"; }

std::string plain_number(double value) {
  char text[64];
  const double magnitude = std::abs(value);
  const auto format =
      magnitude >= 1e-4 && magnitude < 1e15 ? std::chars_format::fixed : std::chars_format::general;
  return std::string(text, std::to_chars(text, text + sizeof text, value, format).ptr);
}

int usage_error(std::FILE* err, const std::string& problem) {
  std::fprintf(err, "layerwind: %s; try 'layerwind --help'\n", problem.c_str());
  return kExitUsage;
}

int failure(std::FILE* err, const std::string& problem) {
  std::fprintf(err, "layerwind: %s\n", problem.c_str());
  return kExitFailed;
}

}  // namespace layerwind
