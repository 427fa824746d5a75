// SPDX-License-Identifier: MIT
// Keys: READKEY, upper-casing and the key choice of the menu screens.
#pragma once

#include <string_view>

namespace layerwind {

// Shows the screen, then returns one character without echo. A key that yields no
// character returns 0 now and leaves its PC scan code pending for the next call.
// Ctrl-Break writes "^C" and a line end at the cursor and ends the program with status 255.
unsigned char READKEY();

// Drops a pending scan code, so that a two-code key goes no further than its 0; with none
// pending, the keyboard is as at start-up.
void discard_pending_key();

// "a" to "z" become "A" to "Z"; every other code comes back unchanged.
unsigned char upper_case(unsigned char character);

// Reads keys until one, upper-cased, is in `key_set`; stores it in CHOICE and returns it.
// Keys that yield no character are refused whole: their 0 and their scan code alike.
unsigned char choose_key(std::string_view key_set);

}  // namespace layerwind
