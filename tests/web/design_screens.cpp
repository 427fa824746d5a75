// SPDX-License-Identifier: MIT
// The screens the whole program shows, run by the native build and by the web build, whose
// maths libraries differ in the last bits of a logarithm or a power: the two must show the
// same on every screen.
//
//   design_screens                 one line per random design: "design <n> <hash>", the
//                                  hash of its results screen, text, colours and cursor
//   design_screens --detail design N
//                                  that design's keys and screen in full
//   design_screens --keys FILE     the screen after the keys in FILE, in the form of the
//                                  golden screens (text, cursor, colours), after a line
//                                  "shown <count> trail <hash>" for every screen shown on
//                                  the way (as the page chains them); byte 28 (Ctrl-\)
//                                  stands for Ctrl-Break, and byte 0 followed by a code
//                                  for the key of that PC scan code (Up is 0, 72)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "app/main_loop.h"
#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_terminal.h"
#include "splitmix.h"

namespace layerwind {
namespace {

constexpr int kDesigns = 10000;
constexpr unsigned char kBreakByte = 28;
constexpr unsigned char kExtendedByte = 0;

using layerwind::test::Random;

// A decimal typed as a user might: `digits` significant digits, the point `shift` places
// from the right, now and then with an exponent instead. Built from integers, so that the
// text is the same wherever it is made.
std::string typed_number(Random& random, int digits, int shift) {
  std::string mantissa = std::to_string(1 + random.below(9));
  for (int i = 1; i < digits; ++i) mantissa += static_cast<char>('0' + random.below(10));
  if (random.below(12) == 0) return mantissa + "e" + std::to_string(-shift);
  if (shift <= 0) return mantissa + std::string(static_cast<std::size_t>(-shift), '0');
  while (static_cast<int>(mantissa.size()) <= shift) mantissa.insert(0, "0");
  mantissa.insert(mantissa.size() - static_cast<std::size_t>(shift), ".");
  return mantissa;
}

// The six inputs of a random design, spread over the ranges the limits allow and now and
// then beyond them, then a few stepping and reshaping keys.
std::string design_keys(Random& random) {
  const auto number = [&](int least_shift, int most_shift) {
    const int digits = 1 + random.below(5);
    const int shift = digits - 1 - (least_shift + random.below(most_shift - least_shift + 1));
    return typed_number(random, digits, shift);
  };
  std::string keys = "E";
  keys += number(0, 2) + " ";   // inside diameter, 1 to 999 mm
  keys += number(0, 2) + " ";   // outside diameter, sometimes inside the inside
  keys += number(-1, 2) + " ";  // length, 0.1 to 999 mm
  keys += number(0, 4) + " ";   // turns, 1 to 99999
  keys += "0." + std::to_string(10 + random.below(990)) + " ";  // ratio, 0.010 to 0.999
  keys += number(-2, 3) + "\r";                                 // frequency, 0.01 to 9999 kHz
  static constexpr std::string_view kSteps = "1234567890[]ZX";
  for (int step = random.below(7); step > 0; --step) keys += kSteps[random.below(kSteps.size())];
  return keys;
}

// Hands `add` each cell's character and colours, row by row, then the cursor's place.
template <typename Add>
void for_each_screen_byte(const Screen& screen, Add add) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.cell_at(column, row);
      add(cell.character);
      add(cell.foreground);
      add(cell.background);
    }
  }
  add(static_cast<unsigned char>(screen.cursor().column));
  add(static_cast<unsigned char>(screen.cursor().row));
}

// FNV-1a over the cells and the cursor of every screen shown, chained, as the page does it.
class TrailingTerminal final : public ScriptedTerminal {
 public:
  void show(const Screen& screen) override {
    ScriptedTerminal::show(screen);
    for_each_screen_byte(screen,
                         [this](unsigned char byte) { trail_ = (trail_ ^ byte) * 16777619u; });
  }
  std::uint32_t trail() const { return trail_; }

 private:
  std::uint32_t trail_ = 2166136261u;
};

// The screen once the program has taken `keys` on `terminal`.
Screen screen_after(std::string_view keys, TrailingTerminal& terminal) {
  for (std::size_t at = 0; at < keys.size(); ++at) {
    const auto code = static_cast<unsigned char>(keys[at]);
    if (code == kExtendedByte && at + 1 < keys.size()) {
      terminal.extended(static_cast<unsigned char>(keys[++at]));
    } else {
      terminal.key(code == kBreakByte ? KeyEvent::ctrl_break() : KeyEvent::character(code));
    }
  }
  reset_program();
  use_terminal(&terminal);
  run_program();
  use_terminal(nullptr);
  return screen();
}

Screen screen_after(std::string_view keys) {
  TrailingTerminal terminal;
  return screen_after(keys, terminal);
}

std::uint64_t screen_hash(const Screen& screen) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for_each_screen_byte(screen,
                       [&hash](unsigned char byte) { hash = (hash ^ byte) * 0x100000001b3; });
  return hash;
}

// The text and the colour map in the form of tests/golden: rows closed with '|', the
// cursor, then one letter per cell after a legend of the colour pairs.
void print_screen(const Screen& screen) {
  std::printf("%scursor %d,%d\n", screen.to_string().c_str(), screen.cursor().column,
              screen.cursor().row);
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::map<std::pair<int, int>, char> letters;
  std::string legend, rows;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.cell_at(column, row);
      const std::pair<int, int> pair{cell.foreground, cell.background};
      auto [entry, added] = letters.try_emplace(pair, kLetters[letters.size() % kLetters.size()]);
      if (added) {
        legend += std::string("# ") + entry->second + " = " + std::to_string(pair.first) + " on " +
                  std::to_string(pair.second) + "\n";
      }
      rows += entry->second;
    }
    rows += "|\n";
  }
  std::printf("%s%s", legend.c_str(), rows.c_str());
}

void print_designs() {
  Random random(0x776562);
  for (int design = 0; design < kDesigns; ++design) {
    const std::string keys = design_keys(random);
    std::printf("design %d %016llx\n", design,
                static_cast<unsigned long long>(screen_hash(screen_after(keys))));
  }
}

int print_design(int wanted) {
  Random random(0x776562);
  for (int design = 0; design < kDesigns; ++design) {
    const std::string keys = design_keys(random);
    if (design != wanted) continue;
    std::string shown = keys;
    for (char& c : shown) {
      if (c == '\r') c = '|';
    }
    std::printf("keys: %s\n", shown.c_str());
    print_screen(screen_after(keys));
    return 0;
  }
  return 2;
}

int print_keys_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 2;
  std::ostringstream keys;
  keys << in.rdbuf();
  TrailingTerminal terminal;
  const Screen screen = screen_after(keys.str(), terminal);
  std::printf("shown %d trail %08x\n", terminal.shows(), static_cast<unsigned>(terminal.trail()));
  print_screen(screen);
  return 0;
}

}  // namespace
}  // namespace layerwind

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (argc == 1) {
    layerwind::print_designs();
    return 0;
  }
  if (argc == 4 && mode == "--detail" && std::string_view(argv[2]) == "design") {
    return layerwind::print_design(std::atoi(argv[3]));
  }
  if (argc == 3 && mode == "--keys") return layerwind::print_keys_file(argv[2]);
  std::fprintf(stderr, "usage: design_screens [--detail design N | --keys FILE]\n");
  return 2;
}
