#include "terminal/terminfo_keys.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <algorithm>
#include <string>

namespace layerwind {
namespace {

struct NamedKey {
  const char* capability;
  KeyEvent key;
};

constexpr KeyEvent scan(unsigned char code) {
  return KeyEvent::extended(code);
}

// Keys by their terminfo names; the extended names (kLFT5 and the like) are xterm's
// convention for keys with modifiers: 3 is Alt, 5 is Ctrl, no number is Shift.
// clang-format off
const NamedKey kNamedKeys[] = {
    {"khome", scan(71)},                // Home
    {"kcuu1", scan(72)},                // Up
    {"kpp", scan(73)},                  // PgUp
    {"kcub1", scan(75)},                // Left
    {"kcuf1", scan(77)},                // Right
    {"kend", scan(79)},                 // End
    {"kcud1", scan(80)},                // Down
    {"knp", scan(81)},                  // PgDn
    {"kich1", scan(82)},                // Ins
    {"kdch1", scan(83)},                // Del
    {"ka1", scan(71)},                  // keypad 7 without Num Lock: Home
    {"ka3", scan(73)},                  // keypad 9: PgUp
    {"kb2", scan(76)},                  // keypad 5: the centre key
    {"kbeg", scan(76)},                 // keypad 5 as some terminals name it
    {"kc1", scan(79)},                  // keypad 1: End
    {"kc3", scan(81)},                  // keypad 3: PgDn
    {"kcbt", scan(15)},                 // Shift-Tab
    {"kent", KeyEvent::character(13)},  // keypad Enter is Enter
    {"kbs", KeyEvent::character(8)},    // Backspace, whichever code the terminal sends
    {"kri", scan(72)},                  // Shift-Up: the PC reports Up
    {"kind", scan(80)},                 // Shift-Down: Down
    {"kUP", scan(72)},                  // Shift-Up
    {"kDN", scan(80)},                  // Shift-Down
    {"kLFT", scan(75)},                 // Shift-Left: Left
    {"kRIT", scan(77)},                 // Shift-Right: Right
    {"kHOM", scan(71)},                 // Shift-Home: Home
    {"kEND", scan(79)},                 // Shift-End: End
    {"kPRV", scan(73)},                 // Shift-PgUp: PgUp
    {"kNXT", scan(81)},                 // Shift-PgDn: PgDn
    {"kIC", scan(82)},                  // Shift-Ins: Ins
    {"kDC", scan(83)},                  // Shift-Del: Del
    {"kLFT5", scan(115)},               // Ctrl-Left
    {"kRIT5", scan(116)},               // Ctrl-Right
    {"kEND5", scan(117)},               // Ctrl-End
    {"kNXT5", scan(118)},               // Ctrl-PgDn
    {"kHOM5", scan(119)},               // Ctrl-Home
    {"kPRV5", scan(132)},               // Ctrl-PgUp
    {"kUP5", scan(141)},                // Ctrl-Up
    {"kDN5", scan(145)},                // Ctrl-Down
    {"kIC5", scan(146)},                // Ctrl-Ins
    {"kDC5", scan(147)},                // Ctrl-Del
    {"kHOM3", scan(151)},               // Alt-Home
    {"kUP3", scan(152)},                // Alt-Up
    {"kPRV3", scan(153)},               // Alt-PgUp
    {"kLFT3", scan(155)},               // Alt-Left
    {"kRIT3", scan(157)},               // Alt-Right
    {"kEND3", scan(159)},               // Alt-End
    {"kDN3", scan(160)},                // Alt-Down
    {"kNXT3", scan(161)},               // Alt-PgDn
    {"kIC3", scan(162)},                // Alt-Ins
    {"kDC3", scan(163)},                // Alt-Del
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

std::unordered_map<int, KeyEvent> terminfo_key_table(const KeyCodeOf& code_of) {
  std::unordered_map<int, KeyEvent> keys;
  for (const NamedKey& named : kNamedKeys) {
    if (int code = code_of(named.capability)) keys.emplace(code, named.key);
  }
  for (const FunctionKeys& block : kFunctionKeys) {
    for (int i = 0; i < block.count; ++i) {
      const std::string capability = "kf" + std::to_string(block.first + i);
      if (int code = code_of(capability.c_str())) {
        keys.emplace(code, scan(static_cast<unsigned char>(block.first_scan + i)));
      }
    }
  }
  return keys;
}

int curses_key_code(const char* capability) {
  const char* definition = tigetstr(capability);
  if (definition == nullptr || definition == reinterpret_cast<char*>(-1)) return 0;
  return std::max(0, key_defined(definition));
}

}  // namespace layerwind
