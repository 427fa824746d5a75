// SPDX-License-Identifier: MIT
#include "input/keyboard.h"

#include <optional>

#include "console/console.h"
#include "console/program_exit.h"
#include "console/terminal.h"
#include "model/design.h"

namespace layerwind {
namespace {

// Turns terminal events into single character codes, holding the second half of a two-code key
// here until the next READKEY. READKEY shows the screen before it waits, so output needs no
// separate refresh, and choose_key builds on it.
std::optional<unsigned char> pending_scan_code;

[[noreturn]] void ctrl_break() {
  active_terminal().discard_typeahead();
  write_text("^C");
  write_line_end();
  active_terminal().show(screen());
  throw ProgramExit{kBreakStatus};
}

}  // namespace

unsigned char READKEY() {
  if (pending_scan_code) {
    const unsigned char code = *pending_scan_code;
    pending_scan_code.reset();
    return code;
  }
  active_terminal().show(screen());
  const KeyEvent key = active_terminal().next_key();
  switch (key.kind) {
    case KeyEvent::Kind::Character:
      return key.code;
    case KeyEvent::Kind::Extended:
      pending_scan_code = key.code;
      return 0;
    case KeyEvent::Kind::Break:
      ctrl_break();
    case KeyEvent::Kind::End:
      throw ProgramExit{key.status};
  }
  throw ProgramExit{key.status};
}

void discard_pending_key() { pending_scan_code.reset(); }

unsigned char upper_case(unsigned char character) {
  if (character >= 'a' && character <= 'z') return static_cast<unsigned char>(character - 32);
  return character;
}

unsigned char choose_key(std::string_view key_set) {
  for (;;) {
    const unsigned char key = READKEY();
    if (key == 0) {
      // Dropped without a second READKEY: a character key of code 0 leaves nothing pending, and
      // another read would swallow a real key.
      discard_pending_key();
      continue;
    }
    // CHOICE takes refused keys too, and `key_set` must hold capitals, since the key is raised
    // before the search.
    design.CHOICE = upper_case(key);
    if (key_set.find(static_cast<char>(design.CHOICE)) != std::string_view::npos) {
      return design.CHOICE;
    }
  }
}

}  // namespace layerwind
