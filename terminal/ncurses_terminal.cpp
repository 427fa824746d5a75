// SPDX-License-Identifier: MIT
#include "terminal/ncurses_terminal.h"

// The function-like macros of curses.h (timeout, clear, erase...) would rewrite ordinary
// member calls; the functions themselves are all we need.
#define NCURSES_NOMACROS
#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "console/program_exit.h"
#include "terminal/cell_style.h"
#include "terminal/job_control.h"
#include "terminal/key_decoder.h"
#include "terminal/key_input.h"
#include "terminal/session.h"
#include "terminal/terminfo_keys.h"
#include "terminal/update_composer.h"

namespace layerwind {
namespace {

// The smallest terminal the screen fits on.
bool fits(int rows, int columns) { return rows >= kScreenRows && columns >= kScreenColumns; }

// A terminfo string, or nothing when the terminal lacks it or it asks for padding delays,
// which only the terminfo output routines know how to give.
std::optional<std::string> plain_capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return std::nullopt;
  std::string text = value;
  if (text.find("$<") != std::string::npos) return std::nullopt;
  return text;
}

// The cursor address of every cell, made from the terminal's cup string on first use.
class CursorAddresses {
 public:
  explicit CursorAddresses(std::string cup) : cup_(std::move(cup)) {}

  const std::string& at(Position position) {
    std::string& address =
        addresses_[static_cast<size_t>((position.row - 1) * kScreenColumns + position.column - 1)];
    if (address.empty()) address = tiparm(cup_.c_str(), position.row - 1, position.column - 1);
    return address;
  }

 private:
  std::string cup_;
  std::array<std::string, kScreenColumns * kScreenRows> addresses_;
};

// The strings the update composer needs of a terminal of `colours` colours; nothing when
// the terminal lacks one, or when its attributes do not combine freely with colour, and
// ncurses then draws everything.
std::optional<TerminfoStrings> composable_strings(int colours, CursorAddresses& addresses) {
  const int no_colour_video = tigetnum("ncv");
  constexpr int kReverseAndBold = (1 << 2) | (1 << 5);
  if (tigetnum("xmc") > 0 || (no_colour_video > 0 && (no_colour_video & kReverseAndBold))) {
    return std::nullopt;
  }
  auto reset = plain_capability("sgr0");
  if (!reset) return std::nullopt;
  TerminfoStrings strings;
  strings.colours = colours;
  strings.reset = *reset;
  strings.cursor_address = [&addresses](Position at) -> const std::string& {
    return addresses.at(at);
  };
  // Bold and reverse are needed only where colours run short.
  if (colours < 16) {
    auto bold = plain_capability("bold");
    if (!bold) return std::nullopt;
    strings.bold = *bold;
  }
  if (colours < 8) {
    auto reverse = plain_capability("rev");
    if (!reverse) return std::nullopt;
    strings.reverse = *reverse;
    return strings;
  }
  auto foreground = plain_capability("setaf");
  auto background = plain_capability("setab");
  if (!foreground || !background) return std::nullopt;
  for (int colour = 0; colour < 16; ++colour) {
    strings.foregrounds[colour] = tiparm(foreground->c_str(), colour);
  }
  for (int colour = 0; colour < 8; ++colour) {
    strings.backgrounds[colour] = tiparm(background->c_str(), colour);
  }
  return strings;
}

// NO_COLOR set and not empty asks for no colour: the monochrome form is drawn.
bool colour_refused() {
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour != nullptr && *no_colour != '\0';
}

// What the terminal shows, as far as the backend knows.
struct Unknown {};      // at start, after a resize, a stop or a continue, or a failed write
struct SizeMessage {};  // the request for a larger terminal
using Picture = std::variant<Unknown, SizeMessage, Screen>;

}  // namespace

struct NcursesTerminal::State {
  State() : input(STDIN_FILENO, KeyDecoder()) {
    session.before_give_back = [this] { hand_back_to_ncurses(); };
  }
  // While every member the hand-back uses is still there.
  ~State() { session.give_back(); }

  void set_up();

  std::optional<KeyEvent> take_signals();
  std::optional<KeyEvent> next_decoded_key();
  bool suspend(Stopping who);
  void resize();

