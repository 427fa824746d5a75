// SPDX-License-Identifier: MIT
// Signals as events. The handler only writes the signal's number to a pipe that the key
// wait and the terminal writer watch; everything a signal asks for is done later, by the
// backend, outside it.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <array>
#include <deque>
#include <optional>

namespace layerwind {

// Installed before ncurses starts, so that it leaves these signals to us. A stop request
// left to ncurses would cost two system calls on every update, which ncurses spends holding
// its own stop handler off while it draws.
inline constexpr std::array kCaughtSignals{SIGINT,   SIGTERM, SIGHUP, SIGQUIT,
                                           SIGWINCH, SIGCONT, SIGTSTP};

// The signals that end the program, with 128 plus their number as the exit status.
bool ends_the_program(int signal_number);

class SignalPipe {
 public:
  SignalPipe() = default;
  ~SignalPipe() { give_back(); }
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // Opens the pipe and catches kCaughtSignals, but those ignored by whoever started us
  // (nohup, a background job), which stay ignored. False, with errno set, when the pipe
  // cannot be made. Only one may catch signals at a time.
  bool catch_signals();

  // The previous handlers back, the pipe closed.
  void give_back();

  // Whether `signal_number` was ignored when we started, and so is not caught.
  bool was_ignored(int signal_number) const;

  // The end the key wait and the writer poll.
  int read_end() const { return pipe_[0]; }

  // Moves the signals the pipe holds into the queue, in order.
  void collect();

  // The first signal queued that ends the program, if any; it stays queued.
  std::optional<int> ending_signal() const;

  // Puts `number` back at the head of the queue: an ending signal once acted on stays in
  // sight of the writer, so that the bytes giving the terminal back do not wait for ever
  // on a terminal that takes nothing.
  void put_back(int number) { noted_.push_front(number); }

  // Calls `each` with every signal number noted since the last call, in order.
  template <typename Each>
  void take(Each&& each) {
    collect();
    while (!noted_.empty()) {
      const int number = noted_.front();
      noted_.pop_front();
      each(number);
    }
  }

 private:
  std::array<int, 2> pipe_{-1, -1};
  std::array<struct sigaction, kCaughtSignals.size()> previous_{};
  std::deque<int> noted_;
  bool caught_ = false;
};

}  // namespace layerwind
