// Designs from standard input through the command line in the test program: rows and their
// line numbers, messages, the exact inductance's columns, and text shown safely.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/design_report.h"
#include "model/fields.h"
#include "tests/cli/command_line_run.h"

namespace layerwind {
namespace {

// --- designs from standard input ---

TEST(Batch, WritesGoodLinesInOrderAndReportsBadOnesByLineNumber) {
  // Blank lines and comments give neither a row nor a message, yet they count: the four good lines
  // keep the numbers 2, 4, 10 and 12.
  const std::string input =
      "# A B C N RATIO F\n"         // 1
      "20 40 20 200 0.85 1000\n"    // 2
      "\n"                          // 3
      "20,60,5,100,0.7,200\r\n"     // 4: commas and a DOS line end
      "   # an indented comment\n"  // 5
      "10 11 30 30 0.8 abc\n"       // 6
      "10, 11, 30, 30, 0.8\n"       // 7
      "1,,2,3,4,5\n"                // 8
      " \t \n"                      // 9
      "0.5 40 20 3 1 5000\n"        // 10
      "1 2 3 4 5 6 7\n"             // 11
      "10 ,11 , 30,30 ,0.8, 0.05";  // 12, without a line end
  const Outcome r = run({"--calc", "-"}, input);
  // Bad lines make the status 1 but do not stop the batch, as good lines after them still give
  // rows.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "layerwind: line 6: \"abc\" is not a number: 10 11 30 30 0.8 abc\n"
            "layerwind: line 7: 5 numbers where six are needed: 10, 11, 30, 30, 0.8\n"
            "layerwind: line 8: a number is missing before a comma: 1,,2,3,4,5\n"
            "layerwind: line 11: 7 numbers where six are needed: 1 2 3 4 5 6 7\n");

