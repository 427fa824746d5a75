#include "terminal/ncurses_terminal.h"

// The function-like macros of curses.h (timeout, clear, erase...) would rewrite ordinary
// member calls; the functions themselves are all we need.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termcap.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <unordered_map>

#include "console/program_exit.h"
#include "terminal/cell_style.h"
#include "terminal/key_decoder.h"

namespace layerwind {
namespace {

using Clock = std::chrono::steady_clock;

// A key the terminal describes by a terminfo capability, and what it stands for here.
struct NamedKey {
  const char* capability;
  KeyEvent key;
};

KeyEvent scan(unsigned char code) {
  return KeyEvent::extended(code);
}

// Keys by their terminfo names; the extended names (kLFT5 and the like) are xterm's
// convention for keys with modifiers: 3 is Alt, 5 is Ctrl, no number is Shift.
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

// Function keys by terminfo number (kf1 to kf63). Terminals number the modified ones on
// from F12 in blocks of twelve: F13 is Shift-F1, F25 Ctrl-F1, F49 Alt-F1.
struct FunctionKeys {
  int first;  // kf number of the first key
  int count;
  unsigned char first_scan;
};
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

// The key code ncurses returns for a capability's string, or 0 when the terminal has none.
int key_code_of(const char* capability) {
  const char* definition = tigetstr(capability);
  if (definition == nullptr || definition == reinterpret_cast<char*>(-1)) return 0;
  return std::max(0, key_defined(definition));
}

std::unordered_map<int, KeyEvent> key_table() {
  std::unordered_map<int, KeyEvent> keys;
  for (const NamedKey& named : kNamedKeys) {
    if (int code = key_code_of(named.capability)) keys.emplace(code, named.key);
  }
  for (const FunctionKeys& block : kFunctionKeys) {
    for (int i = 0; i < block.count; ++i) {
      const std::string capability = "kf" + std::to_string(block.first + i);
      if (int code = key_code_of(capability.c_str())) {
        keys.emplace(code, scan(static_cast<unsigned char>(block.first_scan + i)));
      }
    }
  }
  return keys;
}

// Signals arrive through a pipe that the key wait watches: the handler only writes the
// signal's number there.
volatile sig_atomic_t signal_pipe = -1;

void note_signal(int number) {
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = write(signal_pipe, &byte, 1);
  errno = saved_errno;
}

// Installed before ncurses starts, so that it leaves these signals to us. A stop request
// left to ncurses would cost two system calls on every update, which ncurses spends holding
// its own stop handler off while it draws.
constexpr std::array kCaughtSignals{SIGINT,   SIGTERM, SIGHUP, SIGQUIT,
                                    SIGWINCH, SIGCONT, SIGTSTP};

// An environment variable set for as long as this lives, then put back as it was.
class EnvironmentOverride {
 public:
  EnvironmentOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~EnvironmentOverride() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The terminal's size, or its terminfo size when the system does not know it.
winsize terminal_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    size.ws_row = static_cast<unsigned short>(std::max(1, tigetnum("lines")));
    size.ws_col = static_cast<unsigned short>(std::max(1, tigetnum("cols")));
  }
  return size;
}

// ncurses sizes its output buffer from the screen size it starts with, and writes each
// time the buffer fills; at the size of a real terminal that is about 2 KB, less than a
// full repaint of a busy screen. Started as a large screen, it takes the largest update in
// one write; the terminal's real size follows at once.
SCREEN* start_curses(const char* type, std::FILE* output) {
  SCREEN* curses = nullptr;
  {
    const EnvironmentOverride rows("LINES", "150");
    const EnvironmentOverride columns("COLUMNS", "160");
    use_env(TRUE);
    use_tioctl(FALSE);  // the sizes above count, not the terminal's
    curses = newterm(type, output, stdin);
  }
  if (curses == nullptr) return nullptr;
  const winsize size = terminal_size();
  resize_term(size.ws_row, size.ws_col);
  return curses;
}

// The smallest terminal the screen fits on.
bool fits(int rows, int columns) {
  return rows >= kScreenRows && columns >= kScreenColumns;
}

// A terminfo string, or nothing when the terminal lacks it or it asks for padding delays,
// which only the terminfo output routines know how to give.
std::optional<std::string> plain_capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return std::nullopt;
  std::string text = value;
  if (text.find("$<") != std::string::npos) return std::nullopt;
  return text;
}