  void paint();
  void sent(Sent outcome, Picture shown_now);
  void compose_update(const Screen& shown);
  void paint_with_ncurses();
  void hand_back_to_ncurses();
  void paint_row(int row);
  void show_size_message();
  chtype look(const Cell& cell);
  short new_pair(int foreground, int background);
  Sent flush();
  static bool too_small() { return !fits(LINES, COLS); }

  TerminalSession session;
  KeyInput input;
  std::optional<unsigned char> suspend_key;
  bool repaint_due = false;          // after a resize or a continue
  std::optional<Stopping> stop_due;  // SIGTSTP, or the suspend key while keys are held

  int colours = 0;
  std::array<std::array<short, 8>, 16> pairs{};  // 0 until allocated
  short pairs_made = 0;

  std::optional<Screen> wanted;  // the screen last asked for
  Picture on_terminal;
  std::optional<Screen> drawn;  // what ncurses holds in its window, when known
  std::optional<CursorAddresses> addresses;
  std::optional<TerminfoStrings> strings;  // when ordinary updates are composed
  // The terminal's attributes while composed updates have gone out since ncurses' last
  // update, whose picture of the terminal is then out of date.
  std::optional<CellStyle> composed_pen;
  Position ncurses_cursor;  // where ncurses' last update left the cursor
};

void NcursesTerminal::State::set_up() {
  // Every update is drawn whole: ncurses would otherwise poll for typed-ahead keys during
  // each one and break it off, half drawn, when it found some.
  typeahead(-1);
  scrollok(stdscr, FALSE);
  if (!colour_refused() && has_colors() && start_color() == OK) {
    colours = COLORS;
    // Every cell has a colour pair of its own; pair 0, which ncurses falls back to after
    // each update, stays the terminal's default and costs the fewest bytes to return to.
    use_default_colors();
  }
  // The terminal's keys in the sequences of keypad mode, which ncurses now asks for.
  keypad(stdscr, TRUE);
  input = KeyInput(STDIN_FILENO, KeyDecoder(terminfo_key_sequences(terminfo_key_string),
                                            escape_delay_from(std::getenv("ESCDELAY"))));
  suspend_key = session.suspend_key();
  if (auto cup = plain_capability("cup")) {
    addresses.emplace(std::move(*cup));
    strings = composable_strings(colours, *addresses);
  }
}

std::unique_ptr<NcursesTerminal> NcursesTerminal::open() {
  if (TerminalSession::in_use()) {
    std::fputs("layerwind: the terminal is already in use\n", stderr);
    return nullptr;
  }
  auto state = std::make_unique<State>();
  if (const std::string problem = state->session.take_over(); !problem.empty()) {
    state.reset();  // the terminal back as it was, so the message reads as usual
    std::fprintf(stderr, "%s\n", problem.c_str());
    return nullptr;
  }
  state->set_up();
  return std::unique_ptr<NcursesTerminal>(new NcursesTerminal(std::move(state)));
}

NcursesTerminal::NcursesTerminal(std::unique_ptr<State> state) : state_(std::move(state)) {}

NcursesTerminal::~NcursesTerminal() = default;

void NcursesTerminal::show(const Screen& screen) {
  State& state = *state_;
  state.wanted = screen;
  if (state.too_small()) {
    if (!std::holds_alternative<SizeMessage>(state.on_terminal)) state.show_size_message();
    return;
  }
  state.paint();
}

// The next free colour pair, made foreground on background; 0, the terminal's default
// colours, when the terminal has no pair left. A cell holds pair numbers up to 255.
short NcursesTerminal::State::new_pair(int foreground, int background) {
  const int number = pairs_made + 1;
  if (number >= std::min(COLOR_PAIRS, 256) ||
      init_pair(static_cast<short>(number), static_cast<short>(foreground),
                static_cast<short>(background)) != OK) {
    return 0;
  }
  return pairs_made = static_cast<short>(number);
}

