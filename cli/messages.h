// SPDX-License-Identifier: MIT
// The command line's messages on standard error: one line each, starting "layerwind: ".
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace layerwind {

// `text` in single quotes, made safe to show on a terminal.
std::string quoted(std::string_view text);

// `value` as a person writes it: the shortest decimal that reads back to it, without an
// exponent from 0.0001 up to 1e15 (1000000, not 1e+06).
std::string plain_number(double value);

// A problem with the words of the command line, with a pointer to --help; gives the usage
// exit status.
int usage_error(std::FILE* err, const std::string& problem);

// A failure to carry out what was asked (no design found, a file not written); gives the
// failure exit status.
int failure(std::FILE* err, const std::string& problem);

}  // namespace layerwind