// Composes the bytes of an ordinary update from the terminal's own terminfo strings. The
// cells that change are known exactly, and ncurses' update, which prices every kind of
// cursor motion by formatting each one, costs several times all the rest of a key's work.
// Only terminals whose strings need no padding and whose attributes combine freely with
// colour are composed for; full repaints always go through ncurses.
class UpdateComposer {
 public:
  // Reads the strings it needs for a terminal of `colours` colours; false when the terminal
  // lacks one, and ncurses then draws everything.
  bool load(int colours) {
    colours_ = colours;
    const int no_colour_video = tigetnum("ncv");
    constexpr int kReverseAndBold = (1 << 2) | (1 << 5);
    if (tigetnum("xmc") > 0 || (no_colour_video > 0 && (no_colour_video & kReverseAndBold))) {
      return ready_ = false;
    }
    auto address = plain_capability("cup");
    auto reset = plain_capability("sgr0");
    if (!address || !reset) return ready_ = false;
    cursor_address_ = *address;
    reset_ = *reset;
    // Bold and reverse are needed only where colours run short.
    if (colours_ < 16) {
      auto bold = plain_capability("bold");
      if (!bold) return ready_ = false;
      bold_ = *bold;
    }
    if (colours_ < 8) {
      auto reverse = plain_capability("rev");
      if (!reverse) return ready_ = false;
      reverse_ = *reverse;
    } else {
      auto foreground = plain_capability("setaf");
      auto background = plain_capability("setab");
      if (!foreground || !background) return ready_ = false;
      for (int colour = 0; colour < 16; ++colour) {
        foregrounds_[colour] = tiparm(foreground->c_str(), colour);
      }
      for (int colour = 0; colour < 8; ++colour) {
        backgrounds_[colour] = tiparm(background->c_str(), colour);
      }
    }
    return ready_ = true;
  }

  bool ready() const { return ready_; }

  // The update from `shown` to `wanted`: each run of changed cells after one cursor move,
  // attributes changed only where they differ, then the cursor put where it belongs.
  const std::string& update(const Screen& shown, const Screen& wanted) {
    out_.clear();
    for (int row = 1; row <= kScreenRows; ++row) {
      if (!wanted.same_row(shown, row)) add_row(shown, wanted, row);
    }
    move_to(wanted.cursor());
    return out_;
  }

  // Back to the terminal's plain attributes and to `cursor`: where ncurses left them.
  const std::string& hand_back(Position cursor) {
    out_.clear();
    add_reset();
    move_to(cursor);
    return out_;
  }

 private:
  // A stretch of this many unchanged cells or fewer between two changes is written again
  // rather than moved over: a cursor address costs more bytes.
  static constexpr int kGapWorthWriting = 3;

  void add_row(const Screen& shown, const Screen& wanted, int row) {
    const auto changed = [&](int column) {
      return !(wanted.cell_at(column, row) == shown.cell_at(column, row));
    };
    for (int column = 1; column <= kScreenColumns;) {
      if (!changed(column)) {
        ++column;
        continue;
      }
      const int first = column;
      int last = column;
      for (int next = column + 1;
           next <= kScreenColumns && next - last <= kGapWorthWriting + 1; ++next) {
        if (changed(next)) last = next;
      }
      move_to({first, row});
      for (int at = first; at <= last; ++at) add_cell(wanted.cell_at(at, row));
      column = last + 1;
    }
  }

  void add_cell(const Cell& cell) {
    set_style(cell_style(cell, colours_));
    out_ += shown_character(cell.character);
  }

  void move_to(Position position) {
    std::string& address = addresses_[static_cast<size_t>(
        (position.row - 1) * kScreenColumns + position.column - 1)];
    if (address.empty()) address = tiparm(cursor_address_.c_str(), position.row - 1,
                                          position.column - 1);
    out_ += address;
  }

  void add_reset() {
    out_ += reset_;
    pen_ = CellStyle{};
  }

