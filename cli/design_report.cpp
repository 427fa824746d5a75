#include "cli/design_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "model/calculate.h"
#include "model/exact_inductance.h"
#include "model/fields.h"
#include "model/limits.h"
#include "text/display_units.h"
#include "text/number_format.h"

namespace layerwind {

OutputBuffer::OutputBuffer(std::FILE* file, std::size_t capacity)
    : file_(file), data_(std::max<std::size_t>(capacity, 64)) {}

void OutputBuffer::make_room(std::size_t size) {
  if (data_.size() - used_ < size) flush();
  if (data_.size() < size) data_.resize(size);
}

void OutputBuffer::text(std::string_view text) {
  make_room(text.size());
  std::memcpy(data_.data() + used_, text.data(), text.size());
  used_ += text.size();
}

void OutputBuffer::character(char c) {
  make_room(1);
  data_[used_++] = c;
}

void OutputBuffer::number(double value, std::string_view otherwise) {
  if (!std::isfinite(value)) {
    text(otherwise);
    return;
  }
  constexpr std::size_t kLongestDouble = 32;  // "-2.2250738585072014e-308" and room to spare
  make_room(kLongestDouble);
  char* start = data_.data() + used_;
  used_ += std::to_chars(start, start + kLongestDouble, value).ptr - start;
}

bool OutputBuffer::flush() {
  if (used_ > 0 && !failed_) {
    if (std::fwrite(data_.data(), 1, used_, file_) != used_) failed_ = true;
  }
  used_ = 0;
  if (!failed_ && std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}

namespace {

constexpr std::size_t kLabelWidth = 27;
constexpr int kValueWidth = 10;  // the results panel's field width
constexpr int kExactFigures = 6;
constexpr int kDeviationDecimals = 3;

bool was_limited(const DesignReport& report, const InputField& field) {
  return report.given.*field.given != report.record.*field.member;
}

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
  return " = " + format_number(converted, 0, field.second_decimals) + " " + std::string(unit);
}

void write_limit_line(OutputBuffer& out, const DesignReport& report, const InputField& field) {
  const double given = report.given.*field.given;
  const double used = report.record.*field.member;
  std::string line = "Limited: ";
  line += field.name;
  line += ' ';
  line += shortest_text(given);
  line += unit_after(field.unit);
  line += used > given ? " raised to " : " lowered to ";
  line += shortest_text(used);
  line += unit_after(field.unit);
  line += '\n';
  out.text(line);
}

void write_json_name(OutputBuffer& out, std::string_view name) {
  out.character('"');
  out.text(name);
  out.text("\":");
}

}  // namespace

DesignReport evaluate_design(const DesignInputs& given, bool with_exact) {
  DesignReport report{given, {}, with_exact, 0};
  DesignRecord& record = report.record;
  set_inputs(record, given);
  limit_inputs(record);
  CalculationScratch scratch;
  calculate_record(record, scratch);
  if (with_exact) report.exact_uh = exact_inductance(record.A, record.B, record.C, record.N);
  return report;
}

double deviation_percent(const DesignReport& report) {
  return (report.record.UH / report.exact_uh - 1) * 100;
}

std::string shortest_text(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string significant_figures(double value, int figures, int width) {
  if (value == 0 || !std::isfinite(value)) return format_number(value, width, figures - 1);
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  if (exponent >= figures) {
    // Round away the digits left of the point that are beyond the figures asked for.
    const double unit = std::pow(10.0, exponent + 1 - figures);
    value = std::round(value / unit) * unit;
  }
  return format_number(value, width, std::clamp(figures - 1 - exponent, 0, 18));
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

void write_text_report(OutputBuffer& out, const DesignReport& report) {
  write_limit_lines(out, report);
  write_result_lines(out, report);
}

void write_limit_lines(OutputBuffer& out, const DesignReport& report) {
  for (const InputField& field : kInputFields) {
    if (was_limited(report, field)) write_limit_line(out, report, field);
  }
}

void write_result_lines(OutputBuffer& out, const DesignReport& report) {
  for (const ResultField& field : kResultFields) {
    const double value = report.record.*field.member;
    const std::string unit = std::string(field.unit) + second_figure(field, value);
    write_labelled_line(out, field.label, format_number(value, kValueWidth, field.decimals), unit);
  }
  if (report.with_exact) {
    write_labelled_line(out, "Exact inductance",
                        significant_figures(report.exact_uh, kExactFigures, kValueWidth),
                        "micro-henrys at uniform current density");
    write_labelled_line(out, "Deviation of the formula",
                        format_number(deviation_percent(report), kValueWidth, kDeviationDecimals),
                        "per cent of the exact inductance");
  }
}

void write_json_report(OutputBuffer& out, const DesignReport& report,
                       const std::vector<NamedValue>& extra) {
  bool first = true;
  auto pair = [&](std::string_view name, double value) {
    out.text(first ? "{" : ",");
    first = false;
    write_json_name(out, name);
    out.number(value, "null");
  };
  for (const RecordField& field : kRecordFields) pair(field.key, report.record.*field.member);
  if (report.with_exact) {
    pair("UH_EXACT", report.exact_uh);
    pair("DEVIATION_PERCENT", deviation_percent(report));
  }
  for (const NamedValue& named : extra) pair(named.name, named.value);
  out.text(",\"limited\":{");
  bool first_limited = true;
  for (const InputField& field : kInputFields) {
    if (!was_limited(report, field)) continue;
    if (!first_limited) out.character(',');
    first_limited = false;
    write_json_name(out, field.key);
    out.number(report.given.*field.given, "null");
  }
  out.text("}}\n");
}

void write_csv_header(OutputBuffer& out, bool with_exact) {
  for (const RecordField& field : kRecordFields) {
    out.text(field.key);
    out.character(',');
  }
  if (with_exact) out.text("UH_EXACT,DEVIATION_PERCENT,");
  out.text("LIMITED\n");
}

void write_csv_row(OutputBuffer& out, const DesignReport& report) {
  for (const RecordField& field : kRecordFields) {
    out.number(report.record.*field.member);
    out.character(',');
  }
  if (report.with_exact) {
    out.number(report.exact_uh);
    out.character(',');
    out.number(deviation_percent(report));
    out.character(',');
  }
  bool first = true;
  for (const InputField& field : kInputFields) {
    if (!was_limited(report, field)) continue;
    if (!first) out.character(' ');
    first = false;
    out.text(field.key);
  }
  out.character('\n');
}

}  // namespace layerwind
