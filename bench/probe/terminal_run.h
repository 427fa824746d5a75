// A program run on an 80x25 pseudo-terminal, as a user's terminal would run it: every byte
// it writes is timed on arrival and fed to a terminal emulator (libvterm), whose screen can
// be compared before and after a key. The program's write() calls, CPU time and peak
// resident memory are read from the kernel.
#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layerwind::probe {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr const char* kTerminalType = "xterm-256color";

// One cell as the terminal shows it. Colours are the terminal's colour numbers, or
// kDefaultColour for the terminal's own default.
struct EmulatedCell {
  static constexpr int kDefaultColour = -1;
  std::uint32_t character = ' ';
  int foreground = kDefaultColour;
  int background = kDefaultColour;
  bool bold = false;
  bool reverse = false;
  bool operator==(const EmulatedCell&) const = default;
};

struct Snapshot {
  std::array<EmulatedCell, kRows * kColumns> cells{};
  int cursor_row = 0;  // from 0
  int cursor_column = 0;
  const EmulatedCell& at(int row, int column) const { return cells[row * kColumns + column]; }
  bool operator==(const Snapshot&) const = default;
};

// What arrived from the program between two points: bytes and when the first and last
// of them came.
struct Output {
  std::size_t bytes = 0;
  std::optional<Clock::time_point> first;
  std::optional<Clock::time_point> last;
};

class TerminalRun {
 public:
  // Starts `program` with `arguments`; TERM is kTerminalType, the size 80x25.
  explicit TerminalRun(const std::string& program, const std::vector<std::string>& arguments = {});
  ~TerminalRun();
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // Just before the program was started.
  Clock::time_point started() const { return started_; }

  void send(std::string_view bytes);

  // Reads until nothing has come for `quiet`, or `limit` has passed.
  Output read_until_quiet(milliseconds quiet, milliseconds limit = milliseconds{5000});

  // Reads until the emulated screen is `wanted`; the arrival of the byte that made it so,
  // or nothing after `limit`.
  std::optional<Clock::time_point> read_until_showing(const Snapshot& wanted,
                                                      milliseconds limit = milliseconds{5000});

  Snapshot snapshot() const;

  // write() calls the program has made so far, its CPU time so far.
  long write_calls() const;
  std::chrono::nanoseconds cpu_time() const;

  // Types `quit_keys`, waits for the program to end and returns its peak resident memory
  // in KiB; -1 when it did not end in time (it is then killed).
  long finish(std::string_view quit_keys);

 private:
  // Reads what is there, waiting at most `longest`; false when nothing came.
  bool read_some(milliseconds longest, Output& output);

  Clock::time_point started_;
  pid_t child_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

}  // namespace layerwind::probe
