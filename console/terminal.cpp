// SPDX-License-Identifier: MIT
#include "console/terminal.h"

namespace layerwind {
namespace {

// Until a terminal is given, output goes nowhere and the keyboard reports the end.
class NoTerminal final : public Terminal {
 public:
  void show(const Screen&) override {}
  KeyEvent next_key() override { return KeyEvent::end(0); }
  void discard_typeahead() override {}
};

NoTerminal no_terminal;
Terminal* terminal_in_use = &no_terminal;

}  // namespace

void use_terminal(Terminal* terminal) {
  terminal_in_use = terminal != nullptr ? terminal : &no_terminal;
}

Terminal& active_terminal() { return *terminal_in_use; }

}  // namespace layerwind
