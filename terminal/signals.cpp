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

bool SignalPipe::catch_signals() {
  if (pipe2(pipe_.data(), O_NONBLOCK | O_CLOEXEC) != 0) return false;
  signal_pipe = pipe_[1];
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  // A write to a slow terminal goes on after a signal instead of being cut short; the key
  // wait still wakes, since poll() is never restarted.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kCaughtSignals.size(); ++i) {
    sigaction(kCaughtSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler == SIG_IGN) continue;
    sigaction(kCaughtSignals[i], &action, nullptr);
  }
  caught_ = true;
  return true;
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
}

void stop_for_job_control() {
  struct sigaction stop_now {};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop_now, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace layerwind
