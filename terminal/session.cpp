#include "terminal/session.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/program_exit.h"
#include "console/terminal.h"
#include "terminal/ncurses_terminal.h"

// Last: its capability macros (lines, columns and the like) would rewrite ordinary names.
#include <term.h>

namespace layerwind {
namespace {

TerminalSession* live_session = nullptr;

// An exception nobody caught still gives the terminal back before the program dies.
[[noreturn]] void give_back_and_terminate() {
  if (live_session != nullptr) live_session->give_back();  // the earlier handler is back
  const std::terminate_handler next = std::get_terminate();
  if (next != nullptr && next != give_back_and_terminate) next();
  std::abort();
}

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

// Whether terminfo knows `type`, asked before newterm(): a newterm() that fails keeps some
// memory it can never free.
bool terminfo_knows(const char* type, int output_fd) {
  int status = 0;
  if (setupterm(type, output_fd, &status) != OK) return false;
  del_curterm(cur_term);
  return true;
}

// ncurses sizes its output buffer from the screen size it starts with, and writes each
// time the buffer fills; at the size of a real terminal that is about 2 KB, less than a
// full repaint of a busy screen. Started as 48 rows of 80, it takes the largest repaint
// (2.2 KB) in one write, and a larger start would cost start-up time and memory for
// nothing; the terminal's real size follows at once.
::screen* start_curses(const char* type, std::FILE* output) {
  ::screen* curses = nullptr;
  {
    const EnvironmentOverride start_rows("LINES", "48");
    const EnvironmentOverride start_columns("COLUMNS", "80");
    use_env(TRUE);
    use_tioctl(FALSE);  // the sizes above count, not the terminal's
    curses = newterm(type, output, stdin);
  }
  if (curses == nullptr) return nullptr;
  const auto [rows, width] = terminal_size();
  resize_term(rows, width);
  return curses;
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

bool TerminalSession::in_use() { return live_session != nullptr; }

std::string TerminalSession::take_over() {
  if (termios modes{}; tcgetattr(STDIN_FILENO, &modes) == 0) original_modes_ = modes;
  if (!signals_.catch_signals()) {
    return std::string("layerwind: cannot create a pipe: ") + std::strerror(errno);
  }
  // ncurses writes from a buffer of its own to this stream's descriptor: a copy of
  // standard output, so that closing the stream leaves standard output open.
  const int output_fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (output_fd >= 0) output_ = fdopen(output_fd, "w");
  if (output_ == nullptr) {
    const std::string reason = std::strerror(errno);
    if (output_fd >= 0) close(output_fd);
    return "layerwind: cannot write to the terminal: " + reason;
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    return "layerwind: TERM is not set: the terminal is unknown";
  }
  if (!terminfo_knows(type, fileno(output_)) ||
      (curses_ = start_curses(type, output_)) == nullptr) {
    return std::string("layerwind: unknown terminal type \"") + type + "\"";
  }
  set_term(curses_);
  previous_terminate_ = std::set_terminate(give_back_and_terminate);
  live_session = this;
  const char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    return std::string("layerwind: terminal type \"") + type + "\" cannot place the cursor";
  }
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
    std::fflush(output_);
    delscreen(curses_);
    curses_ = nullptr;
  }
  if (output_ != nullptr) {
    std::fclose(output_);
    output_ = nullptr;
  }
  // ncurses restores the modes it saw at start; this covers anything it could not.
  if (original_modes_) {
    tcsetattr(STDIN_FILENO, TCSANOW, &*original_modes_);
    original_modes_.reset();
  }
  signals_.give_back();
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

}  // namespace layerwind
