// SPDX-License-Identifier: MIT
// How a fuzz target reports a finding: what went wrong and the input that did it, with every
// byte that is not printable ASCII as \xNN, then an abort for libFuzzer to keep the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

[[noreturn]] inline void fail_on_input(const std::string& what, const char* kind,
                                       std::string_view input) {
  std::fprintf(stderr, "%s; %s \"", what.c_str(), kind);
  for (unsigned char c : input) {
    if (c >= 32 && c < 127) {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", c);
    }
  }
  std::fputs("\"\n", stderr);
  std::abort();
}
