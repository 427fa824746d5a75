// SPDX-License-Identifier: MIT
// A pseudo-terminal standing in for the user's terminal in the benchmarks.
#pragma once

#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <thread>

#include "console/screen.h"

namespace layerwind {

// A pseudo-terminal standing in for the user's, taking the place of standard input and
// output while it lives. What the program writes is read and dropped by a thread of its
// own, as a terminal would take it, so writes never block and cost only their system call.
class DrainedTerminal {
 public:
  DrainedTerminal() {
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenColumns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    std::fflush(stdout);
    saved_input_ = dup(STDIN_FILENO);
    saved_output_ = dup(STDOUT_FILENO);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    drain_ = std::thread([this] { drain(); });
  }

  ~DrainedTerminal() {
    if (master_ < 0) return;
    dup2(saved_input_, STDIN_FILENO);
    dup2(saved_output_, STDOUT_FILENO);
    close(saved_input_);
    close(saved_output_);
    close(slave_);
    stop_ = true;
    drain_.join();
    close(master_);
  }

  DrainedTerminal(const DrainedTerminal&) = delete;
  DrainedTerminal& operator=(const DrainedTerminal&) = delete;

  bool ready() const { return master_ >= 0; }

 private:
  void drain() {
    pthread_setname_np(pthread_self(), "drain");
    std::array<char, 65536> bytes;
    while (!stop_) {
      pollfd watched{master_, POLLIN, 0};
      if (poll(&watched, 1, 20) <= 0) continue;
      if (read(master_, bytes.data(), bytes.size()) <= 0) return;
    }
  }

  int master_ = -1;
  int slave_ = -1;
  int saved_input_ = -1;
  int saved_output_ = -1;
  std::atomic<bool> stop_ = false;
  std::thread drain_;
};

}  // namespace layerwind
