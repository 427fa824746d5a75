#include "cli/text_report.h"

#include <algorithm>

#include "model/fields.h"
#include "text/display_units.h"
#include "text/number_format.h"
#include "text/number_text.h"

namespace layerwind {
namespace {

constexpr std::size_t kLabelWidth = 27;
constexpr int kValueWidth = 10;  // the results panel's field width
constexpr int kExactFigures = 6;
constexpr int kDeviationDecimals = 3;

// The unit after a number: " mm", or nothing for a pure number.
std::string unit_after(std::string_view unit) {
  return unit.empty() ? std::string() : " " + std::string(unit);
}

// The result once more in its second unit, as the results panel shows it beside the first.
std::string second_figure(const ResultField& field, double value) {
  double converted = value;
  std::string_view unit;
  switch (field.second) {
    case SecondUnit::inches:
      converted = millimetres_in_inches(value);
      unit = "inches";
      break;
    case SecondUnit::feet:
      converted = metres_in_feet(value);
      unit = "feet";
      break;
    case SecondUnit::none:
      return {};
  }
  return " = " + report_field(converted, 0, field.second_decimals) + " " + std::string(unit);
}

std::string limit_notice(const DesignFigures& figures, const InputField& field) {
  const double given = figures.given.*field.given;
  const double used = figures.record.*field.member;
  std::string line = "Limited: ";
  line += field.name;
  line += ' ';
  line += shortest_text(given);
  line += unit_after(field.unit);
  line += used > given ? " raised to " : " lowered to ";
  line += shortest_text(used);
  line += unit_after(field.unit);
  line += '\n';
  return line;
}

void write_result_lines(OutputBuffer& out, const DesignRecord& record) {
  for (const ResultField& field : kResultFields) {
    const double value = record.*field.member;
    const std::string unit = std::string(field.unit) + second_figure(field, value);
    write_labelled_line(out, field.label, report_field(value, kValueWidth, field.decimals), unit);
  }
}

void write_exact_lines(OutputBuffer& out, const DesignFigures& figures) {
  write_labelled_line(out, "Exact inductance",
                      significant_figures(figures.inductance_exact_uh, kExactFigures, kValueWidth),
                      "micro-henrys at uniform current density");
  write_labelled_line(out, "Deviation of the formula",
                      report_field(figures.formula_error_percent, kValueWidth, kDeviationDecimals),
                      "per cent of the exact inductance");
}

void write_warning_lines(OutputBuffer& out, const DesignFigures& figures) {
  for (const std::string& warning : figures.warnings) {
    out.text("Warning: ");
    out.text(warning);
    out.character('\n');
  }
}

}  // namespace

std::string limit_notices(const DesignFigures& figures) {
  std::string notices;
  for (const InputField& field : kInputFields) {
    if (was_limited(figures, field.given)) notices += limit_notice(figures, field);
  }
  return notices;
}

void write_labelled_line(OutputBuffer& out, std::string_view label, const std::string& value,
                         std::string_view unit) {
  std::string line(label);
  line.resize(std::max(kLabelWidth, line.size()), ' ');
  line += value;
  if (!unit.empty()) {
    line += "  ";
    line += unit;
  }
  line += '\n';
  out.text(line);
}

void write_text_report(OutputBuffer& out, const DesignFigures& figures, bool with_exact) {
  write_result_lines(out, figures.record);
  if (with_exact) write_exact_lines(out, figures);
  write_warning_lines(out, figures);
}

}  // namespace layerwind