  void set_style(const CellStyle& style) {
    if (style == pen_) return;
    // Attributes and the terminal's own colours can only be left by starting afresh.
    if ((pen_.bold && !style.bold) || (pen_.reverse && !style.reverse) ||
        (pen_.foreground >= 0 && style.foreground < 0) ||
        (pen_.background >= 0 && style.background < 0)) {
      add_reset();
    }
    if (style.bold && !pen_.bold) out_ += bold_;
    if (style.reverse && !pen_.reverse) out_ += reverse_;
    if (style.foreground >= 0 && style.foreground != pen_.foreground) {
      out_ += foregrounds_[static_cast<size_t>(style.foreground)];
    }
    if (style.background >= 0 && style.background != pen_.background) {
      out_ += backgrounds_[static_cast<size_t>(style.background)];
    }
    pen_ = style;
  }

  bool ready_ = false;
  int colours_ = 0;
  std::string cursor_address_, reset_, bold_, reverse_;
  std::array<std::string, 16> foregrounds_;
  std::array<std::string, 8> backgrounds_;
  std::array<std::string, kScreenColumns * kScreenRows> addresses_;  // made on first use
  CellStyle pen_;  // the terminal's attributes as the last update left them
  std::string out_;
};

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

}  // namespace

struct NcursesTerminal::State {
  ~State() { give_back(); }

  // Empty when the terminal is ours; otherwise why not, as one line for the user.
  std::string take_over();
  void catch_signals();
  void set_modes();
  void give_back();

  std::optional<KeyEvent> take_signals();
  void stop();
  void read_codes();
  bool wait_for_input();  // false when the terminal has gone away
  void resize();

  void paint();
  void compose_update();
  void paint_with_ncurses();
  void hand_back_to_ncurses();
  void paint_row(int row);
  void show_size_message();
  chtype look(const Cell& cell);
  short new_pair(int foreground, int background);
  void flush();
  int milliseconds_since_input() const;

  SCREEN* curses = nullptr;
  std::FILE* output = nullptr;
  termios original_modes{};
  bool have_original_modes = false;
  std::array<int, 2> pipe{-1, -1};
  std::array<struct sigaction, kCaughtSignals.size()> previous_actions{};
  bool handlers_installed = false;
  std::terminate_handler previous_terminate = nullptr;

  int colours = 0;
  std::array<std::array<short, 8>, 16> pairs{};  // 0 until allocated
  short pairs_made = 0;
  std::unordered_map<int, KeyEvent> keys;
  KeyDecoder decoder;
  Clock::time_point last_input = Clock::now();

  Screen wanted;  // the screen last asked for
  bool has_wanted = false;
  Screen shown;  // what the terminal shows, while shown_valid
  bool shown_valid = false;
  Screen drawn;  // what ncurses holds in its window, while drawn_valid
  bool drawn_valid = false;
  UpdateComposer composer;
  bool ncurses_behind = false;  // composed updates went out since ncurses' last
  Position ncurses_cursor;      // where ncurses' last update left the cursor
  bool too_small = false;
  bool message_shown = false;  // the too-small message is on the terminal
};

namespace {

NcursesTerminal::State* live_state = nullptr;

// An exception nobody caught still gives the terminal back before the program dies.
[[noreturn]] void give_back_and_terminate() {
  std::terminate_handler next = nullptr;
  if (live_state != nullptr) {
    next = live_state->previous_terminate;
    live_state->give_back();
  }
  if (next != nullptr) next();
  std::abort();
}

}  // namespace

bool ensure_interactive_terminal() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return true;
  std::fputs("layerwind: needs an interactive terminal on standard input and output\n", stderr);
  return false;
}

