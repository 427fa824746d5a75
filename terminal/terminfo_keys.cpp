// SPDX-License-Identifier: MIT
#include "terminal/terminfo_keys.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <string>
#include <utility>

namespace layerwind {
namespace {

struct NamedKey {
  const char* capability;
  KeyEvent key;
};

// Keys by their terminfo names; the extended names (kLFT5 and the like) are xterm's
// convention for keys with modifiers: 3 is Alt, 5 is Ctrl, no number is Shift.
// clang-format off
const NamedKey kNamedKeys[] = {
    {"khome", KeyEvent::extended(71)},     // Home
    {"kcuu1", KeyEvent::extended(72)},     // Up
    {"kpp", KeyEvent::extended(73)},       // PgUp
    {"kcub1", KeyEvent::extended(75)},     // Left
    {"kcuf1", KeyEvent::extended(77)},     // Right
    {"kend", KeyEvent::extended(79)},      // End
    {"kcud1", KeyEvent::extended(80)},     // Down
    {"knp", KeyEvent::extended(81)},       // PgDn
    {"kich1", KeyEvent::extended(82)},     // Ins
    {"kdch1", KeyEvent::extended(83)},     // Del
    {"ka1", KeyEvent::extended(71)},       // keypad 7 without Num Lock: Home
    {"ka3", KeyEvent::extended(73)},       // keypad 9: PgUp
    {"kb2", KeyEvent::extended(76)},       // keypad 5: the centre key
    {"kbeg", KeyEvent::extended(76)},      // keypad 5 as some terminals name it
    {"kc1", KeyEvent::extended(79)},       // keypad 1: End
    {"kc3", KeyEvent::extended(81)},       // keypad 3: PgDn
    {"kcbt", KeyEvent::extended(15)},      // Shift-Tab
    {"kent", KeyEvent::character(13)},     // keypad Enter is Enter
    {"kbs", KeyEvent::character(8)},       // Backspace, whichever code the terminal sends
    {"kri", KeyEvent::extended(72)},       // Shift-Up: the PC reports Up
    {"kind", KeyEvent::extended(80)},      // Shift-Down: Down
    {"kUP", KeyEvent::extended(72)},       // Shift-Up
    {"kDN", KeyEvent::extended(80)},       // Shift-Down
    {"kLFT", KeyEvent::extended(75)},      // Shift-Left: Left
    {"kRIT", KeyEvent::extended(77)},      // Shift-Right: Right
    {"kHOM", KeyEvent::extended(71)},      // Shift-Home: Home
    {"kEND", KeyEvent::extended(79)},      // Shift-End: End
    {"kPRV", KeyEvent::extended(73)},      // Shift-PgUp: PgUp
    {"kNXT", KeyEvent::extended(81)},      // Shift-PgDn: PgDn
    {"kIC", KeyEvent::extended(82)},       // Shift-Ins: Ins
    {"kDC", KeyEvent::extended(83)},       // Shift-Del: Del
    {"kLFT5", KeyEvent::extended(115)},    // Ctrl-Left
    {"kRIT5", KeyEvent::extended(116)},    // Ctrl-Right
    {"kEND5", KeyEvent::extended(117)},    // Ctrl-End
    {"kNXT5", KeyEvent::extended(118)},    // Ctrl-PgDn
    {"kHOM5", KeyEvent::extended(119)},    // Ctrl-Home
    {"kPRV5", KeyEvent::extended(132)},    // Ctrl-PgUp
    {"kUP5", KeyEvent::extended(141)},     // Ctrl-Up
    {"kDN5", KeyEvent::extended(145)},     // Ctrl-Down
    {"kIC5", KeyEvent::extended(146)},     // Ctrl-Ins
    {"kDC5", KeyEvent::extended(147)},     // Ctrl-Del
    {"kHOM3", KeyEvent::extended(151)},    // Alt-Home
    {"kUP3", KeyEvent::extended(152)},     // Alt-Up
    {"kPRV3", KeyEvent::extended(153)},    // Alt-PgUp
    {"kLFT3", KeyEvent::extended(155)},    // Alt-Left
    {"kRIT3", KeyEvent::extended(157)},    // Alt-Right
    {"kEND3", KeyEvent::extended(159)},    // Alt-End
    {"kDN3", KeyEvent::extended(160)},     // Alt-Down
    {"kNXT3", KeyEvent::extended(161)},    // Alt-PgDn
    {"kIC3", KeyEvent::extended(162)},     // Alt-Ins
    {"kDC3", KeyEvent::extended(163)},     // Alt-Del
};
// clang-format on

// Function keys by terminfo number (kf1 to kf63). Terminals number the modified ones on
// from F12 in blocks of twelve: F13 is Shift-F1, F25 Ctrl-F1, F49 Alt-F1.
struct FunctionKeys {
  int first;  // kf number of the first key
  int count;
  unsigned char first_scan;
};
// clang-format off
const FunctionKeys kFunctionKeys[] = {
    {1, 10, 59},    // F1 to F10
    {11, 2, 133},   // F11, F12
    {13, 10, 84},   // Shift-F1 to Shift-F10
    {23, 2, 135},   // Shift-F11, Shift-F12
    {25, 10, 94},   // Ctrl-F1 to Ctrl-F10
    {35, 2, 137},   // Ctrl-F11, Ctrl-F12
    {49, 10, 104},  // Alt-F1 to Alt-F10
    {59, 2, 139},   // Alt-F11, Alt-F12
};
// clang-format on

}  // namespace

KeySequences terminfo_key_sequences(const KeyStringOf& string_of) {
  KeySequences keys;
  for (const NamedKey& named : kNamedKeys) {
    if (std::string bytes = string_of(named.capability); !bytes.empty()) {
      keys.emplace(std::move(bytes), named.key);
    }
  }
  for (const FunctionKeys& block : kFunctionKeys) {
    for (int i = 0; i < block.count; ++i) {
      const std::string capability = "kf" + std::to_string(block.first + i);
      if (std::string bytes = string_of(capability.c_str()); !bytes.empty()) {
        keys.emplace(std::move(bytes),
                     KeyEvent::extended(static_cast<unsigned char>(block.first_scan + i)));
      }
    }
  }
  return keys;
}

std::string terminfo_key_string(const char* capability) {
  const char* definition = tigetstr(capability);
  if (definition == nullptr || definition == reinterpret_cast<char*>(-1)) return {};
  return definition;
}

}  // namespace layerwind
