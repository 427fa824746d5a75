// SPDX-License-Identifier: MIT
#include "terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

namespace layerwind {
namespace {

// How long the bytes that give the terminal back may wait for a terminal that has already
// shown it takes nothing.
constexpr int kGraceMilliseconds = 250;

using Clock = std::chrono::steady_clock;

// The terminal opened anew, as a description of our own whose flags nobody else shares:
// writes that never block, whatever another program left on the terminal's description.
int open_own_description(int terminal_fd) {
  std::array<char, 256> name{};
  if (ttyname_r(terminal_fd, name.data(), name.size()) != 0) return -1;
  const int fd = ::open(name.data(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat ours {};
  struct stat theirs {};
  if (fstat(fd, &ours) != 0 || fstat(terminal_fd, &theirs) != 0 || ours.st_rdev != theirs.st_rdev) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The terminal's description made non-blocking while this lives, then put back as it was;
// nothing for fd -1.
class NonBlocking {
 public:
  explicit NonBlocking(int fd) : fd_(fd), flags_(fd >= 0 ? fcntl(fd, F_GETFL) : -1) {
    if (flags_ >= 0 && !(flags_ & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
  }
  ~NonBlocking() {
    if (flags_ >= 0 && !(flags_ & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags_);
  }
  NonBlocking(const NonBlocking&) = delete;
  NonBlocking& operator=(const NonBlocking&) = delete;

 private:
  int fd_;
  int flags_;
};

}  // namespace

std::string TerminalOutput::open(int terminal_fd) {
  fd_ = open_own_description(terminal_fd);
  if (fd_ < 0) {
    // The description others share, made non-blocking only for the moment of each write.
    fd_ = fcntl(terminal_fd, F_DUPFD_CLOEXEC, 0);
    shared_description_ = true;
  }
  if (fd_ < 0)
    return std::string("layerwind: cannot write to the terminal: ") + std::strerror(errno);
  memory_fd_ = memfd_create("layerwind-screen", MFD_CLOEXEC);
  if (memory_fd_ >= 0) library_ = fdopen(memory_fd_, "w");
  if (library_ == nullptr) {
    return std::string("layerwind: cannot make room for the screen: ") + std::strerror(errno);
  }
  return {};
}

void TerminalOutput::close() {
  if (library_ != nullptr) {
    std::fclose(library_);  // closes memory_fd_ too
    library_ = nullptr;
    memory_fd_ = -1;
  }
  if (memory_fd_ >= 0) ::close(memory_fd_);
  memory_fd_ = -1;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string_view TerminalOutput::take_library_bytes() {
  if (library_ == nullptr) return {};
  std::fflush(library_);
  const off_t size = lseek(memory_fd_, 0, SEEK_CUR);
  if (size <= 0) return {};
  library_bytes_.resize(static_cast<size_t>(size));
  const ssize_t got = pread(memory_fd_, library_bytes_.data(), library_bytes_.size(), 0);
  library_bytes_.resize(got > 0 ? static_cast<size_t>(got) : 0);
  [[maybe_unused]] const int truncated = ftruncate(memory_fd_, 0);
  lseek(memory_fd_, 0, SEEK_SET);
  return library_bytes_;
}

Sent TerminalOutput::send(std::string_view bytes, SignalPipe& signals) {
  const std::string_view library = take_library_bytes();
  const Sent sent = write_all(library, bytes, signals, -1);
  if (sent == Sent::Ended) stalled_ = true;
  return sent;
}

void TerminalOutput::queue(std::string_view bytes) {
  if (library_ == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), library_);
  std::fflush(library_);  // ncurses writes to the descriptor itself, after these bytes
}

void TerminalOutput::send_at_end(std::string_view bytes, SignalPipe& signals) {
  const std::string_view library = take_library_bytes();
  if (fd_ < 0) return;
  if (!stalled_) {
    if (write_all(library, bytes, signals, -1) != Sent::Ended) return;
  }
  tcflush(fd_, TCOFLUSH);
  write_all(library, bytes, signals, kGraceMilliseconds);
}

// Both strings, in one write where the terminal takes them at once. With a patience of
// -1, waits until an ending signal arrives; otherwise for that long at most, signals or not.
Sent TerminalOutput::write_all(std::string_view first, std::string_view second, SignalPipe& signals,
                               int patience_milliseconds) {
  const NonBlocking non_blocking(shared_description_ ? fd_ : -1);
  const auto deadline = Clock::now() + std::chrono::milliseconds(patience_milliseconds);
  while (!first.empty() || !second.empty()) {
    std::array<iovec, 2> parts{{{const_cast<char*>(first.data()), first.size()},
                                {const_cast<char*>(second.data()), second.size()}}};
    const ssize_t written = writev(fd_, parts.data(), parts.size());
    if (written > 0) {
      const size_t done = static_cast<size_t>(written);
      const size_t from_first = std::min(done, first.size());
      first.remove_prefix(from_first);
      second.remove_prefix(done - from_first);
      continue;
    }
    const int error = errno;
    if (written == 0 || (error != EAGAIN && error != EINTR)) return Sent::Lost;
    // The terminal takes nothing now: wait for room, or for a signal.
    int wait = -1;
    if (patience_milliseconds >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return Sent::Ended;
      wait = static_cast<int>(left.count());
    } else {
      signals.collect();
      if (signals.ending_signal()) return Sent::Ended;
    }
    if (error == EINTR) continue;
    // At the end only the terminal counts: the signals have had their say.
    std::array<pollfd, 2> watched{{{fd_, POLLOUT, 0}, {signals.read_end(), POLLIN, 0}}};
    const nfds_t count = patience_milliseconds >= 0 ? 1 : 2;
    if (poll(watched.data(), count, wait) < 0 && errno != EINTR) return Sent::Lost;
    if (watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return Sent::Lost;
  }
  return Sent::All;
}

}  // namespace layerwind
