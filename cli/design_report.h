// One design as the command line reports it: the inputs as given, the same inputs brought
// within the limits, every result, and the exact inductance when asked for; written as text
// lines at the precision of the results panel, as JSON at full precision, or as a CSV row.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/design.h"

namespace layerwind {

// Collects output and writes it to a file in large blocks.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::FILE* file, std::size_t capacity = 1 << 20);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void text(std::string_view text);
  void character(char c);
  // The shortest decimal text that reads back as the same double, or `otherwise` when the
  // value is infinite or not a number.
  void number(double value, std::string_view otherwise = "");
  // Writes out what is collected; false once any write has failed.
  bool flush();
  bool failed() const { return failed_; }

 private:
  void make_room(std::size_t size);

  std::FILE* file_;
  std::vector<char> data_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

struct DesignReport {
  DesignInputs given;
  DesignRecord record;  // inputs after limit_inputs, and every result
  bool with_exact = false;
  double exact_uh = 0;  // exact inductance, microhenries, when with_exact
};

// `given` brought within the limits and calculated, on a record of its own (the global design
// is left alone), with the exact inductance when asked.
DesignReport evaluate_design(const DesignInputs& given, bool with_exact);

// The formula's deviation from the exact inductance, per cent.
double deviation_percent(const DesignReport& report);

// One line per input the limits changed, then one line per result, with units.
void write_text_report(OutputBuffer& out, const DesignReport& report);
void write_limit_lines(OutputBuffer& out, const DesignReport& report);
void write_result_lines(OutputBuffer& out, const DesignReport& report);
// A label, a value field and its unit, in the columns of the text report.
void write_labelled_line(OutputBuffer& out, std::string_view label, const std::string& value,
                         std::string_view unit);
// The same as one JSON object on one line; `extra` names and values go after the results.
struct NamedValue {
  std::string_view name;
  double value;
};
void write_json_report(OutputBuffer& out, const DesignReport& report,
                       const std::vector<NamedValue>& extra = {});

void write_csv_header(OutputBuffer& out, bool with_exact);
void write_csv_row(OutputBuffer& out, const DesignReport& report);

// The shortest decimal text that reads back as `value`.
std::string shortest_text(double value);

// `value` with `figures` significant figures in fixed notation, right-aligned in `width`.
std::string significant_figures(double value, int figures, int width = 0);

}  // namespace layerwind
