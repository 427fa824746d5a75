// The answer to each line of a chunk: a row for a design, a message for a bad line.
#pragma once

#include "cli/batch_input.h"
#include "cli/batch_output.h"
#include "cli/batch_rows.h"

namespace layerwind {

class Answerer {
 public:
  // Rows as `rows` writes them, with the exact inductance when `exact`.
  Answerer(const RowWriter& rows, bool exact) : rows_(rows), exact_(exact) {}

  // Appends the answers to every line of `chunk` to `answers`. Uses no shared state, so
  // chunks may be answered on several threads at once, each into its own answers.
  void answer(const InputChunk& chunk, Answers& answers) const;

 private:
  void answer_line(std::string_view line, unsigned long long number, Answers& answers) const;

  const RowWriter& rows_;
  bool exact_;
};

// A message for a bad line: "layerwind: line 7: <problem>: <the line, shown safely>\n".
std::string bad_line_message(unsigned long long number, std::string_view problem,
                             std::string_view line);

}  // namespace layerwind
