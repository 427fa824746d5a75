#include "cli/batch.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

#include "model/fields.h"
#include "text/number_grammar.h"

namespace layerwind {
namespace {

constexpr int kInputCount = static_cast<int>(std::size(kInputFields));
constexpr std::size_t kReadBlock = 1 << 20;
constexpr std::size_t kLongestKeptLine = 1 << 20;  // longer lines are reported, not kept
constexpr std::size_t kLongestShownText = 120;

// The number reader's blanks: every code up to 32.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

class LineScanner {
 public:
  explicit LineScanner(std::string_view line) : line_(line) {}

  void skip_blanks() {
    while (position_ < line_.size() && is_blank(line_[position_])) ++position_;
  }
  bool at_end() const { return position_ >= line_.size(); }
  char peek() const { return line_[position_]; }
  void advance() { ++position_; }

  std::string_view word() {
    const std::size_t start = position_;
    while (position_ < line_.size() && !is_blank(line_[position_]) && line_[position_] != ',') {
      ++position_;
    }
    return line_.substr(start, position_ - start);
  }

 private:
  std::string_view line_;
  std::size_t position_ = 0;
};

ParsedLine bad_line(std::string problem) {
  ParsedLine parsed;
  parsed.kind = LineKind::bad;
  parsed.problem = std::move(problem);
  return parsed;
}

double& input_at(DesignInputs& inputs, int index) { return inputs.*kInputFields[index].given; }

}  // namespace

std::string printable(std::string_view text) {
  std::string shown;
  const bool cut = text.size() > kLongestShownText;
  for (char c : text.substr(0, kLongestShownText)) {
    const auto code = static_cast<unsigned char>(c);
    shown += (code < ' ' || code == 127) ? '?' : c;
  }
  if (cut) shown += "...";
  return shown;
}

ParsedLine parse_design_line(std::string_view line) {
  LineScanner scan(line);
  scan.skip_blanks();
  if (scan.at_end() || scan.peek() == '#') return {};

  ParsedLine parsed;
  parsed.kind = LineKind::design;
  int count = 0;
  while (true) {
    if (scan.peek() == ',') return bad_line("a number is missing before a comma");
    const std::string_view word = scan.word();
    if (count < kInputCount && !convert_number(word, input_at(parsed.inputs, count))) {
      return bad_line("\"" + printable(word) + "\" is not a number");
    }
    ++count;
    scan.skip_blanks();
    if (scan.at_end()) break;
    if (scan.peek() == ',') {
      scan.advance();
      scan.skip_blanks();
      if (scan.at_end()) return bad_line("a number is missing after the last comma");
    }
  }
  if (count != kInputCount) {
    return bad_line(std::to_string(count) + (count == 1 ? " number" : " numbers") +
                    " where six are needed");
  }
  return parsed;
}

namespace {

class BatchRun {
 public:
  BatchRun(std::FILE* out, std::FILE* err, const BatchOptions& options)
      : out_(out),
        err_(err),
        options_(options),
        figures_(figures_needed(options.columns, options.exact, options.celsius)) {}

  void start() {
    if (!options_.json) write_csv_header(out_, options_.columns);
  }

  void line(std::string_view text) {
    ++number_;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    ParsedLine parsed = parse_design_line(text);
    if (parsed.kind == LineKind::skipped) return;
    if (parsed.kind == LineKind::bad) {
      report_bad(parsed.problem, text);
      return;
    }
    DesignFigures figures = design_figures(parsed.inputs, figures_);
    figures.line = static_cast<double>(number_);
    if (options_.json) {
      write_json_object(out_, options_.columns, figures);
    } else {
      write_csv_row(out_, options_.columns, figures);
    }
  }

  void overlong_line(std::string_view start) {
    ++number_;
    report_bad("longer than a mebibyte", start);
  }

  bool output_failed() const { return out_.failed(); }

  int finish() {
    if (!out_.flush()) {
      std::fprintf(err_, "layerwind: cannot write the output: %s\n", std::strerror(errno));
      return 1;
    }
    return any_bad_ ? 1 : 0;
  }

 private:
  void report_bad(const std::string& problem, std::string_view text) {
    any_bad_ = true;
    std::fprintf(err_, "layerwind: line %llu: %s: %s\n", number_, problem.c_str(),
                 printable(text).c_str());
  }

  OutputBuffer out_;
  std::FILE* err_;
  BatchOptions options_;
  FigureRequest figures_;  // what the columns need computed
  unsigned long long number_ = 0;
  bool any_bad_ = false;
};

}  // namespace

int run_batch(std::FILE* in, std::FILE* out, std::FILE* err, const BatchOptions& options) {
  BatchRun run(out, err, options);
  run.start();
  std::vector<char> block;
  std::size_t kept = 0;   // bytes of an unfinished line carried over from the last read
  bool skipping = false;  // inside a line too long to keep, already reported
  while (!run.output_failed()) {
    block.resize(kept + kReadBlock);
    const std::size_t got = std::fread(block.data() + kept, 1, kReadBlock, in);
    const std::size_t size = kept + got;
    std::size_t start = 0;
    while (const void* found = std::memchr(block.data() + start, '\n', size - start)) {
      const std::size_t end = static_cast<const char*>(found) - block.data();
      if (!skipping) run.line(std::string_view(block.data() + start, end - start));
      skipping = false;
      start = end + 1;
    }
    kept = size - start;
    if (kept > kLongestKeptLine && !skipping) {
      run.overlong_line(std::string_view(block.data() + start, kept));
      skipping = true;
    }
    if (skipping) kept = 0;
    std::memmove(block.data(), block.data() + start, kept);
    if (got == 0) break;
  }
  if (std::ferror(in)) {
    std::fprintf(err, "layerwind: cannot read the input: %s\n", std::strerror(errno));
    run.finish();
    return 1;
  }
  if (kept > 0 && !run.output_failed()) run.line(std::string_view(block.data(), kept));
  return run.finish();
}

}  // namespace layerwind
