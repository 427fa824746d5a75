#include "cli/design_report.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/fields.h"
#include "text/number_text.h"

namespace layerwind {

OutputBuffer::OutputBuffer(std::FILE* file, std::size_t capacity)
    : file_(file), data_(std::max<std::size_t>(capacity, 64)) {}

void OutputBuffer::flush_for(std::size_t size) {
  flush();
  if (data_.size() < size) data_.resize(size);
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

std::optional<double> value_of(const OutputField& field, const DesignFigures& figures) {
  if (field.member) return figures.record.*field.member;
  return field.figure(figures);
}

// Calls `item(name, value)` for each input a limit changed, in the order of the form.
template <typename Item>
void for_each_limited(const DesignFigures& figures, Item item) {
  for (const InputField& input : kInputFields) {
    if (was_limited(figures, input.given)) item(input.key, figures.given.*input.given);
  }
}

// Text inside a quoted CSV cell: a quote is doubled.
void write_csv_quoted(OutputBuffer& out, std::string_view text) {
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
    out.text(text.substr(0, quote + 1));
    out.character('"');
    text.remove_prefix(quote + 1);
  }
  out.text(text);
}

void write_csv_cell(OutputBuffer& out, const OutputField& field, const DesignFigures& figures) {
  switch (field.kind) {
    case FieldKind::number:
      if (const std::optional<double> value = value_of(field, figures)) out.number(*value);
      return;
    case FieldKind::sentences:
      out.character('"');
      for (std::size_t i = 0; i < figures.warnings.size(); ++i) {
        if (i > 0) out.text("; ");
        write_csv_quoted(out, figures.warnings[i].text);
      }
      out.character('"');
      return;
    case FieldKind::limited: {
      out.character('"');
      bool first = true;
      for_each_limited(figures, [&](std::string_view name, double given) {
        if (!first) out.text("; ");
        first = false;
        out.text(name);
        out.character('=');
        out.number(given);
      });
      out.character('"');
      return;
    }
  }
}

// A JSON string: the quote, the backslash and control characters escaped.
void write_json_string(OutputBuffer& out, std::string_view text) {
  out.character('"');
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.character('\\');
      out.character(c);
    } else if (code < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out.text("\\u00");
      out.character(kHex[code >> 4]);
      out.character(kHex[code & 15]);
    } else {
      out.character(c);
    }
  }
  out.character('"');
}

void write_json_number(OutputBuffer& out, double value) {
  if (std::isfinite(value)) {
    out.number(value);
    return;
  }
  out.character('"');
  out.number(value);  // inf, -inf or nan
  out.character('"');
}

void write_json_value(OutputBuffer& out, const OutputField& field, const DesignFigures& figures) {
  switch (field.kind) {
    case FieldKind::number:
      if (const std::optional<double> value = value_of(field, figures)) {
        write_json_number(out, *value);
      } else {
        out.text("null");
      }
      return;
    case FieldKind::sentences:
      out.character('[');
      for (std::size_t i = 0; i < figures.warnings.size(); ++i) {
        if (i > 0) out.character(',');
        write_json_string(out, figures.warnings[i].text);
      }
      out.character(']');
      return;
    case FieldKind::limited: {
      out.character('{');
      bool first = true;
      for_each_limited(figures, [&](std::string_view name, double given) {
        if (!first) out.character(',');
        first = false;
        write_json_string(out, name);
        out.character(':');
        write_json_number(out, given);
      });
      out.character('}');
      return;
    }
  }
}

}  // namespace

void write_csv_header(OutputBuffer& out, const Columns& columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out.character(',');
    out.text(columns[i]->name);
  }
  out.character('\n');
}

void write_csv_row(OutputBuffer& out, const Columns& columns, const DesignFigures& figures) {
  char separator = '\0';
  for (const OutputField* field : columns) {
    if (separator) out.character(separator);
    separator = ',';
    if (field->member) {  // most cells of most rows
      out.number(figures.record.*field->member);
    } else {
      write_csv_cell(out, *field, figures);
    }
  }
  out.character('\n');
}

void write_json_object(OutputBuffer& out, const Columns& columns, const DesignFigures& figures) {
  out.character('{');
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out.character(',');
    write_json_string(out, columns[i]->name);
    out.character(':');
    write_json_value(out, *columns[i], figures);
  }
  out.text("}\n");
}

}  // namespace layerwind
