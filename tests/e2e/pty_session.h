// Runs a program on a pseudo-terminal and reads back what a user would see: everything the
// program writes goes through a terminal emulator (libvterm), whose screen the tests read
// as text rows and PC colours. Waiting is always on the screen or the process, never on
// the clock alone: each wait polls until its condition holds or a generous timeout passes.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace layerwind::e2e {

using std::chrono::milliseconds;

// Long enough for a sanitizer build on a busy two-core machine.
inline constexpr milliseconds kPatience{15000};

struct SessionOptions {
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";
  bool alternate_screen = false;  // whether the emulated terminal has one
  bool hangup_ignored = false;    // the program starts with SIGHUP ignored, as under nohup
  bool unusual_modes = false;     // the terminal starts in modes a user might have set, not
                                  // the defaults: no flow control, ^H to erase, no ^X echo
};

// One cell of the emulated screen, its colours given as PC colour numbers.
struct ScreenCell {
  char character = ' ';
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool reverse = false;
};

struct ProcessEnd {
  bool by_signal = false;
  int status = 0;  // the exit status, or the signal's number when by_signal
  double cpu_seconds = 0;
};

class PtySession {
 public:
  explicit PtySession(const std::string& program, SessionOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Input as typed on the terminal's keyboard. Any amount may be typed ahead: while the
  // terminal's input queue is full, the program's output is read so that it can go on.
  void send(std::string_view bytes);
  // A key as the emulated terminal encodes it (cursor keys follow its keypad mode).
  void send_key(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  void send_function_key(int number, VTermModifier modifiers = VTERM_MOD_NONE);
  // What the emulated terminal would send for Up right now, without sending it.
  std::string up_key_sequence();

  void resize(int rows, int columns);
  void signal(int number);
  // Closes the terminal's master side: the program's terminal goes away.
  void close_terminal();

  // Rows and columns count from 1.
  std::string row_text(int row) const;
  // Every row, each closed with '|' and a newline so trailing blanks show.
  std::string screen_text() const;
  bool screen_contains(std::string_view text) const;
  ScreenCell cell(int column, int row) const;
  int cursor_column() const;
  int cursor_row() const;
  bool cursor_visible() const { return cursor_visible_; }
  bool alternate_screen_active() const { return alternate_screen_active_; }

  // Reads the program's output until `condition` holds; false after `timeout`.
  bool wait_until(const std::function<bool()>& condition, milliseconds timeout = kPatience);
  bool wait_for_text(std::string_view text, milliseconds timeout = kPatience);
  // The program's end, reaped; nothing if it is still running after `timeout`.
  std::optional<ProcessEnd> wait_for_exit(milliseconds timeout = kPatience);

  // The terminal's modes now, and as they were before the program started.
  termios modes() const;
  const termios& initial_modes() const { return initial_modes_; }

 private:
  static int on_settermprop(VTermProp property, VTermValue* value, void* self);
  static void on_output(const char* bytes, size_t length, void* self);
  void pump(milliseconds longest);
  void forward_output();

  int master_ = -1;
  bool output_ended_ = false;
  pid_t child_ = -1;
  int child_handle_ = -1;  // a pidfd, so the wait for the end can poll
  std::optional<ProcessEnd> end_;
  termios initial_modes_{};
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  std::string outgoing_;  // bytes the emulator sends back, as keys or replies
  std::string unsent_;    // typed, not yet taken by the terminal
  bool sending_ = false;
  bool cursor_visible_ = true;
  bool alternate_screen_active_ = false;
};

// Two termios records agree in every mode a program may change and must give back.
bool same_modes(const termios& a, const termios& b);

}  // namespace layerwind::e2e