chtype NcursesTerminal::State::look(const Cell& cell) {
  const CellStyle style = cell_style(cell, colours);
  chtype attributes = static_cast<unsigned char>(shown_character(cell.character));
  if (style.bold) attributes |= A_BOLD;
  if (style.reverse) attributes |= A_REVERSE;
  if (style.foreground >= 0) {
    short& pair = pairs[style.foreground][style.background];
    if (pair == 0) pair = new_pair(style.foreground, style.background);
    attributes |= COLOR_PAIR(pair);
  }
  return attributes;
}

void NcursesTerminal::State::paint() {
  const Screen* shown = std::get_if<Screen>(&on_terminal);
  // The bottom-right cell of a terminal just the screen's size goes through ncurses, which
  // knows how to write it without scrolling.
  const bool corner_changes = shown != nullptr && LINES == kScreenRows && COLS == kScreenColumns &&
                              !(wanted->cell_at(kScreenColumns, kScreenRows) ==
                                shown->cell_at(kScreenColumns, kScreenRows));
  if (shown != nullptr && strings && !corner_changes) {
    compose_update(*shown);
  } else {
    paint_with_ncurses();
  }
}

// Only what the terminal took is recorded as shown. After a write that did not go out
// whole, nothing on the terminal is known, and the next update repaints it all; after one
// that a signal cut short, the program ends.
void NcursesTerminal::State::sent(Sent outcome, Picture shown_now) {
  if (outcome == Sent::All) {
    on_terminal = std::move(shown_now);
    return;
  }
  on_terminal = Unknown{};
  drawn.reset();
  clearok(curscr, TRUE);
  if (outcome == Sent::Ended) {
    throw ProgramExit{kSignalStatusBase + session.signals().ending_signal().value_or(SIGTERM)};
  }
  // Lost: the key wait is about to find the terminal gone.
}

void NcursesTerminal::State::compose_update(const Screen& shown) {
  ComposedUpdate update =
      layerwind::compose_update(shown, *wanted, *strings, composed_pen.value_or(CellStyle{}));
  // Even an update cut short may have changed the attributes: the hand-back resets them.
  composed_pen = update.pen;
  sent(session.send(update.bytes), *wanted);
}

void NcursesTerminal::State::paint_with_ncurses() {
  hand_back_to_ncurses();
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!drawn || !wanted->same_row(*drawn, row)) paint_row(row);
  }
  const Position cursor = wanted->cursor();
  wmove(stdscr, cursor.row - 1, cursor.column - 1);
  drawn = *wanted;
  ncurses_cursor = cursor;
  sent(flush(), *wanted);
}

// After composed updates ncurses' picture of the terminal is out of date: the attributes
// and cursor go back to where it left them, and its next update repaints everything.
void NcursesTerminal::State::hand_back_to_ncurses() {
  if (!composed_pen) return;
  session.queue(compose_hand_back(*strings, ncurses_cursor));
  clearok(curscr, TRUE);
  composed_pen.reset();
}

// Hands ncurses each run of cells that differ from what its window holds, one call a run.
void NcursesTerminal::State::paint_row(int row) {
  const Cell* const want = &wanted->cell_at(1, row);
  const Cell* const have = drawn ? &drawn->cell_at(1, row) : nullptr;
  const auto changed = [&](int index) { return have == nullptr || !(have[index] == want[index]); };
  std::array<chtype, kScreenColumns> run;
  for (int index = 0; index < kScreenColumns;) {
    if (!changed(index)) {
      ++index;
      continue;
    }
    const int first = index;
    size_t length = 0;
    for (; index < kScreenColumns && changed(index); ++index) run[length++] = look(want[index]);
    // Writes the cells without moving the cursor, so the last cell of the screen is safe.
    mvwaddchnstr(stdscr, row - 1, first, run.data(), static_cast<int>(length));
  }
}

