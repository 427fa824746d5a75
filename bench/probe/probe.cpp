// SPDX-License-Identifier: MIT
// The pseudo-terminal probe: runs layerwind as a user's terminal would and prints what it
// costs, each figure beside its floor and its target.
//  - Start: time from starting the program to a fully drawn introduction, and peak
//    resident memory, medians over alternate starts of layerwind and of ncfloor, the bare
//    ncurses program that draws a screen of colour and waits for a key.
//  - Keys: design 1 typed in, then one step key pressed again and again; per key the bytes
//    written, beside the minimal update between the screens before and after; the write()
//    calls; the time to the first byte and to the end of the update; the CPU time. The
//    same screens are then replayed by ncreplay, a bare ncurses program, for its figures.
//  - Esc: a number typed at the first prompt, then Esc alone, which clears it once the
//    input has stayed quiet for the escape delay; the time from the Esc to the line cleared.
//
// Usage: layerwind_probe [--starts N] [--presses N] [--key K] [--escapes N] [--program PATH];
// 0 starts, presses or escapes leaves that part out; PATH is another build of layerwind.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/probe/minimal_update.h"
#include "bench/probe/snapshot.h"

namespace layerwind::probe {
namespace {

// Long enough for any update to have left; the times measured are those of the bytes.
constexpr milliseconds kUpdateQuiet{50};
// Long enough for a whole screen to have been drawn at start.
constexpr milliseconds kScreenQuiet{300};

// Design 1, typed on one line.
constexpr const char* kDesignOneInputs = "20 40 20 200 0.85 1000";

// Ratios are against the floor measured in the same run, the others are fixed limits. Memory has
// to meet both of its targets: with a floor of 5 MiB the ratio would allow 10 MiB, but the limit
// of 8 MiB decides.
constexpr double kStartTargetRatio = 1.5;
constexpr double kMemoryTargetRatio = 2;
constexpr double kMemoryTargetMebibytes = 8;
constexpr double kBytesTargetRatio = 1.5;
constexpr double kLatencyTargetMilliseconds = 0.5;
constexpr double kEscapeTargetMilliseconds = 150;

struct Options {
  std::string program = LAYERWIND_PATH;
  int starts = 20;
  int presses = 16;
  char key = '8';
  int escapes = 10;
};

// A program to run under the probe. The name is for the printed tables and messages; finish() is
// handed the quit keys when a session ends, and they differ in case between layerwind and the bare
// ncurses programs.
struct Program {
  const char* name;
  std::string path;
  const char* quit_keys;
};

double milliseconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Takes its own copy, since sorting would disturb the order of the presses or starts. An even
// count averages the middle two: 1, 2, 3 and 10 give 2.5. No values give 0, which lets the tables
// print when the replay brought nothing.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A floor of 0 gives 0 rather than a division by zero, as in a row of the key table whose minimal
// update is empty.
double ratio(double value, double floor) { return floor > 0 ? value / floor : 0; }

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

// ---- Start ----------------------------------------------------------------------------

struct Start {
  double milliseconds = 0;
  double peak_kibibytes = 0;
};

// The screen a program shows once it has drawn everything and waits for a key.
Snapshot settled_screen(const Program& program) {
  // This run is not timed. It waits out the quiet period to learn what the finished screen looks
  // like, so that time_start() can stop at the moment the same screen appears and leave that wait
  // out of its figure.
  PtySession run(program.path, probe_options());
  run.read_until_quiet(kScreenQuiet);
  Snapshot screen = snapshot(run);
  finish(run, program.quit_keys);
  return screen;
}

std::optional<Start> time_start(const Program& program, const Snapshot& drawn) {
  PtySession run(program.path, probe_options());
  // Compares the whole screen, cursor and all that a snapshot holds, so the first screen must come
  // out the same at each start. One that varied between runs would never match the reference.
  const std::optional<Clock::time_point> shown =
      run.read_until([&] { return snapshot(run) == drawn; });
  if (!shown) return std::nullopt;
  // Ends the program as well as reading its peak memory, so it follows the wait for the screen. A
  // negative peak means there is no figure, and the start is then dropped as a failure.
  const long peak = finish(run, program.quit_keys);
  if (peak < 0) return std::nullopt;
  return Start{milliseconds_between(run.started(), *shown), static_cast<double>(peak)};
}

struct StartFigures {
  std::vector<double> times;
  std::vector<double> peaks;
};

// Returns false only when a program fails to draw its screen or give its figures. A missed target
// is printed as NOT MET and still returns true.
bool compare_starts(const Program& ours, const Program& floor, int starts) {
  const Snapshot our_screen = settled_screen(ours);
  const Snapshot floor_screen = settled_screen(floor);
  StartFigures our_figures, floor_figures;
  const auto start_once = [](const Program& program, const Snapshot& screen,
                             StartFigures& figures) {
    const std::optional<Start> start = time_start(program, screen);
    if (!start) {
      std::fprintf(stderr, "probe: %s did not draw its screen\n", program.name);
      return false;
    }
    figures.times.push_back(start->milliseconds);
    figures.peaks.push_back(start->peak_kibibytes);
    return true;
  };
  // Taking turns spreads a slow change in the machine's load over both programs, where two
  // separate blocks of starts would put it on one of them.
  for (int i = 0; i < starts; ++i) {
    if (!start_once(ours, our_screen, our_figures)) return false;
    if (!start_once(floor, floor_screen, floor_figures)) return false;
  }
  const double time = median(our_figures.times), floor_time = median(floor_figures.times);
  // Peaks are kept in KiB and printed in MiB, so the division must come before the comparison with
  // the limit: 6144 KiB is 6 MiB.
  const double peak = median(our_figures.peaks) / 1024;
  const double floor_peak = median(floor_figures.peaks) / 1024;
  std::printf("Start to a fully drawn first screen, medians of %d starts each, alternately\n",
              starts);
  std::printf("  %-22s %10s %10s %7s   %s\n", "", ours.name, floor.name, "ratio", "target");
  std::printf("  %-22s %7.2f ms %7.2f ms %7.2f   <= %.1f x floor: %s\n", "time", time, floor_time,
              ratio(time, floor_time), kStartTargetRatio,
              verdict(ratio(time, floor_time) <= kStartTargetRatio));
  std::printf(
      "  %-22s %6.2f MiB %6.2f MiB %7.2f   <= %.0f x floor and <= %.0f MiB: %s\n",
      "peak resident memory", peak, floor_peak, ratio(peak, floor_peak), kMemoryTargetRatio,
      kMemoryTargetMebibytes,
      verdict(ratio(peak, floor_peak) <= kMemoryTargetRatio && peak <= kMemoryTargetMebibytes));
  std::printf("\n");
  return true;
}

// ---- Keys -----------------------------------------------------------------------------

struct KeyFigures {
  double bytes = 0;
  double minimal = 0;
  double writes = 0;
  double first_ms = 0;
  double end_ms = 0;
  double cpu_us = 0;
};

// Sends one key and measures the update it causes. The counters of the session run on from key to
// key, so writes and CPU time are differences between readings taken before the key and after the
// output has gone quiet. The floor is null in the replay, where no minimal update is wanted.
KeyFigures press(PtySession& run, char key, MinimalUpdate* floor) {
  const Snapshot before = snapshot(run);
  const long writes = run.write_calls();
  const auto cpu = run.cpu_time();
  // Read last before sending, so that taking the snapshot and the counters does not count towards
  // the latency.
  const Clock::time_point pressed = Clock::now();
  run.send(std::string(1, key));
  const pty::Arrival output = run.read_until_quiet(kUpdateQuiet);
  KeyFigures figures;
  figures.cpu_us = std::chrono::duration<double, std::micro>(run.cpu_time() - cpu).count();
  figures.writes = static_cast<double>(run.write_calls() - writes);
  figures.bytes = static_cast<double>(output.bytes);
  // Both times come from the arrival of bytes, not from the return of the wait, so the 50 ms of
  // quiet is not in them. A key that brings no output leaves them at 0.
  if (output.first) figures.first_ms = milliseconds_between(pressed, *output.first);
  if (output.last) figures.end_ms = milliseconds_between(pressed, *output.last);
  // Counting also moves the floor's pen on to the colours this update leaves, so it has to be done
  // once for each key, in order.
  if (floor != nullptr) figures.minimal = static_cast<double>(floor->bytes(before, snapshot(run)));
  return figures;
}

struct Session {
  std::vector<KeyFigures> keys;
  std::vector<Snapshot> screens;  // before the first key, then after each
  long peak_kibibytes = -1;
};

Session step_design_one(const Program& program, const Options& options) {
  Session session;
  // One floor serves the whole session, since its pen carries over from one key to the next. It
  // throws when the terminal type has no terminfo entry, which main() reports.
  MinimalUpdate floor(kTerminalType);
  PtySession run(program.path, probe_options());
  run.read_until_quiet(kScreenQuiet);
  run.send("E");
  run.read_until_quiet(kScreenQuiet);
  run.send(std::string(kDesignOneInputs) + "\r");
  run.read_until_quiet(kScreenQuiet);
  // The starting screen goes in before any press, so there is one screen more than there are keys:
  // 16 presses give 17 screens, and replay() needs the first to draw from.
  session.screens.push_back(snapshot(run));
  for (int i = 0; i < options.presses; ++i) {
    session.keys.push_back(press(run, options.key, &floor));
    session.screens.push_back(snapshot(run));
  }
  session.peak_kibibytes = finish(run, program.quit_keys);
  return session;
}

// The screens in the form ncreplay reads.
bool save_screens(const std::vector<Snapshot>& screens, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // A colour has to fit in one byte, so numbers outside 0 to 254 all become 255.
  const auto colour = [](int number) {
    return static_cast<char>(number >= 0 && number < 255 ? number : 255);
  };
  for (const Snapshot& screen : screens) {
    for (const EmulatedCell& cell : screen.cells) {
      // Characters from 127 up become a question mark, as the format has one byte for each. The
      // replay therefore writes one byte where the program may have written three.
      const char character = cell.character < 127 ? static_cast<char>(cell.character) : '?';
      // Bold is 1 and reverse 2, so a cell with both has 3.
      const char attributes = static_cast<char>((cell.bold ? 1 : 0) | (cell.reverse ? 2 : 0));
      out << character << colour(cell.foreground) << colour(cell.background) << attributes;
    }
    out << static_cast<char>(screen.cursor_row) << static_cast<char>(screen.cursor_column);
  }
  return static_cast<bool>(out);
}

// Measures bare ncurses with the same press() as the program, over the same screens. An empty
// result means the temporary file could not be made or written; print_keys() then shows zeros for
// the floor.
std::vector<KeyFigures> replay(const Program& replayer, const std::vector<Snapshot>& screens,
                               char key) {
  char path[] = "/tmp/layerwind-probe-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  // mkstemp is used only to create a file under a unique name; save_screens() opens it again by
  // that name.
  close(fd);
  std::vector<KeyFigures> keys;
  if (save_screens(screens, path)) {
    PtySession run(replayer.path, probe_options({path}));
    run.read_until_quiet(kScreenQuiet);
    // Starts at 1 because the first screen is the one shown before a key is pressed. The presses
    // thus match the program's own, and entry i of both lists is the same step.
    for (size_t i = 1; i < screens.size(); ++i) keys.push_back(press(run, key, nullptr));
    finish(run, replayer.quit_keys);
  }
  // Comes after the session has finished, so the file is there for as long as the replayer runs.
  unlink(path);
  return keys;
}

// The member pointer picks which figure to gather, so one function serves bytes, writes, times and
// CPU time alike.
std::vector<double> column(const std::vector<KeyFigures>& keys, double KeyFigures::*figure) {
  std::vector<double> values;
  for (const KeyFigures& key : keys) values.push_back(key.*figure);
  return values;
}

double median_of(const std::vector<KeyFigures>& keys, double KeyFigures::*figure) {
  return median(column(keys, figure));
}

// The session must hold at least one key, because the maximum of an empty list is undefined;
// main() sees to it by skipping this part at 0 presses. The floor may be empty or shorter, and its
// missing rows print as zeros.
void print_keys(const Session& session, const std::vector<KeyFigures>& floor, char key) {
  std::printf("Key %c pressed %zu times on the results of design 1 (%s)\n", key,
              session.keys.size(), kDesignOneInputs);
  std::printf("  %4s %6s %8s %6s %7s %10s %10s %8s | %s\n", "key", "bytes", "minimal", "ratio",
              "writes", "first byte", "end", "cpu", "bare ncurses: bytes writes end");
  for (size_t i = 0; i < session.keys.size(); ++i) {
    const KeyFigures& ours = session.keys[i];
    const KeyFigures bare = i < floor.size() ? floor[i] : KeyFigures{};
    std::printf(
        "  %4zu %6.0f %8.0f %6.2f %7.0f %7.3f ms %7.3f ms %5.1f us | %6.0f %6.0f %6.3f ms\n", i + 1,
        ours.bytes, ours.minimal, ratio(ours.bytes, ours.minimal), ours.writes, ours.first_ms,
        ours.end_ms, ours.cpu_us, bare.bytes, bare.writes, bare.end_ms);
  }
  const double bytes = median_of(session.keys, &KeyFigures::bytes);
  const double minimal = median_of(session.keys, &KeyFigures::minimal);
  // The worst key, not the median: among 16 keys, a single one that took two calls makes this 2
  // and misses the target, while the median would stay at 1.
  const double most_writes = std::ranges::max(column(session.keys, &KeyFigures::writes));
  const double end = median_of(session.keys, &KeyFigures::end_ms);
  const double floor_end = median_of(floor, &KeyFigures::end_ms);
  const double cpu = median_of(session.keys, &KeyFigures::cpu_us);
  std::printf("\nMedians per key\n");
  std::printf("  %-30s %8.0f   minimal %.0f, ratio %.2f   <= %.1f x minimal: %s\n", "bytes written",
              bytes, minimal, ratio(bytes, minimal), kBytesTargetRatio,
              verdict(ratio(bytes, minimal) <= kBytesTargetRatio));
  std::printf("  %-30s %8.0f   bare ncurses %.0f   1 for every key: %s\n", "write() calls (most)",
              most_writes, floor.empty() ? 0 : std::ranges::max(column(floor, &KeyFigures::writes)),
              verdict(most_writes == 1));
  std::printf("  %-30s %5.3f ms   bare ncurses %.3f ms, ratio %.2f   <= %.1f ms: %s\n",
              "key to end of update", end, floor_end, ratio(end, floor_end),
              kLatencyTargetMilliseconds, verdict(end <= kLatencyTargetMilliseconds));
  std::printf("  %-30s %5.3f ms   bare ncurses %.3f ms\n", "key to first byte",
              median_of(session.keys, &KeyFigures::first_ms),
              median_of(floor, &KeyFigures::first_ms));
  std::printf(
      "  %-30s %5.1f us   bare ncurses %.1f us   (waking, reading the key and all;"
      " make bench times a pass)\n",
      "CPU time per key", cpu, median_of(floor, &KeyFigures::cpu_us));
  std::printf("  %-30s %5.2f MiB   (<= %.0f MiB)\n", "peak resident memory, session",
              static_cast<double>(session.peak_kibibytes) / 1024, kMemoryTargetMebibytes);
}

// ---- Esc ------------------------------------------------------------------------------

bool time_lone_escapes(const Program& program, int escapes) {
  PtySession run(program.path, probe_options());
  run.read_until_quiet(kScreenQuiet);
  run.send("E");
  run.read_until_quiet(kScreenQuiet);
  const std::string typed = "12.5";
  std::vector<double> times;
  for (int i = 0; i < escapes; ++i) {
    run.send(typed);
    // Waits for the typed text to show before the clock starts, so the time to echo it is not
    // counted and its disappearance can be told from its not having arrived.
    run.read_until([&] { return run.row_text(kRows).find(typed) != std::string::npos; });
    const Clock::time_point pressed = Clock::now();
    run.send("\x1b");
    // The next round types only after this. Text sent close behind the Esc could be read together
    // with it as one key sequence, and the Esc would no longer stand alone.
    const std::optional<Clock::time_point> cleared =
        run.read_until([&] { return run.row_text(kRows).find(typed) == std::string::npos; });
    if (!cleared) {
      std::fprintf(stderr, "probe: Esc did not clear the typed line\n");
      return false;
    }
    times.push_back(milliseconds_between(pressed, *cleared));
  }
  run.send("\x1c");  // Ctrl-Break: the entry line takes no Q
  run.wait_for_exit(milliseconds{5000});
  const double time = median(times);
  std::printf("\nEsc alone at a prompt, %d times\n", escapes);
  std::printf("  %-30s %5.1f ms   (ESCDELAY unset)   <= %.0f ms: %s\n",
              "Esc to the typed line cleared", time, kEscapeTargetMilliseconds,
              verdict(time <= kEscapeTargetMilliseconds));
  return true;
}

// Options come in pairs of name and value. An unknown name, or a key that is not exactly one
// character, gives no options at all, which leads to the usage message. Negative counts become 0,
// and so does text that is not a number, since atoi returns 0 for it.
std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--starts") {
      options.starts = std::max(0, std::atoi(value));
    } else if (name == "--presses") {
      options.presses = std::max(0, std::atoi(value));
    } else if (name == "--escapes") {
      options.escapes = std::max(0, std::atoi(value));
    } else if (name == "--program") {
      options.program = value;
    } else if (name == "--key" && std::strlen(value) == 1) {
      options.key = value[0];
    } else {
      return std::nullopt;
    }
  }
  // argc counts the program's name, so complete pairs make it odd. An even count means a last name
  // without a value, which the loop above stops short of: "--starts" alone gives 2.
  if (argc % 2 == 0) return std::nullopt;
  return options;
}

}  // namespace
}  // namespace layerwind::probe

