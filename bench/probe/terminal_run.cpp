/*
 * Runs a program on a pseudo-terminal of its own and plays the terminal's part for it. Output
 * bytes flow through `read_some`, which stamps their arrival and feeds them to the emulator;
 * `snapshot` then copies the emulator's screen into a comparable value. The screen advances only
 * while one of the reading methods or `finish` runs, so a caller sends keys, reads, and only then
 * looks. The kernel's figures are looked up by the child's process id, which is good until
 * `finish` has reaped it.
 */
#include "bench/probe/terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace layerwind::probe {
namespace {

// Reads `errno`, so call it straight after the call that failed.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Ours, less what would override the terminal's size, with TERM set.
std::vector<std::string> child_environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    // The "=" belongs to each prefix, so a variable such as TERMINFO, which merely begins like
    // TERM, is passed on.
    if (text.starts_with("TERM=") || text.starts_with("LINES=") || text.starts_with("COLUMNS=")) {
      continue;
    }
    entries.emplace_back(text);
  }
  entries.push_back(std::string("TERM=") + kTerminalType);
  return entries;
}

// The pointers lead into `strings`, which must outlive the result and stay unchanged. The closing
// null marks the end of the array for `execve`.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& text : strings) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// Maps a colour to one number: -1 for the default, the index for a palette colour, and 1000 or
// more for a direct colour, so the kinds cannot collide. Red 1, green 2, blue 3 gives 1000 + 66051
// = 67051.
int colour_number(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return EmulatedCell::kDefaultColour;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  // A direct colour: not one that this program's terminal type is sent.
  return 1000 + (colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue);
}

// The emulator's replies to the program's queries go back through the master end, where the
// program reads them as typed input.
void answer_terminal(const char* bytes, size_t length, void* master) {
  [[maybe_unused]] const ssize_t written = write(*static_cast<int*>(master), bytes, length);
}

}  // namespace

TerminalRun::TerminalRun(const std::string& program, const std::vector<std::string>& arguments) {
  // The argument and environment arrays are built before the fork, leaving the child nothing to do
  // but `execve`.
  std::vector<std::string> environment = child_environment();
  std::vector<char*> envp = pointers(environment);
  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = pointers(argv_strings);

  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  // Taken before the fork, so times measured from it include creating and loading the process.
  started_ = Clock::now();
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) fail("forkpty");
  if (child_ == 0) {
    execve(program.c_str(), argv.data(), envp.data());
    // `_exit` skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be written twice.
    _exit(127);
  }
  // Keeps programs started later from inheriting this master end.
  fcntl(master_, F_SETFD, FD_CLOEXEC);

  vterm_ = vterm_new(kRows, kColumns);
  vterm_set_utf8(vterm_, 1);
  // The callback keeps the address of `master_`, which holds because the object cannot be copied.
  vterm_output_set_callback(vterm_, answer_terminal, &master_);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

TerminalRun::~TerminalRun() {
  // Once reaped, the process id may belong to another process, so it must not be signalled.
  if (!reaped_ && child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vterm_);
}

void TerminalRun::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("write to the terminal");
    }
    // A write may take only part of the bytes; the rest goes round again.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

bool TerminalRun::read_some(milliseconds longest, Output& output) {
  pollfd watched{master_, POLLIN, 0};
  if (poll(&watched, 1, static_cast<int>(longest.count())) <= 0) return false;
  std::array<char, 65536> bytes;
  const ssize_t count = read(master_, bytes.data(), bytes.size());
  // Taken before the emulator parses the bytes, so its work is not counted in the arrival time.
  const Clock::time_point now = Clock::now();
  if (count <= 0) return false;
  vterm_input_write(vterm_, bytes.data(), static_cast<size_t>(count));
  output.bytes += static_cast<size_t>(count);
  if (!output.first) output.first = now;
  output.last = now;
  return true;
}

Output TerminalRun::read_until_quiet(milliseconds quiet, milliseconds limit) {
  Output output;
  const Clock::time_point deadline = Clock::now() + limit;
  // The limit is checked between reads, so the call can last up to one `quiet` longer.
  while (Clock::now() < deadline && read_some(quiet, output)) {
  }
  return output;
}

std::optional<Clock::time_point> TerminalRun::read_until_showing(const Snapshot& wanted,
                                                                milliseconds limit) {
  Output output;
  const Clock::time_point deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    // The screen is compared only after new bytes, so one that already matched is not reported
    // until something arrives. The short wait brings the deadline round again.
    if (!read_some(milliseconds{50}, output)) continue;
    // Whatever is already there is read before the screen is looked at, so that looking
    // does not hold up the reading and the times stay those of the bytes.
    while (read_some(milliseconds{0}, output)) {
    }
    if (snapshot() == wanted) return output.last;
  }
  return std::nullopt;
}

Snapshot TerminalRun::snapshot() const {
  Snapshot shot;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      VTermScreenCell raw{};
      vterm_screen_get_cell(screen_, VTermPos{row, column}, &raw);
      EmulatedCell& cell = shot.cells[row * kColumns + column];
      // A cell never written holds 0; as a space it equals one the program blanked with a space.
      cell.character = raw.chars[0] == 0 ? ' ' : raw.chars[0];
      cell.foreground = colour_number(raw.fg);
      cell.background = colour_number(raw.bg);
      cell.bold = raw.attrs.bold;
      cell.reverse = raw.attrs.reverse;
    }
  }
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
  shot.cursor_row = cursor.row;
  shot.cursor_column = cursor.col;
  return shot;
}

long TerminalRun::write_calls() const {
  std::ifstream io("/proc/" + std::to_string(child_) + "/io");
  std::string name;
  long value = 0;
  // The file holds pairs such as "syscw: 42", and `>>` leaves the colon on the name.
  while (io >> name >> value) {
    if (name == "syscw:") return value;
  }
  return -1;
}

std::chrono::nanoseconds TerminalRun::cpu_time() const {
  clockid_t clock{};
  timespec time{};
  if (clock_getcpuclockid(child_, &clock) != 0 || clock_gettime(clock, &time) != 0) {
    return std::chrono::nanoseconds{-1};
  }
  return std::chrono::seconds{time.tv_sec} + std::chrono::nanoseconds{time.tv_nsec};
}

long TerminalRun::finish(std::string_view quit_keys) {
  send(quit_keys);
  const Clock::time_point deadline = Clock::now() + milliseconds{5000};
  Output ignored;
  while (Clock::now() < deadline) {
    int status = 0;
    rusage usage{};
    if (wait4(child_, &status, WNOHANG, &usage) == child_) {
      reaped_ = true;
      return usage.ru_maxrss;
    }
    // Output is still drained while waiting, since a program blocked on a full terminal could not
    // exit.
    read_some(milliseconds{5}, ignored);
  }
  // `reaped_` is still false here, so the destructor kills the program.
  return -1;
}

}  // namespace layerwind::probe
