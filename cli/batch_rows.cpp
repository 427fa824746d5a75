#include "cli/batch_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "text/shortest_number.h"

namespace layerwind {
namespace {

constexpr std::size_t kLongestValue = kLongestShortestNumber;

// Copies a short text (a typed word) with a few fixed-size moves: cheaper than a call for
// words of a few characters, and never reads beyond the text.
char* copy_short(char* out, std::string_view text) {
  const std::size_t size = text.size();
  const char* from = text.data();
  if (size >= 8 && size <= 16) {
    std::memcpy(out, from, 8);
    std::memcpy(out + size - 8, from + size - 8, 8);
  } else if (size >= 4 && size < 8) {
    std::memcpy(out, from, 4);
    std::memcpy(out + size - 4, from + size - 4, 4);
  } else {
    std::memcpy(out, from, size);
  }
  return out + size;
}

bool was_limited(const DesignReport& report, const InputField& field) {
  return report.given.*field.given != report.record.*field.member;
}

}  // namespace

std::vector<Column> batch_columns(bool with_exact, bool json) {
  std::vector<Column> columns;
  columns.push_back({"line", ColumnKind::line});
  for (const InputField& field : kInputFields) {
    columns.push_back({field.key, ColumnKind::input, &field});
  }
  for (const ResultField& field : kResultFields) {
    columns.push_back({field.key, ColumnKind::result, nullptr, &field});
  }
  if (with_exact) {
    columns.push_back({"UH_EXACT", ColumnKind::exact_uh});
    columns.push_back({"DEVIATION_PERCENT", ColumnKind::deviation});
  }
  columns.push_back({json ? "limited" : "LIMITED", ColumnKind::limited});
  return columns;
}

RowWriter::RowWriter(std::vector<Column> columns, bool json)
    : columns_(std::move(columns)), json_(json) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    std::string text;
    if (json_) {
      text = i == 0 ? "{\"" : ",\"";
      text += column.name;
      text += "\":";
    } else if (i > 0) {
      text = ",";
    }
    Cell cell;
    cell.kind = column.kind;
    // A key too long for the room is cut; no field has one.
    text.resize(std::min(text.size(), Cell::kRoom));
    std::copy(text.begin(), text.end(), cell.prefix.begin());
    cell.prefix_size = static_cast<unsigned char>(text.size());
    if (column.input) {
      cell.input = static_cast<unsigned char>(column.input - kInputFields);
      cell.member = column.input->member;
      cell.given = column.input->given;
    }
    if (column.result) cell.member = column.result->member;
    cells_.push_back(cell);
    longest_row_ += Cell::kRoom + kLongestValue;
    if (column.kind == ColumnKind::limited) {
      for (const InputField& field : kInputFields) {
        longest_row_ += field.key.size() + kLongestValue + 4;
      }
    }
  }
  longest_row_ += 4;  // the closing brace and the line end
}

std::string RowWriter::header() const {
  if (json_) return {};
  std::string text;
  for (const Column& column : columns_) {
    if (!text.empty()) text += ',';
    text += column.name;
  }
  text += '\n';
  return text;
}

char* RowWriter::write_limited(char* out, const DesignReport& report) const {
  if (json_) *out++ = '{';
  bool first = true;
  for (const InputField& field : kInputFields) {
    if (!was_limited(report, field)) continue;
    if (!first) *out++ = json_ ? ',' : ' ';
    first = false;
    if (json_) *out++ = '"';
    out = copy_short(out, field.key);
    if (json_) {
      std::memcpy(out, "\":", 2);
      out += 2;
      out = write_value(out, report.given.*field.given);
    }
  }
  if (json_) *out++ = '}';
  return out;
}

char* RowWriter::write_value(char* out, double value) const {
  if (std::isfinite(value)) return write_shortest(out, value);
  if (!json_) return out;
  std::memcpy(out, "null", 4);
  return out + 4;
}

char* RowWriter::write(char* out, const DesignRow& row) const {
  const DesignReport& report = *row.report;
  for (const Cell& cell : cells_) {
    std::memcpy(out, cell.prefix.data(), Cell::kRoom);
    out += cell.prefix_size;
    switch (cell.kind) {
      case ColumnKind::line:
        out = write_whole_number(out, row.line);
        break;
      case ColumnKind::input: {
        const double used = report.record.*cell.member;
        const std::string_view typed = row.typed ? (*row.typed)[cell.input] : std::string_view();
        if (!typed.empty() && used == report.given.*cell.given) {
          out = copy_short(out, typed);
        } else {
          out = write_value(out, used);
        }
        break;
      }
      case ColumnKind::result:
        out = write_value(out, report.record.*cell.member);
        break;
      case ColumnKind::exact_uh:
        out = write_value(out, report.exact_uh);
        break;
      case ColumnKind::deviation:
        out = write_value(out, deviation_percent(report));
        break;
      case ColumnKind::limited:
        out = write_limited(out, report);
        break;
    }
  }
  if (json_) *out++ = '}';
  *out++ = '\n';
  return out;
}

}  // namespace layerwind