std::string NcursesTerminal::State::take_over() {
  have_original_modes = tcgetattr(STDIN_FILENO, &original_modes) == 0;
  if (pipe2(pipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
    return std::string("layerwind: cannot create a pipe: ") + std::strerror(errno);
  }
  catch_signals();
  // ncurses writes from a buffer of its own to this stream's descriptor: a copy of
  // standard output, so that closing the stream leaves standard output open.
  const int output_fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (output_fd >= 0) output = fdopen(output_fd, "w");
  if (output == nullptr) {
    const std::string reason = std::strerror(errno);
    if (output_fd >= 0) close(output_fd);
    return "layerwind: cannot write to the terminal: " + reason;
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0')
    return "layerwind: TERM is not set: the terminal is unknown";
  // Asked first because a newterm() that fails keeps some memory it can never free.
  if (tgetent(nullptr, type) != 1 || (curses = start_curses(type, output)) == nullptr) {
    return std::string("layerwind: unknown terminal type \"") + type + "\"";
  }
  set_term(curses);
  previous_terminate = std::set_terminate(give_back_and_terminate);
  live_state = this;
  const char* cursor_address = tigetstr("cup");
  if (cursor_address == nullptr || cursor_address == reinterpret_cast<char*>(-1)) {
    return std::string("layerwind: terminal type \"") + type + "\" cannot place the cursor";
  }
  set_modes();
  return {};
}

void NcursesTerminal::State::catch_signals() {
  signal_pipe = pipe[1];
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  // A write to a slow terminal goes on after a signal instead of being cut short; the key
  // wait still wakes, since poll() is never restarted.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kCaughtSignals.size(); ++i) {
    sigaction(kCaughtSignals[i], nullptr, &previous_actions[i]);
    // A signal ignored by whoever started us (nohup, a background job) stays ignored.
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(kCaughtSignals[i], &action, nullptr);
  }
  handlers_installed = true;
}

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
  keys = key_table();
  composer.load(colours);
  too_small = !fits(LINES, COLS);
  // Until endwin() has been called once, ncurses flushes its output after every cursor
  // movement: an update of several rows would leave in as many writes. Calling it now,
  // before anything is drawn, and taking the program's modes straight back, lets every
  // later update leave in one write.
  endwin();
  reset_prog_mode();
  keypad(stdscr, TRUE);  // endwin() left keypad mode: back into it before the first key
}

