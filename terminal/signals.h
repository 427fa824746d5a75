// Signals as events. The handler only writes the signal's number to a pipe that the key
// wait watches; everything a signal asks for is done later, by the backend, outside it.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <array>

namespace layerwind {

// Installed before ncurses starts, so that it leaves these signals to us. A stop request
// left to ncurses would cost two system calls on every update, which ncurses spends holding
// its own stop handler off while it draws.
inline constexpr std::array kCaughtSignals{SIGINT,   SIGTERM, SIGHUP, SIGQUIT,
                                           SIGWINCH, SIGCONT, SIGTSTP};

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

  // The end the key wait polls.
  int read_end() const { return pipe_[0]; }

  // Calls `each` with every signal number noted since the last call, in order.
  template <typename Each>
  void take(Each&& each) {
    std::array<unsigned char, 64> numbers{};
    ssize_t count;
    while ((count = read(pipe_[0], numbers.data(), numbers.size())) > 0) {
      for (ssize_t i = 0; i < count; ++i) each(static_cast<int>(numbers[i]));
    }
  }

 private:
  std::array<int, 2> pipe_{-1, -1};
  std::array<struct sigaction, kCaughtSignals.size()> previous_{};
  bool caught_ = false;
};

// Stops the process as job control asks, by SIGTSTP's default action, and returns once it
// is continued; our handler is back in place by then. A process whose group has no shell
// to resume it is not stopped at all.
void stop_for_job_control();

}  // namespace layerwind
