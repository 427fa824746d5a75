// SPDX-License-Identifier: MIT
#include "terminal/key_input.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace layerwind {
namespace {

// Keys held while the screen cannot be shown, at the most; beyond them a paste is dropped.
constexpr std::size_t kMostHeldKeys = 65536;
constexpr unsigned char kBreak = 28;

}  // namespace

void KeyInput::feed(bool everything) {
  while (next_ < end_ && (everything || !decoder_.has_key())) {
    const unsigned char byte = read_[next_++];
    if (everything && decoder_.keys_waiting() >= kMostHeldKeys && byte != kBreak) continue;
    decoder_.feed(byte);
  }
}

int KeyInput::milliseconds_since_input() const {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_input_).count());
}

bool KeyInput::wait(int signal_fd) {
  if (next_ < end_) return true;  // more to feed first
  const int wait =
      decoder_.waiting() ? std::max(0, decoder_.escape_delay() - milliseconds_since_input()) : -1;
  pollfd watched[2] = {{fd_, POLLIN, 0}, {signal_fd, POLLIN, 0}};
  const int ready = poll(watched, 2, wait);
  if (ready < 0) return errno == EINTR || errno == EAGAIN;
  if (ready == 0) {
    decoder_.timeout(milliseconds_since_input());
    return true;
  }
  const short terminal = watched[0].revents;
  if (terminal & (POLLHUP | POLLERR | POLLNVAL)) return false;
  if (!(terminal & POLLIN)) return true;  // a signal
  const ssize_t count = read(fd_, read_.data(), read_.size());
  if (count > 0) {
    next_ = 0;
    end_ = static_cast<std::size_t>(count);
    last_input_ = Clock::now();
    return true;
  }
  // Readable with nothing to read is the end of input.
  return count < 0 && (errno == EINTR || errno == EAGAIN);
}

void KeyInput::discard() {
  decoder_.clear();
  next_ = end_ = 0;
  tcflush(fd_, TCIFLUSH);
}

}  // namespace layerwind
