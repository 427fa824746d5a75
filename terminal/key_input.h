// SPDX-License-Identifier: MIT
// The terminal's keys: bytes read as they come, decoded one key at a time, the rest left
// where they are, so that a flood of typed-ahead input is taken a key at a time and can
// still be dropped whole.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <utility>

#include "terminal/key_decoder.h"

namespace layerwind {

class KeyInput {
 public:
  KeyInput(int fd, KeyDecoder decoder) : fd_(fd), decoder_(std::move(decoder)) {}

  KeyDecoder& decoder() { return decoder_; }

  // Feeds the decoder what has been read, until it has a key; with `everything`, all of
  // it, as when keys are held (though beyond a limit only Ctrl-Break is kept).
  void feed(bool everything);

  // Waits for input, for a signal on `signal_fd`, or for the decoder's wait to run out,
  // and reads or times out accordingly. False when the terminal has gone away.
  bool wait(int signal_fd);

  // Drops every key typed ahead: decoded, read, or still with the terminal.
  void discard();

 private:
  using Clock = std::chrono::steady_clock;

  int milliseconds_since_input() const;

  int fd_;
  KeyDecoder decoder_;
  std::array<unsigned char, 256> read_{};
  std::size_t next_ = 0;  // read_[next_, end_) is read, not yet fed
  std::size_t end_ = 0;
  Clock::time_point last_input_ = Clock::now();
};

}  // namespace layerwind
