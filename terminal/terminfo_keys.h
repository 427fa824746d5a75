// The keys a terminal describes by terminfo capability, and what each one is here: the PC
// scan code the program knows it by, or a character.
#pragma once

#include <functional>
#include <unordered_map>

#include "console/terminal.h"

namespace layerwind {

// The key code ncurses gives a capability's string, 0 when the terminal has none.
using KeyCodeOf = std::function<int(const char* capability)>;

// Every key code the terminal defines, by `code_of`, with its key: cursor and editing keys,
// the keypad, those keys with Shift, Ctrl or Alt, and function keys F1 to F12 with them.
std::unordered_map<int, KeyEvent> terminfo_key_table(const KeyCodeOf& code_of);

// code_of for the terminal ncurses is driving now.
int curses_key_code(const char* capability);

}  // namespace layerwind
