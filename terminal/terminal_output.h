// SPDX-License-Identifier: MIT
// Everything the program writes to the terminal, through one writer. ncurses composes its
// full repaints into memory, never onto the terminal itself; the writer sends those bytes
// and the composed updates alike, waiting for a terminal that takes them slowly without
// blocking, so that a signal asking the program to end is seen even then.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "terminal/signals.h"

namespace layerwind {

enum class Sent {
  All,    // the terminal has taken every byte
  Ended,  // a signal asked the program to end while the terminal took nothing
  Lost,   // the terminal has gone away
};

class TerminalOutput {
 public:
  TerminalOutput() = default;
  ~TerminalOutput() { close(); }
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;

  // Opens the terminal on `terminal_fd` for writing, and the memory ncurses writes into.
  // Empty when both are ready; otherwise why not, as one line for the user.
  std::string open(int terminal_fd);
  void close();

  // The stream to give ncurses as its output.
  std::FILE* library_stream() const { return library_; }

  // Sends what ncurses has written since the last send, then `bytes`. Waits as long as the
  // terminal needs, unless a signal that ends the program arrives meanwhile (it stays
  // queued in `signals`).
  Sent send(std::string_view bytes, SignalPipe& signals);

  // Puts `bytes` in the memory ncurses writes into, ahead of what it writes next.
  void queue(std::string_view bytes);

  // The same as the program ends: after an ending signal has cut a send short, the terminal
  // has shown that it is taking nothing, and what it has not taken is dropped so that the
  // bytes that give it back fit; they get a moment, not more.
  void send_at_end(std::string_view bytes, SignalPipe& signals);

 private:
  std::string_view take_library_bytes();
  Sent write_all(std::string_view first, std::string_view second, SignalPipe& signals,
                 int patience_milliseconds);

  int fd_ = -1;
  bool shared_description_ = false;  // the terminal could not be opened anew
  bool stalled_ = false;             // a send was cut short by an ending signal
  int memory_fd_ = -1;
  std::FILE* library_ = nullptr;
  std::string library_bytes_;
};

}  // namespace layerwind
