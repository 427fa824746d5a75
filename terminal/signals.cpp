// SPDX-License-Identifier: MIT
#include "terminal/signals.h"

#include <fcntl.h>

#include <cerrno>

namespace layerwind {
namespace {

volatile sig_atomic_t signal_pipe = -1;

void note_signal(int number) {
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = write(signal_pipe, &byte, 1);
  errno = saved_errno;
}

}  // namespace

bool ends_the_program(int signal_number) {
  return signal_number == SIGTERM || signal_number == SIGHUP || signal_number == SIGQUIT;
}

bool SignalPipe::catch_signals() {
  if (pipe2(pipe_.data(), O_NONBLOCK | O_CLOEXEC) != 0) return false;
  signal_pipe = pipe_[1];
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a write that blocks on a terminal that takes nothing must come back on
  // a signal, so that the writer can look at the pipe. Every call that may be interrupted
  // is repeated by its caller.
  action.sa_flags = 0;
  for (size_t i = 0; i < kCaughtSignals.size(); ++i) {
    sigaction(kCaughtSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler == SIG_IGN) continue;
    sigaction(kCaughtSignals[i], &action, nullptr);
  }
  caught_ = true;
  return true;
}

bool SignalPipe::was_ignored(int signal_number) const {
  for (size_t i = 0; i < kCaughtSignals.size(); ++i) {
    if (kCaughtSignals[i] == signal_number) return caught_ && previous_[i].sa_handler == SIG_IGN;
  }
  return false;
}

void SignalPipe::collect() {
  std::array<unsigned char, 64> numbers{};
  ssize_t count;
  while (pipe_[0] >= 0 && (count = read(pipe_[0], numbers.data(), numbers.size())) > 0) {
    for (ssize_t i = 0; i < count; ++i) noted_.push_back(numbers[i]);
  }
}

std::optional<int> SignalPipe::ending_signal() const {
  for (const int number : noted_) {
    if (ends_the_program(number)) return number;
  }
  return std::nullopt;
}

void SignalPipe::give_back() {
  if (caught_) {
    for (size_t i = 0; i < kCaughtSignals.size(); ++i) {
      sigaction(kCaughtSignals[i], &previous_[i], nullptr);
    }
    caught_ = false;
    signal_pipe = -1;
  }
  for (int& fd : pipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  noted_.clear();
}

}  // namespace layerwind
