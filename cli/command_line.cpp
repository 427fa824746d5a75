#include "cli/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "cli/design_report.h"
#include "model/limits.h"
#include "model/turns_for.h"
#include "text/number_grammar.h"

#ifndef LAYERWIND_VERSION
#error "LAYERWIND_VERSION must name the project version"
#endif

namespace layerwind {
namespace {

constexpr char kHelp[] =
    R"(Usage: layerwind
       layerwind --calc A B C N RATIO F [--exact] [--json]
       layerwind --calc - [--exact] [--json] < designs
       layerwind --turns-for UH A B C RATIO F [--exact] [--json]

Designs air-cored multi-layer coils. Without arguments it is the interactive
calculator, which needs a terminal; with them it also works in a pipe. A, B and
C are the inside diameter, outside diameter and length of the winding in mm, N
the turns, RATIO the bare wire diameter over the diameter over the insulation,
F the test frequency in kHz and UH an inductance in micro-henrys.

  -c, --calc A B C N RATIO F  print every result of one design
  -c, --calc -                read designs from standard input and write CSV
  -t, --turns-for UH A B C RATIO F
                              print the turns that give UH, and that design;
                              if even 6 turns give more, say so and exit 1
  -e, --exact                 add the exact inductance and the formula's error
  -j, --json                  write JSON at full precision (JSON Lines for -)
  -h, --help                  show this help and exit
  -V, --version               show the version and exit

Inputs beyond their limits are brought to the limit, as on the form, and each
change is reported. Standard input holds one design a line: six numbers
separated by blanks or commas; blank lines and lines starting with # are
skipped. The exact inductance takes the turns at uniform current density over
the winding's cross-section. Put -- before negative numbers.

Exit status: 0 done; 1 a bad input line, or no number of turns reaches the
target; 2 an unknown option or a malformed argument.
)";

constexpr int kOperandCode = 1;  // getopt_long's code for an operand, with "-" leading optstring
constexpr int kNumberCount = 6;

enum class Mode { none, calc, turns };

struct Options {
  bool help = false;
  bool version = false;
  Mode mode = Mode::none;
  bool exact = false;
  bool json = false;
  std::vector<std::string_view> operands;
};

// Prints the one line that a usage error gets, and gives the status for it.
int usage_error(std::FILE* err, const std::string& problem) {
  std::fprintf(err, "layerwind: %s; try 'layerwind --help'\n", problem.c_str());
  return kExitUsage;
}

std::string quoted(std::string_view text) { return "'" + printable(text) + "'"; }

// Names what getopt_long refused: an unknown long option, a long option given a value (no
// option takes one), or an unknown short option, which may be a negative number.
std::string unknown_option_problem(int argc, char** argv) {
  const std::string_view element = optind > 0 && optind <= argc ? argv[optind - 1] : "";
  const bool long_option = element.rfind("--", 0) == 0;
  if (optopt == 0 || (long_option && element.find('=') != std::string_view::npos)) {
    return "unknown option " + quoted(element);
  }
  std::string problem = "unknown option " + quoted(std::string{'-', static_cast<char>(optopt)});
  if (std::isdigit(static_cast<unsigned char>(optopt)) || optopt == '.') {
    problem += " (put -- before negative numbers)";
  }
  return problem;
}

// Reads the options; a usage error is reported on `err` and its status returned.
std::optional<int> read_options(int argc, char** argv, std::FILE* err, Options& options) {
  // clang-format off
  static const option kLongOptions[] = {
      {"calc", no_argument, nullptr, 'c'},    {"turns-for", no_argument, nullptr, 't'},
      {"exact", no_argument, nullptr, 'e'},   {"json", no_argument, nullptr, 'j'},
      {"help", no_argument, nullptr, 'h'},    {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0}};
  // clang-format on
  optind = 0;  // start afresh, also when called more than once
  opterr = 0;  // the messages are ours
  int code;
  while ((code = getopt_long(argc, argv, "-ctejhV", kLongOptions, nullptr)) != -1) {
    switch (code) {
      case kOperandCode:
        options.operands.emplace_back(optarg);
        break;
      case 'c':
      case 't': {
        const Mode mode = code == 'c' ? Mode::calc : Mode::turns;
        if (options.mode != Mode::none && options.mode != mode) {
          return usage_error(err, "--calc and --turns-for do not go together");
        }
        options.mode = mode;
        break;
      }
      case 'e':
        options.exact = true;
        break;
      case 'j':
        options.json = true;
        break;
      case 'h':
        options.help = true;
        break;
      case 'V':
        options.version = true;
        break;
      default:
        return usage_error(err, unknown_option_problem(argc, argv));
    }
  }
  for (int i = optind; i < argc; ++i) options.operands.emplace_back(argv[i]);  // after "--"
  return std::nullopt;
}

// The six numbers after --calc or --turns-for, read by the program's own number reader.
std::optional<int> read_numbers(const Options& options, std::string_view mode_name,
                                std::string_view names, std::FILE* err,
                                std::array<double, kNumberCount>& numbers) {
  if (options.operands.size() != kNumberCount) {
    return usage_error(err, std::string(mode_name) + " needs six numbers (" + std::string(names) +
                                "), not " + std::to_string(options.operands.size()));
  }
  for (int i = 0; i < kNumberCount; ++i) {
    if (!convert_number(options.operands[i], numbers[i])) {
      return usage_error(
          err, std::string(mode_name) + ": " + quoted(options.operands[i]) + " is not a number");
    }
  }
  return std::nullopt;
}

int finish_output(OutputBuffer& out, std::FILE* err) {
  if (out.flush()) return kExitDone;
  std::fprintf(err, "layerwind: cannot write the output: %s\n", std::strerror(errno));
  return kExitFailed;
}

int run_calc(const Options& options, std::FILE* out_file, std::FILE* err) {
  std::array<double, kNumberCount> n{};
  if (auto status = read_numbers(options, "--calc", "A B C N RATIO F", err, n)) return *status;
  const DesignReport report = evaluate_design({n[0], n[1], n[2], n[3], n[4], n[5]}, options.exact);
  OutputBuffer out(out_file);
  if (options.json) {
    write_json_report(out, report);
  } else {
    write_text_report(out, report);
  }
  return finish_output(out, err);
}

int run_turns(const Options& options, std::FILE* out_file, std::FILE* err) {
  std::array<double, kNumberCount> n{};
  if (auto status = read_numbers(options, "--turns-for", "UH A B C RATIO F", err, n)) {
    return *status;
  }
  const double target = n[0];
  if (!(target > 0)) {
    return usage_error(err, "--turns-for: the target inductance must be above 0 micro-henrys");
  }
  // The former as the limits leave it; the turns are found, so they need no limiting here.
  DesignInputs given{n[1], n[2], n[3], kLeastTurns, n[4], n[5]};
  const DesignReport fewest = evaluate_design(given, false);
  const TurnsFor found = turns_for(target, fewest.record);
  if (found.outcome == TurnsOutcome::below_fewest) {
    std::fprintf(err,
                 "layerwind: no number of turns gives %s micro-henrys on this former: the "
                 "fewest, 6 turns, already give %s micro-henrys\n",
                 shortest_text(target).c_str(), significant_figures(fewest.record.UH, 6).c_str());
    return kExitFailed;
  }
  if (found.outcome != TurnsOutcome::found) {
    std::fprintf(err,
                 "layerwind: no number of turns reaches %s micro-henrys on this former: the "
                 "inductance leaves the range of numbers first\n",
                 shortest_text(target).c_str());
    return kExitFailed;
  }
  given.N = found.turns;
  const DesignReport report = evaluate_design(given, options.exact);
  OutputBuffer out(out_file);
  if (options.json) {
    write_json_report(out, report, {{"TARGET_UH", target}});
  } else {
    write_limit_lines(out, report);
    write_labelled_line(out, "Turns", significant_figures(found.turns, 4, 10),
                        "turns for " + shortest_text(target) + " micro-henrys");
    write_result_lines(out, report);
  }
  return finish_output(out, err);
}

int run_mode(const Options& options, std::FILE* in, std::FILE* out, std::FILE* err) {
  if (options.mode == Mode::none) {
    if (!options.operands.empty()) {
      return usage_error(err, "unexpected argument " + quoted(options.operands.front()));
    }
    return usage_error(err, "--exact and --json go with --calc or --turns-for");
  }
  if (options.mode == Mode::turns) return run_turns(options, out, err);
  if (options.operands.size() == 1 && options.operands.front() == "-") {
    return run_batch(in, out, err, {options.json, options.exact});
  }
  return run_calc(options, out, err);
}

}  // namespace

int run_command_line(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err) {
  Options options;
  if (auto status = read_options(argc, argv, err, options)) return *status;
  if (options.help || options.version) {
    OutputBuffer text(out);
    text.text(options.help ? kHelp : "layerwind " LAYERWIND_VERSION "\n");
    return finish_output(text, err);
  }
  return run_mode(options, in, out, err);
}

}  // namespace layerwind
