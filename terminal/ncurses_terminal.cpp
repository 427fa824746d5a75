#include "terminal/ncurses_terminal.h"

// The function-like macros of curses.h (timeout, clear, erase...) would rewrite ordinary
// member calls; the functions themselves are all we need.
#define NCURSES_NOMACROS
#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "console/program_exit.h"
#include "terminal/cell_style.h"
#include "terminal/key_decoder.h"
#include "terminal/session.h"
#include "terminal/terminfo_keys.h"
#include "terminal/update_composer.h"

namespace layerwind {
namespace {

using Clock = std::chrono::steady_clock;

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

// Writes all of `bytes`, however the system splits the write; gives up on an error, when
// the terminal has gone away and the key wait is about to notice.
void write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

// What the terminal shows, as far as the backend knows.
struct Unknown {};      // at start, after a resize, a stop or a continue
struct SizeMessage {};  // the request for a larger terminal
using Picture = std::variant<Unknown, SizeMessage, Screen>;

}  // namespace

struct NcursesTerminal::State {
  State() {
    session.before_give_back = [this] { hand_back_to_ncurses(); };
  }
  // While every member the hand-back uses is still there.
  ~State() { session.give_back(); }

  void set_modes();

  std::optional<KeyEvent> take_signals();
  void stop();
  void read_codes();
  bool wait_for_input();  // false when the terminal has gone away
  void resize();

  void paint();
  void compose_update(const Screen& shown);
  void paint_with_ncurses();
  void hand_back_to_ncurses();
  void paint_row(int row);
  void show_size_message();
  chtype look(const Cell& cell);
  short new_pair(int foreground, int background);
  void flush();
  int milliseconds_since_input() const;
  static bool too_small() { return !fits(LINES, COLS); }

  TerminalSession session;

  int colours = 0;
  std::array<std::array<short, 8>, 16> pairs{};  // 0 until allocated
  short pairs_made = 0;
  std::unordered_map<int, KeyEvent> keys;
  KeyDecoder decoder;
  Clock::time_point last_input = Clock::now();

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

void NcursesTerminal::State::set_modes() {
  raw();  // Ctrl-C, Ctrl-\, Ctrl-S and Ctrl-Q arrive as characters
  noecho();
  nonl();  // Enter arrives as 13
  intrflush(stdscr, FALSE);
  // Every update is drawn whole, in one write: ncurses would otherwise poll for typed-ahead
  // keys during each one and break it off, half drawn, when it found some.
  typeahead(-1);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // the key wait blocks in poll(), never inside ncurses
  set_escdelay(KeyDecoder::kQuietMilliseconds);
  scrollok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) {
    colours = COLORS;
    // Every cell has a colour pair of its own; pair 0, which ncurses falls back to after
    // each update, stays the terminal's default and costs the fewest bytes to return to.
    use_default_colors();
  }
  keys = terminfo_key_table(curses_key_code);
  if (auto cup = plain_capability("cup")) {
    addresses.emplace(std::move(*cup));
    strings = composable_strings(colours, *addresses);
  }
  // Until endwin() has been called once, ncurses flushes its output after every cursor
  // movement: an update of several rows would leave in as many writes. Calling it now,
  // before anything is drawn, and taking the program's modes straight back, lets every
  // later update leave in one write.
  endwin();
  reset_prog_mode();
  keypad(stdscr, TRUE);  // endwin() left keypad mode: back into it before the first key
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
  state->set_modes();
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
  on_terminal = *wanted;
}

void NcursesTerminal::State::compose_update(const Screen& shown) {
  ComposedUpdate update =
      layerwind::compose_update(shown, *wanted, *strings, composed_pen.value_or(CellStyle{}));
  write_all(fileno(session.output()), update.bytes);
  composed_pen = update.pen;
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
  flush();
}

// After composed updates ncurses' picture of the terminal is out of date: the attributes
// and cursor go back to where it left them, and its next update repaints everything.
void NcursesTerminal::State::hand_back_to_ncurses() {
  if (!composed_pen) return;
  write_all(fileno(session.output()), compose_hand_back(*strings, ncurses_cursor));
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
  const std::string message[] = {
      "Please make the terminal at least " + std::to_string(kScreenColumns) + "x" +
          std::to_string(kScreenRows) + ".",
      "It is " + std::to_string(COLS) + "x" + std::to_string(LINES) + " now.",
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
  on_terminal = SizeMessage{};
  drawn.reset();
  flush();
}

void NcursesTerminal::State::flush() {
  wnoutrefresh(stdscr);
  doupdate();
  std::fflush(session.output());
}

void NcursesTerminal::State::resize() {
  const TerminalSize size = terminal_size();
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
  bool resized = false;
  session.signals().take([&](int number) {
    if (number == SIGWINCH) {
      resized = true;
    } else if (number == SIGCONT) {
      // Back from a stop: whoever had the terminal meanwhile may have changed it.
      reset_prog_mode();
      resized = true;
    } else if (number == SIGTSTP) {
      stop();
      resized = true;
    } else if (!event) {
      event = number == SIGINT ? KeyEvent::ctrl_break() : KeyEvent::end(kSignalStatusBase + number);
    }
  });
  if (resized) resize();
  return event;
}

// Gives the terminal back and stops, as job control asks, then takes it again.
void NcursesTerminal::State::stop() {
  hand_back_to_ncurses();
  endwin();
  stop_for_job_control();
  // The modes found on return are the shell's now, to be given back at the next stop.
  def_shell_mode();
  reset_prog_mode();
}

// Reads what ncurses has without waiting, until one key is decoded; the rest stays queued
// in order, so a flood of typed-ahead input is taken a key at a time.
void NcursesTerminal::State::read_codes() {
  for (int code; !decoder.has_key() && (code = wgetch(stdscr)) != ERR;) {
    last_input = Clock::now();
    if (code >= 0 && code <= 255) {
      decoder.feed(static_cast<unsigned char>(code));
    } else if (auto known = keys.find(code); known != keys.end()) {
      decoder.feed_decoded(known->second);
    } else {
      decoder.feed_unknown();
    }
  }
}

int NcursesTerminal::State::milliseconds_since_input() const {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_input).count());
}

bool NcursesTerminal::State::wait_for_input() {
  const int wait = decoder.waiting()
                       ? std::max(0, KeyDecoder::kQuietMilliseconds - milliseconds_since_input())
                       : -1;
  std::array<pollfd, 2> watched{
      {{STDIN_FILENO, POLLIN, 0}, {session.signals().read_end(), POLLIN, 0}}};
  const int ready = poll(watched.data(), watched.size(), wait);
  if (ready < 0) return errno == EINTR || errno == EAGAIN;
  if (ready == 0) {
    decoder.timeout(milliseconds_since_input());
    return true;
  }
  const short terminal = watched[0].revents;
  if (terminal & (POLLHUP | POLLERR | POLLNVAL)) return false;
  if (terminal & POLLIN) {
    // Readable with nothing to read is the end of input.
    int waiting_bytes = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting_bytes) != 0 || waiting_bytes == 0) return false;
  }
  return true;
}

KeyEvent NcursesTerminal::next_key() {
  State& state = *state_;
  for (;;) {
    if (auto event = state.take_signals()) return *event;
    state.read_codes();
    if (auto key = state.decoder.take()) return *key;
    if (!state.wait_for_input()) return KeyEvent::end(kLostTerminalStatus);
  }
}

void NcursesTerminal::discard_typeahead() {
  state_->decoder.clear();
  flushinp();
}

}  // namespace layerwind
