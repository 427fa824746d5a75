// SPDX-License-Identifier: MIT
// The keys a terminal describes by terminfo capability, and what each one is here: the PC
// scan code the program knows it by, or a character.
#pragma once

#include <functional>
#include <string>

#include "terminal/key_decoder.h"

namespace layerwind {

// The string a terminal sends for a key capability, empty when the terminal has none.
using KeyStringOf = std::function<std::string(const char* capability)>;

// Every key sequence the terminal defines, by `string_of`, with its key: cursor and editing
// keys, the keypad, those keys with Shift, Ctrl or Alt, and function keys F1 to F12 with
// them. Where two keys send the same sequence, the first named below keeps it.
KeySequences terminfo_key_sequences(const KeyStringOf& string_of);

// string_of for the terminal whose description is loaded now.
std::string terminfo_key_string(const char* capability);

}  // namespace layerwind
