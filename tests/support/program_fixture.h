// SPDX-License-Identifier: MIT
// Runs the whole program on the in-memory screen with a scripted keyboard. The program
// ends when the script runs out, leaving the screen as the user would see it then.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_terminal.h"
#include "console/terminal.h"
#include "input/keyboard.h"
#include "input/line_input.h"
#include "model/design.h"

namespace layerwind::test_support {

// The screen the whole program shows once it has taken `keys`, typed from a fresh start.
inline Screen screen_after(std::string_view keys) {
  ScriptedTerminal terminal;
  terminal.type(keys);
  reset_program();
  use_terminal(&terminal);
  run_program();
  use_terminal(nullptr);
  return screen();
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program();
    use_terminal(&keys);
  }
  void TearDown() override { use_terminal(nullptr); }

  // Types `text` after whatever was scripted before and runs the program to its end.
  int run(std::string_view text = {}) {
    keys.type(text);
    return run_program();
  }

  // Starts the program afresh, as a new run, with `text` typed from the start.
  int rerun(std::string_view text) {
    reset_program();
    use_terminal(&keys);
    return run(text);
  }

  static std::string row(int r) { return screen().row_text(r); }
  // Columns `first` to `last` of screen row `r`.
  static std::string field(int r, int first, int last) {
    return row(r).substr(first - 1, last - first + 1);
  }

  ScriptedTerminal keys;
};

}  // namespace layerwind::test_support