void NcursesTerminal::State::give_back() {
  if (live_state == this) {
    live_state = nullptr;
    std::set_terminate(previous_terminate);
  }
  if (curses != nullptr) {
    hand_back_to_ncurses();
    endwin();
    std::fflush(output);
    delscreen(curses);
    curses = nullptr;
  }
  if (output != nullptr) {
    std::fclose(output);
    output = nullptr;
  }
  // ncurses restores the modes it saw at start; this covers anything it could not.
  if (have_original_modes) {
    tcsetattr(STDIN_FILENO, TCSANOW, &original_modes);
    have_original_modes = false;
  }
  if (handlers_installed) {
    for (size_t i = 0; i < kCaughtSignals.size(); ++i) {
      sigaction(kCaughtSignals[i], &previous_actions[i], nullptr);
    }
    handlers_installed = false;
  }
  signal_pipe = -1;
  for (int& fd : pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

std::unique_ptr<NcursesTerminal> NcursesTerminal::open() {
  if (live_state != nullptr) {
    std::fputs("layerwind: the terminal is already in use\n", stderr);
    return nullptr;
  }
  auto state = std::make_unique<State>();
  if (const std::string problem = state->take_over(); !problem.empty()) {
    state.reset();  // the terminal back as it was, so the message reads as usual
    std::fprintf(stderr, "%s\n", problem.c_str());
    return nullptr;
  }
  return std::unique_ptr<NcursesTerminal>(new NcursesTerminal(std::move(state)));
}

NcursesTerminal::NcursesTerminal(std::unique_ptr<State> state) : state_(std::move(state)) {}

NcursesTerminal::~NcursesTerminal() = default;

void NcursesTerminal::show(const Screen& screen) {
  State& state = *state_;
  state.wanted = screen;
  state.has_wanted = true;
  if (state.too_small) {
    if (!state.message_shown) state.show_size_message();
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
  // The bottom-right cell of a terminal just the screen's size goes through ncurses, which
  // knows how to write it without scrolling.
  const bool corner_changes = LINES == kScreenRows && COLS == kScreenColumns &&
                              !(wanted.cell_at(kScreenColumns, kScreenRows) ==
                                shown.cell_at(kScreenColumns, kScreenRows));
  if (shown_valid && composer.ready() && !corner_changes) {
    compose_update();
  } else {
    paint_with_ncurses();
  }
  shown = wanted;
  shown_valid = true;
  message_shown = false;
}

void NcursesTerminal::State::compose_update() {
  write_all(fileno(output), composer.update(shown, wanted));
  ncurses_behind = true;
}

void NcursesTerminal::State::paint_with_ncurses() {
  hand_back_to_ncurses();
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!drawn_valid || !wanted.same_row(drawn, row)) paint_row(row);
  }
  const Position cursor = wanted.cursor();
  wmove(stdscr, cursor.row - 1, cursor.column - 1);
  drawn = wanted;
  drawn_valid = true;
  ncurses_cursor = cursor;
  flush();
}

// After composed updates ncurses' picture of the terminal is out of date: the attributes
// and cursor go back to where it left them, and its next update repaints everything.
void NcursesTerminal::State::hand_back_to_ncurses() {
  if (!ncurses_behind) return;
  write_all(fileno(output), composer.hand_back(ncurses_cursor));
  clearok(curscr, TRUE);
  ncurses_behind = false;
}

// Hands ncurses each run of cells that differ from what the terminal shows, one call a run.
void NcursesTerminal::State::paint_row(int row) {
  const Cell* const want = &wanted.cell_at(1, row);
  const Cell* const have = &drawn.cell_at(1, row);
  const auto changed = [&](int index) { return !drawn_valid || !(have[index] == want[index]); };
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
  const std::string lines[] = {
      "Please make the terminal at least " + std::to_string(kScreenColumns) + "x" +
          std::to_string(kScreenRows) + ".",
      "It is " + std::to_string(COLS) + "x" + std::to_string(LINES) + " now.",
  };
  hand_back_to_ncurses();
  werase(stdscr);
  const int top = std::max(0, (LINES - 2) / 2);
  int row = top;
  int end_column = 0;
  for (const std::string& line : lines) {
    const int width = std::min(static_cast<int>(line.size()), COLS);
    const int left = std::max(0, (COLS - width) / 2);
    mvwaddnstr(stdscr, row++, left, line.c_str(), width);
    end_column = std::min(left + width, COLS - 1);
  }
  wmove(stdscr, std::min(row - 1, LINES - 1), end_column);
  ncurses_cursor = {end_column + 1, std::min(row - 1, LINES - 1) + 1};
  shown_valid = false;
  drawn_valid = false;
  message_shown = true;
  flush();
}

void NcursesTerminal::State::flush() {
  wnoutrefresh(stdscr);
  doupdate();
  std::fflush(output);
}

void NcursesTerminal::State::resize() {
  const winsize size = terminal_size();
  hand_back_to_ncurses();
  resize_term(size.ws_row, size.ws_col);
  too_small = !fits(LINES, COLS);
  // After a resize the terminal may have moved or dropped anything: repaint it all.
  clearok(curscr, TRUE);
  shown_valid = false;
  drawn_valid = false;
  message_shown = false;
  if (!has_wanted) return;
  if (too_small) {
    show_size_message();
  } else {
    paint();
  }
}

std::optional<KeyEvent> NcursesTerminal::State::take_signals() {
  std::optional<KeyEvent> event;
  bool resized = false;
  std::array<unsigned char, 64> numbers{};
  ssize_t count;
  while ((count = read(pipe[0], numbers.data(), numbers.size())) > 0) {
    for (ssize_t i = 0; i < count; ++i) {
      const int number = numbers[i];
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
        event = number == SIGINT ? KeyEvent::ctrl_break() : KeyEvent::end(128 + number);
      }
    }
  }
  if (resized) resize();
  return event;
}

// Gives the terminal back and stops, as job control asks, then takes it again. A program
// whose process group has no shell to resume it is not stopped at all.
void NcursesTerminal::State::stop() {
  hand_back_to_ncurses();
  endwin();
  struct sigaction stop_now {};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop_now, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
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
  std::array<pollfd, 2> watched{{{STDIN_FILENO, POLLIN, 0}, {pipe[0], POLLIN, 0}}};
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

int run_with_terminal(int (*program)()) {
  if (!ensure_interactive_terminal()) return kNoTerminalStatus;
  std::unique_ptr<NcursesTerminal> terminal = NcursesTerminal::open();
  if (!terminal) return kNoTerminalStatus;
  use_terminal(terminal.get());
  int status = 0;
  try {
    status = program();
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (...) {
    use_terminal(nullptr);
    terminal.reset();
    throw;
  }
  use_terminal(nullptr);
  terminal.reset();
  return status;
}

void NcursesTerminal::discard_typeahead() {
  state_->decoder.clear();
  flushinp();
}

}  // namespace layerwind
