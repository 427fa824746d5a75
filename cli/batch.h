// Designs from standard input, one a line, calculated and written as CSV or JSON Lines.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/columns.h"
#include "cli/design_report.h"
#include "model/copper.h"

namespace layerwind {

enum class LineKind { skipped, design, bad };

struct ParsedLine {
  LineKind kind = LineKind::skipped;
  DesignInputs inputs;
  std::string problem;  // for a bad line: what is wrong with it
};

// One input line: six numbers separated by blanks or by commas (with or without blanks
// around them), read by the program's own number reader. A blank line, or one whose first
// character after any blanks is '#', is skipped.
ParsedLine parse_design_line(std::string_view line);

struct BatchOptions {
  bool json = false;
  bool exact = false;  // the exact inductance for the warnings, whatever the columns
  Columns columns = default_columns(DesignSource::standard_input, false);
  double celsius = copper::kReferenceCelsius;  // the copper's temperature
};

// Reads `in` to its end and writes one CSV row (after a header row) or one JSON object per
// design to `out`, in input order. Each bad line gets one message on `err` with its line
// number and text, and the good lines are still written. Returns 1 if any line was bad or
// the output could not be written, otherwise 0.
int run_batch(std::FILE* in, std::FILE* out, std::FILE* err, const BatchOptions& options);

// `text` made safe to show on a terminal: control characters become '?', and a long text is
// cut short with "...".
std::string printable(std::string_view text);

}  // namespace layerwind
