// SPDX-License-Identifier: MIT
// A small program for the end-to-end tests: it runs the console on the real terminal
// backend and writes every key it reads on the screen, one per line, as READKEY delivers
// it: "chr 97" for a character, "ext 72" for a two-code key. Below the key log it shows
// the sixteen foreground and eight background colours. "q" ends it with status 0; "t"
// throws an exception that nothing in the program catches.
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "input/keyboard.h"
#include "terminal/session.h"

namespace {

using namespace layerwind;

void draw_colour_rows() {
  WINDOW(1, 23, 80, 25);
  TEXTCOLOR(WHITE);
  TEXTBACKGROUND(BLACK);
  CLRSCR();
  write_text("keys; q ends");
  GOTOXY(1, 2);
  const std::string digits = "0123456789ABCDEF";
  for (int colour = 0; colour < 16; ++colour) {
    TEXTCOLOR(colour);
    write_text(digits.substr(colour, 1));
  }
  GOTOXY(1, 3);
  TEXTCOLOR(WHITE);
  for (int colour = 0; colour < 8; ++colour) {
    TEXTBACKGROUND(colour);
    write_text(digits.substr(colour, 1));
  }
  WINDOW(1, 1, 80, 22);
  TEXTCOLOR(LIGHTGRAY);
  TEXTBACKGROUND(BLACK);
}

int echo_keys() {
  reset_console();
  draw_colour_rows();
  for (;;) {
    const unsigned char code = READKEY();
    if (code == 'q') return 0;
    if (code == 't') throw std::runtime_error("key_echo: an exception nobody catches");
    if (code == 0) {
      write_text("ext " + std::to_string(READKEY()));
    } else {
      write_text("chr " + std::to_string(code));
    }
    write_line_end();
  }
}

}  // namespace

int main() { return layerwind::run_with_terminal(echo_keys); }
