#include "cli/sweep_command.h"

#include <cmath>

#include "cli/batch.h"
#include "cli/messages.h"
#include "text/number_grammar.h"

namespace layerwind {
namespace {

enum SweepOptionCode : int {
  kSweepCode = kFirstSweepOptionCode,
  kPlotCode,
  kPlotFieldsCode,
};

constexpr option kSweepOptions[] = {
    {"sweep", required_argument, nullptr, kSweepCode},
    {"plot", required_argument, nullptr, kPlotCode},
    {"plot-fields", required_argument, nullptr, kPlotFieldsCode},
};

constexpr std::size_t kMostSweepNumbers = 3;

std::string input_names() {
  std::string names;
  for (const SweptInputName& input : kSweptInputs) {
    names += names.empty() ? "" : ", ";
    names += input.name;
  }
  return names;
}

}  // namespace

std::span<const option> sweep_long_options() { return kSweepOptions; }

bool take_sweep_option(int code, const char* value, SweepArguments& arguments) {
  arguments.taking_numbers = false;
  switch (code) {
    case kSweepCode:
      arguments.input = value;
      arguments.numbers.clear();
      arguments.taking_numbers = true;
      return true;
    case kPlotCode: arguments.plot = value; return true;
    case kPlotFieldsCode: arguments.plot_fields = value; return true;
    default: return false;
  }
}

bool take_sweep_operand(std::string_view operand, SweepArguments& arguments) {
  if (!arguments.taking_numbers) return false;
  arguments.numbers.push_back(operand);
  if (arguments.numbers.size() == kMostSweepNumbers) arguments.taking_numbers = false;
  return true;
}

ReadSweep read_sweep(const SweepArguments& arguments) {
  ReadSweep read;
  const auto input = swept_input_named(arguments.input.value_or(""));
  if (!input) {
    read.problem = "--sweep: " + quoted(arguments.input.value_or("")) + " is not an input (" +
                   input_names() + ")";
    return read;
  }
  read.sweep.input = *input;
  if (arguments.numbers.size() < 2) {
    read.problem = "--sweep " + std::string(input->name) +
                   " needs FROM and TO, and may have STEPS, right after it";
    return read;
  }
  double numbers[kMostSweepNumbers] = {0, 0, kDefaultSweepSteps};
  for (std::size_t i = 0; i < arguments.numbers.size(); ++i) {
    if (!convert_number(arguments.numbers[i], numbers[i]) || !std::isfinite(numbers[i])) {
      read.problem = "--sweep: " + quoted(arguments.numbers[i]) + " is not a number";
      return read;
    }
  }
  read.sweep.from = numbers[0];
  read.sweep.to = numbers[1];
  const double steps = numbers[2];
  if (!(steps >= 2 && steps <= kMostSweepSteps) || steps != std::round(steps)) {
    read.problem = "--sweep: STEPS must be a whole number from 2 to " +
                   std::to_string(kMostSweepSteps);
    return read;
  }
  read.sweep.steps = static_cast<int>(steps);
  if (read.sweep.logarithmic() && !(read.sweep.from > 0 && read.sweep.to > 0)) {
    read.problem = "--sweep frequency steps in equal ratios, so FROM and TO must be above 0";
  }
  return read;
}

}  // namespace layerwind
