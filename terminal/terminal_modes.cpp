// SPDX-License-Identifier: MIT
#include "terminal/terminal_modes.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace layerwind {
namespace {

int set_modes(int fd, const termios& modes) {
  int result;
  // Signal handlers here are installed without SA_RESTART, so a signal can interrupt this call;
  // other errors end the loop.
  while ((result = tcsetattr(fd, TCSANOW, &modes)) != 0 && errno == EINTR) {
  }
  return result;
}

}  // namespace

termios program_modes(const termios& found) {
  termios modes = found;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  // With ICRNL off, Enter stays 13 and remains distinct from Ctrl-J, which is 10.
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

std::optional<unsigned char> suspend_key(const termios& found) {
  const unsigned char key = found.c_cc[VSUSP];
  // Ctrl-Z, 26, passes; a printable key or DEL, 127, is refused.
  if (key == _POSIX_VDISABLE || key >= 32) return std::nullopt;
  switch (key) {
    case 8:   // Backspace
    case 9:   // Tab
    case 13:  // Enter
    case 27:  // Esc
    case 28:  // Ctrl-\, Ctrl-Break
      return std::nullopt;
    default:
      return key;
  }
}

bool TerminalModes::take(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return false;
  fd_ = fd;
  found_ = modes;
  program_ = program_modes(modes);
  set_modes(fd_, program_);
  return true;
}

void TerminalModes::give_back() {
  // Keeps found_, so it can run at a stop and again at the end; without a successful take() it
  // does nothing.
  if (found_) set_modes(fd_, *found_);
}

void TerminalModes::take_again() {
  if (!found_) return;
  // Settings changed in the shell during a stop replace found_. If the program's own were still in
  // force, adopting them would make give_back() leave the terminal raw.
  if (termios now{}; tcgetattr(fd_, &now) == 0 && !same_modes(now, program_)) found_ = now;
  set_modes(fd_, program_);
}

bool same_modes(const termios& a, const termios& b) {
  // Compared by field, since memcmp over whole records would include any padding.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace layerwind
