#include "cli/sweep_command.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/design_report.h"
#include "cli/messages.h"
#include "cli/sweep_plot.h"
#include "model/fields.h"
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

constexpr std::string_view kDefaultPlotFields = "UH,Q";

// A figure of a design that a chart can plot, by its name in the CSV header.
struct PlotSource {
  std::string name;
  std::string unit;
  double DesignRecord::*member = nullptr;
};

std::optional<PlotSource> plot_source(std::string_view name) {
  for (const InputField& field : kInputFields) {
    if (field.key == name)
      return PlotSource{std::string(name), std::string(field.unit), field.member};
  }
  for (const ResultField& field : kResultFields) {
    if (field.key == name) return PlotSource{std::string(name), "", field.member};
  }
  return std::nullopt;
}

struct ReadPlotFields {
  std::vector<PlotSource> sources;
  std::string problem;
};

ReadPlotFields read_plot_fields(std::string_view list) {
  ReadPlotFields read;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    const auto source = plot_source(name);
    if (!source) {
      read.problem = "--plot-fields: " + quoted(name) + " is not a field that can be plotted";
      return read;
    }
    read.sources.push_back(*source);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  std::vector<std::string_view> units;
  for (const PlotSource& source : read.sources) {
    if (std::find(units.begin(), units.end(), source.unit) != units.end()) continue;
    units.push_back(source.unit);
    if (units.size() > 2) {
      read.problem = "--plot-fields: one chart has room for two units, not a third (" +
                     (source.unit.empty() ? std::string("a pure number") : source.unit) + " of " +
                     source.name + ")";
    }
  }
  return read;
}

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
    case kPlotCode:
      arguments.plot = value;
      return true;
    case kPlotFieldsCode:
      arguments.plot_fields = value;
      return true;
    default:
      return false;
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
    read.problem =
        "--sweep: STEPS must be a whole number from 2 to " + std::to_string(kMostSweepSteps);
    return read;
  }
  read.sweep.steps = static_cast<int>(steps);
  if (read.sweep.logarithmic() && !(read.sweep.from > 0 && read.sweep.to > 0)) {
    read.problem = "--sweep frequency steps in equal ratios, so FROM and TO must be above 0";
  }
  return read;
}

int run_sweep(const SweepArguments& arguments, const DesignInputs& base, const SweepOutput& output,
              std::FILE* out_file, std::FILE* err) {
  const ReadSweep read = read_sweep(arguments);
  if (!read.problem.empty()) return usage_error(err, read.problem);
  if (arguments.plot_fields && !arguments.plot) {
    return usage_error(err, "--plot-fields goes with --plot");
  }
  const ReadPlotFields plotted =
      read_plot_fields(arguments.plot_fields.value_or(kDefaultPlotFields));
  if (!plotted.problem.empty()) return usage_error(err, plotted.problem);
  PlotSource swept;
  for (const InputField& field : kInputFields) {
    if (field.given == read.sweep.input.member)
      swept = {std::string(field.key), std::string(field.unit), field.member};
  }

  ChartFile chart_file;
  std::string problem;
  const std::string path(arguments.plot.value_or(""));
  if (arguments.plot && !chart_file.open(path, problem)) {
    return failure(err, "cannot write the plot to " + quoted(path) + ": " + problem);
  }
  OutputBuffer out(out_file);
  if (!output.json) write_csv_header(out, output.exact);
  PlottedFigure x{swept.name, swept.unit, {}};
  std::vector<PlottedFigure> figures;
  for (const PlotSource& source : plotted.sources)
    figures.push_back({source.name, source.unit, {}});
  for (const DesignInputs& inputs : swept_designs(base, read.sweep)) {
    const DesignReport report = evaluate_design(inputs, output.exact);
    if (output.json) {
      write_json_report(out, report);
    } else {
      write_csv_row(out, report);
    }
    x.values.push_back(report.record.*swept.member);
    for (std::size_t i = 0; i < figures.size(); ++i) {
      figures[i].values.push_back(report.record.*plotted.sources[i].member);
    }
  }
  if (!out.flush())
    return failure(err, std::string("cannot write the output: ") + std::strerror(errno));
  if (!arguments.plot) return kExitDone;
  const Chart chart = sweep_chart(read.sweep, base, x, std::move(figures));
  if (!chart_file.write_and_close(svg_chart(chart), problem)) {
    return failure(err, "cannot write the plot to " + quoted(path) + ": " + problem);
  }
  return kExitDone;
}

}  // namespace layerwind