int main(int argc, char** argv) {
  using namespace layerwind::probe;
  const std::optional<Options> options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: %s [--starts N] [--presses N] [--key K] [--escapes N] [--program PATH]\n",
                 argv[0]);
    return 2;
  }
  const Program layerwind{"layerwind", options->program, "Q"};
  const Program ncfloor{"ncfloor", NCFLOOR_PATH, "q"};
  const Program ncreplay{"ncreplay", NCREPLAY_PATH, "q"};
  std::printf("layerwind probe: %dx%d pseudo-terminal, TERM=%s\n\n", kColumns, kRows,
              kTerminalType);
  // Exits with 1 when a part could not be measured and 2 for wrong usage. Missed targets show only
  // in the printed text, and the exit is then still 0.
  try {
    if (options->starts > 0 && !compare_starts(layerwind, ncfloor, options->starts)) return 1;
    if (options->presses > 0) {
      const Session session = step_design_one(layerwind, *options);
      // Needs the finished session, whose captured screens are what ncreplay draws.
      const std::vector<KeyFigures> floor = replay(ncreplay, session.screens, options->key);
      print_keys(session, floor, options->key);
    }
    if (options->escapes > 0 && !time_lone_escapes(layerwind, options->escapes)) return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "probe: %s\n", error.what());
    return 1;
  }
  return 0;
}
