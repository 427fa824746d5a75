// The rows of designs from standard input: a list of columns drawn from the field table, and
// a writer that puts one design's row, CSV or JSON Lines, into room reserved for it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/design_report.h"
#include "model/fields.h"

namespace layerwind {

enum class ColumnKind : unsigned char {
  line,       // the number of the input line the design came from
  input,      // an input as the limits left it
  result,     // a result of the calculation
  exact_uh,   // the exact inductance, micro-henrys
  deviation,  // the formula's deviation from the exact inductance, per cent
  limited,    // the inputs the limits changed
};

struct Column {
  std::string_view name;  // in the CSV header and as the JSON key
  ColumnKind kind;
  const InputField* input = nullptr;    // for an input
  const ResultField* result = nullptr;  // for a result
};

// Every column there is, in the default order: the line, the inputs, the results, the exact
// inductance and the deviation (with --exact), the inputs the limits changed ("LIMITED" in
// the CSV header, "limited" in JSON).
std::vector<Column> batch_columns(bool with_exact, bool json);

// One design as a row: its line, the report, and the inputs' words as typed where they are
// already their own shortest text (see ParsedLine::typed).
struct DesignRow {
  unsigned long long line = 0;
  const DesignReport* report = nullptr;
  const std::array<std::string_view, 6>* typed = nullptr;
};

class RowWriter {
 public:
  RowWriter(std::vector<Column> columns, bool json);

  // The CSV header line, or nothing for JSON Lines.
  std::string header() const;

  // The most any row can take, so that it can be written without further checks.
  std::size_t longest_row() const { return longest_row_; }

  // Writes the row at `out`, which has longest_row() bytes of room, and returns its end.
  char* write(char* out, const DesignRow& row) const;

 private:
  // A column made ready for writing: what goes before its value (a comma, or in JSON the
  // comma or brace and the key), copied in one fixed move, and where its value is.
  struct Cell {
    static constexpr std::size_t kRoom = 32;
    std::array<char, kRoom> prefix{};
    unsigned char prefix_size = 0;
    ColumnKind kind = ColumnKind::line;
    unsigned char input = 0;                 // the index of an input among the six
    double DesignRecord::*member = nullptr;  // an input's or a result's
    double DesignInputs::*given = nullptr;   // an input's as given
  };

  char* write_value(char* out, double value) const;
  char* write_limited(char* out, const DesignReport& report) const;

  std::vector<Column> columns_;
  std::vector<Cell> cells_;
  bool json_;
  std::size_t longest_row_ = 0;
};

}  // namespace layerwind
