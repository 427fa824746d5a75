// SPDX-License-Identifier: MIT
// The Terminal seam in a web page. show() hands the 80x25 cells and the cursor to the page
// script; next_key() waits for the page's next key without blocking the page: the program
// is built with Asyncify, so a wait unwinds the call stack to the browser and rewinds it
// when a key comes, however deep in the screens and the line editor the wait was.
#pragma once

#include "console/terminal.h"

namespace layerwind {

class WebTerminal final : public Terminal {
 public:
  void show(const Screen& screen) override;
  KeyEvent next_key() override;
  void discard_typeahead() override;
};

// A key as the page script hands it over: the code in the low eight bits, the kind above.
KeyEvent key_from_page(int key);

// Tells the page that the program ended with `status` and waits until the user asks for
// it to start again.
void wait_for_restart(int status);

}  // namespace layerwind
