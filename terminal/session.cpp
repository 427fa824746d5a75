// SPDX-License-Identifier: MIT
#include "terminal/session.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/program_exit.h"
#include "console/terminal.h"
#include "terminal/job_control.h"
#include "terminal/ncurses_terminal.h"

// Last: its capability macros would rewrite ordinary names; the two this file would meet
// go at once.
#include <term.h>
#undef lines
#undef columns

namespace layerwind {
namespace {

// Well above the 80x25 the program draws, well below where ncurses' memory would matter:
// about 5 MB at the most.
constexpr int kMostDrawnRows = 512;
constexpr int kMostDrawnColumns = 512;

TerminalSession* live_session = nullptr;

// An exception nobody caught still gives the terminal back before the program dies.
[[noreturn]] void give_back_and_terminate() {
  if (live_session != nullptr) live_session->give_back();  // the earlier handler is back
  const std::terminate_handler next = std::get_terminate();
  if (next != nullptr && next != give_back_and_terminate) next();
  std::abort();
}

std::optional<std::string> environment_value(const char* name) {
  if (const char* value = std::getenv(name)) return std::string(value);
  return std::nullopt;
}

void restore_environment(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

// Whether terminfo knows `type`, asked before newterm(): a newterm() that fails keeps some
// memory it can never free.
bool terminfo_knows(const char* type, int output_fd) {
  int status = 0;
  if (setupterm(type, output_fd, &status) != OK) return false;
  del_curterm(cur_term);
  return true;
}

// Whether standard output is a terminal of its own, apart from standard input's.
bool output_is_another_terminal() {
  struct stat input {};
  struct stat output {};
  return fstat(STDIN_FILENO, &input) == 0 && fstat(STDOUT_FILENO, &output) == 0 &&
         input.st_rdev != output.st_rdev;
}

}  // namespace

bool ensure_interactive_terminal() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return true;
  std::fputs("layerwind: needs an interactive terminal on standard input and output\n", stderr);
  return false;
}

TerminalSize terminal_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row != 0 && size.ws_col != 0) {
    return {size.ws_row, size.ws_col};
  }
  return {std::max(1, tigetnum("lines")), std::max(1, tigetnum("cols"))};
}

TerminalSize drawn_size(TerminalSize size) {
  return {std::clamp(size.rows, 1, kMostDrawnRows), std::clamp(size.columns, 1, kMostDrawnColumns)};
}

bool TerminalSession::in_use() { return live_session != nullptr; }

std::string TerminalSession::take_over() {
  if (!signals_.catch_signals()) {
    return std::string("layerwind: cannot create a pipe: ") + std::strerror(errno);
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    return "layerwind: TERM is not set: the terminal is unknown";
  }
  if (std::string problem = output_.open(STDOUT_FILENO); !problem.empty()) return problem;
  // ncurses writes only into memory and never learns of the terminal itself: the modes,
  // the size and every byte sent are the session's.
  std::FILE* screen_memory = output_.library_stream();
  if (!terminfo_knows(type, fileno(screen_memory))) {
    return std::string("layerwind: unknown terminal type \"") + type + "\"";
  }
  // With no terminal to ask, ncurses takes its size from LINES and COLUMNS, whenever it
  // looks again too: they hold the kernel's size for as long as the session runs.
  user_lines_ = environment_value("LINES");
  user_columns_ = environment_value("COLUMNS");
  environment_taken_ = true;
  update_size();
  curses_ = newterm(type, screen_memory, stdin);
  if (curses_ == nullptr) return std::string("layerwind: unknown terminal type \"") + type + "\"";
  set_term(curses_);
  previous_terminate_ = std::set_terminate(give_back_and_terminate);
  live_session = this;
  const char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    return std::string("layerwind: terminal type \"") + type + "\" cannot place the cursor";
  }
  input_modes_.take(STDIN_FILENO);
  if (output_is_another_terminal()) output_modes_.take(STDOUT_FILENO);
  return {};
}

void TerminalSession::give_back() {
  if (live_session == this) {
    live_session = nullptr;
    std::set_terminate(previous_terminate_);
  }
  if (curses_ != nullptr) {
    if (before_give_back) before_give_back();
    endwin();
    output_.send_at_end({}, signals_);
    delscreen(curses_);
    curses_ = nullptr;
  }
  output_.close();
  output_modes_.give_back();
  input_modes_.give_back();
  if (environment_taken_) {
    restore_environment("LINES", user_lines_);
    restore_environment("COLUMNS", user_columns_);
    environment_taken_ = false;
  }
  signals_.give_back();
}

Sent TerminalSession::give_back_for_stop() {
  if (before_give_back) before_give_back();
  endwin();
  const Sent sent = output_.send({}, signals_);
  output_modes_.give_back();
  input_modes_.give_back();
  return sent;
}

void TerminalSession::take_back() {
  input_modes_.take_again();
  output_modes_.take_again();
  update_size();
  keypad(stdscr, TRUE);  // endwin() left keypad mode, which the key table's sequences need
}

bool TerminalSession::can_stop() const {
  return !signals_.was_ignored(SIGTSTP) && process_group_can_stop();
}

std::optional<unsigned char> TerminalSession::suspend_key() const {
  if (!input_modes_.found()) return std::nullopt;
  return layerwind::suspend_key(*input_modes_.found());
}

TerminalSize TerminalSession::update_size() {
  size_ = terminal_size();
  const TerminalSize drawn = drawn_size(size_);
  setenv("LINES", std::to_string(drawn.rows).c_str(), 1);
  setenv("COLUMNS", std::to_string(drawn.columns).c_str(), 1);
  return size_;
}

void TerminalSession::queue(std::string_view bytes) { output_.queue(bytes); }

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

}  // namespace layerwind