void NcursesTerminal::State::show_size_message() {
  const TerminalSize size = session.size();
  const std::string message[] = {
      "Please make the terminal at least " + std::to_string(kScreenColumns) + "x" +
          std::to_string(kScreenRows) + ".",
      "It is " + std::to_string(size.columns) + "x" + std::to_string(size.rows) + " now.",
  };
  hand_back_to_ncurses();
  werase(stdscr);
  const int top = std::max(0, (LINES - 2) / 2);
  int row = top;
  int end_column = 0;
  for (const std::string& line : message) {
    const int width = std::min(static_cast<int>(line.size()), COLS);
    const int left = std::max(0, (COLS - width) / 2);
    mvwaddnstr(stdscr, row++, left, line.c_str(), width);
    end_column = std::min(left + width, COLS - 1);
  }
  wmove(stdscr, std::min(row - 1, LINES - 1), end_column);
  ncurses_cursor = {end_column + 1, std::min(row - 1, LINES - 1) + 1};
  drawn.reset();
  sent(flush(), SizeMessage{});
}

Sent NcursesTerminal::State::flush() {
  wnoutrefresh(stdscr);
  doupdate();  // into memory: the session sends it
  return session.send();
}

void NcursesTerminal::State::resize() {
  repaint_due = false;
  const TerminalSize size = drawn_size(session.update_size());
  hand_back_to_ncurses();
  resize_term(size.rows, size.columns);
  // After a resize the terminal may have moved or dropped anything: repaint it all.
  clearok(curscr, TRUE);
  on_terminal = Unknown{};
  drawn.reset();
  if (!wanted) return;
  if (too_small()) {
    show_size_message();
  } else {
    paint();
  }
}

std::optional<KeyEvent> NcursesTerminal::State::take_signals() {
  std::optional<KeyEvent> event;
  int ending = 0;
  session.signals().take([&](int number) {
    if (number == SIGWINCH) {
      repaint_due = true;
    } else if (number == SIGCONT) {
      // Back from a stop: whoever had the terminal meanwhile may have changed it.
      session.take_back();
      repaint_due = true;
    } else if (number == SIGTSTP) {
      stop_due = Stopping::Process;
    } else if (!event) {
      event = number == SIGINT ? KeyEvent::ctrl_break() : KeyEvent::end(kSignalStatusBase + number);
      ending = ends_the_program(number) ? number : 0;
    }
  });
  if (ending != 0) session.signals().put_back(ending);
  return event;
}

// Gives the terminal back and stops, as job control asks, then takes it again; false, the
// terminal never given back, where no shell could continue the program and the kernel
// would discard the stop.
bool NcursesTerminal::State::suspend(Stopping who) {
  if (!session.can_stop()) return false;
  const Sent outcome = session.give_back_for_stop();
  on_terminal = Unknown{};
  drawn.reset();
  // Unless an ending signal or the terminal's loss came first, which the key wait acts on.
  if (outcome == Sent::All) stop_for_job_control(who);
  session.take_back();
  repaint_due = true;
  return true;
}

// While the request for a larger terminal shows, keys wait for the screen to come back:
// only Ctrl-Break, which ends at once, and the suspend key are taken from among them.
std::optional<KeyEvent> NcursesTerminal::State::next_decoded_key() {
  const bool holding = too_small();
  input.feed(holding);
  KeyDecoder& decoder = input.decoder();
  if (!holding) return decoder.take();
  if (decoder.take_first(KeyEvent::ctrl_break())) return KeyEvent::ctrl_break();
  if (suspend_key && decoder.take_first(KeyEvent::character(*suspend_key))) {
    stop_due = Stopping::Group;
  }
  return std::nullopt;
}

KeyEvent NcursesTerminal::next_key() {
  State& state = *state_;
  for (;;) {
    if (auto event = state.take_signals()) return *event;
    if (const auto who = std::exchange(state.stop_due, std::nullopt)) {
      state.suspend(*who);
      continue;
    }
    if (state.repaint_due) state.resize();
    if (auto key = state.next_decoded_key()) {
      const bool suspends = key->kind == KeyEvent::Kind::Character && state.suspend_key &&
                            key->code == *state.suspend_key;
      // Where it cannot suspend, the suspend key is an ordinary key, which screens ignore.
      if (suspends && state.suspend(Stopping::Group)) continue;
      return *key;
    }
    if (!state.input.wait(state.session.signals().read_end())) {
      return KeyEvent::end(kLostTerminalStatus);
    }
  }
}

void NcursesTerminal::discard_typeahead() { state_->input.discard(); }

}  // namespace layerwind