  const std::vector<std::string> rows = split(r.out, '\n');
  // The header and one row for each of the four good lines.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "line,A,B,C,N,RATIO,F,UH,X,Q,CS,FSELF,PF,DIA,AWG,LEN,N1,N2,LIMITED");
  // clang-format off
  const DesignRecord expected[] = {calculated(20, 40, 20, 200, 0.85, 1000),
                                   calculated(20, 60, 5, 100, 0.7, 200),
                                   calculated(0.5, 40, 20, 3, 1, 5000),
                                   calculated(10, 11, 30, 30, 0.8, 0.05)};
  // clang-format on
  const char* limited[] = {"", "", "A N RATIO F", ""};
  const char* line_numbers[] = {"2", "4", "10", "12"};
  for (std::size_t i = 0; i < 4; ++i) {
    // split gives no piece after a final separator, as the row count above shows. A row whose
    // LIMITED is empty ends in a comma, so one more is added to make that last cell count.
    const std::vector<std::string> cells = split(rows[i + 1] + ",", ',');
    // The line number, 17 record fields and LIMITED.
    ASSERT_EQ(cells.size(), 19u) << rows[i + 1];
    EXPECT_EQ(cells[0], line_numbers[i]);
    for (std::size_t k = 0; k < 17; ++k) {
      // Cell 0 holds the line number, so field k stands in cell k + 1.
      EXPECT_EQ(cells[k + 1], shortest_text(expected[i].*kRecordFields[k].member))
          << "row " << i + 1 << " " << kRecordFields[k].key;
    }
    EXPECT_EQ(cells[18], limited[i]);
  }
}

// A stream without a descriptor (the output here is in memory) takes rows through stdio.
TEST(Batch, ThreadsWriteToAStreamWithoutADescriptorAsOneDoes) {
  std::string input;
  for (int i = 0; i < 5000; ++i) input += i % 7 == 3 ? "bad\n" : "20 40 20 200 0.85 1000\n";
  const Outcome one = run({"--calc", "-"}, input);
  const Outcome three = run({"--calc", "-", "--jobs", "3"}, input);
  EXPECT_EQ(three.status, one.status);
  // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of rows, as EXPECT_EQ
  // would.
  EXPECT_TRUE(three.out == one.out);
  EXPECT_TRUE(three.err == one.err);
}

TEST(Batch, ExitsZeroWhenEveryLineIsGood) {
  const Outcome r = run({"-c", "-"}, "20 40 20 200 0.85 1000\n# done\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The header and one row; the comment line adds nothing and leaves the status at 0.
  EXPECT_EQ(split(r.out, '\n').size(), 2u);
}

TEST(Batch, EmptyInputGivesTheHeaderAlone) {
  const Outcome r = run({"--calc", "-"});
  EXPECT_EQ(r.status, 0);
  // The header does not depend on there being a good line.
  EXPECT_EQ(r.out, "line,A,B,C,N,RATIO,F,UH,X,Q,CS,FSELF,PF,DIA,AWG,LEN,N1,N2,LIMITED\n");
}

TEST(Batch, JsonLinesWithTheExactInductance) {
  const Outcome r = run({"--calc", "-", "--json", "--exact"},
                        "20 40 20 200 0.85 1000\nbad\n20 60 5 100 0.7 200\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "layerwind: line 2: \"bad\" is not a number: bad\n");
  const std::vector<std::string> lines = split(r.out, '\n');
  ASSERT_EQ(lines.size(), 2u);
  // UH must still be the ordinary calculated value when --exact is given; the exact one goes under
  // its own key, which is only checked to be positive.
  EXPECT_EQ(json_value(lines[0], "UH"), calculated(20, 40, 20, 200, 0.85, 1000).UH);
  EXPECT_EQ(json_value(lines[1], "UH"), calculated(20, 60, 5, 100, 0.7, 200).UH);
  EXPECT_GT(json_value(lines[1], "UH_EXACT"), 0);
}

TEST(Batch, CsvWithTheExactInductanceHasItsColumns) {
  const Outcome r = run({"--calc", "-", "--exact"}, "20 40 20 200 0.85 1000\n");
  const std::vector<std::string> rows = split(r.out, '\n');
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0],
            "line,A,B,C,N,RATIO,F,UH,X,Q,CS,FSELF,PF,DIA,AWG,LEN,N1,N2,UH_EXACT,DEVIATION_PERCENT,"
            "LIMITED");
  // The 19 ordinary columns and the two that --exact puts before LIMITED. The added comma keeps an
  // empty LIMITED in the count.
  EXPECT_EQ(split(rows[1] + ",", ',').size(), 21u);
}

TEST(Batch, ShowsOffendingTextSafelyAndSkipsAnOverlongLine) {
  // An escape sequence in the text: the Esc is a blank to the number reader.
  std::string input = "20 40 \x1b[2J 200 0.85 1000\n";
  // 3145728 bytes, well past the limit of 1048576 that the message names.
  input += std::string(3 << 20, '7') + "\n";  // three mebibytes in one line
  input += "20 40 20 200 0.85 1000\n";
  const Outcome r = run({"--calc", "-"}, input);
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> messages = split(r.err, '\n');
  ASSERT_EQ(messages.size(), 2u);
  // The Esc is missing from the quoted word, because it separates words, and appears as a question
  // mark where the line is repeated, so no raw escape reaches the user's terminal.
  EXPECT_EQ(messages[0], "layerwind: line 1: \"[2J\" is not a number: 20 40 ?[2J 200 0.85 1000");
  // rfind from position 0 matches only at the start, so this checks the prefix and leaves open how
  // much of the line follows.
  EXPECT_EQ(messages[1].rfind(
                "layerwind: line 2: longer than 1048576 bytes, the longest line taken: 7777", 0),
            0u)
      << messages[1];
  // The message may repeat only a short piece of the three mebibytes.
  EXPECT_LT(messages[1].size(), 200u);
  EXPECT_EQ(split(r.out, '\n').size(), 2u);  // the header and line 3
}

}  // namespace
}  // namespace layerwind
