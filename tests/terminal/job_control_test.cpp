// SPDX-License-Identifier: MIT
#include "terminal/job_control.h"

#include <gtest/gtest.h>

namespace layerwind {
namespace {

// Parses process status lines, whose name may itself hold spaces and brackets, so fields count
// from its last ')': "77 (my (odd) name) R 1 77" gives parent 1, group 77.
TEST(ProcessStat, GivesTheParentAndGroupWhateverTheName) {
  const struct {
    const char* stat;
    pid_t parent;
    pid_t group;
  } cases[] = {
      {"4242 (layerwind) S 4100 4242 4100 34816 4242 4194560 103 0", 4100, 4242},
      {"77 (my (odd) name) R 1 77 77 0 -1 4194560", 1, 77},
      {"9 (a b) T 8 7 6", 8, 7},
  };
  for (const auto& test : cases) {
    const auto links = parse_process_stat(test.stat);
    // ASSERT ends the test here, since the next lines dereference links.
    ASSERT_TRUE(links.has_value()) << test.stat;
    EXPECT_EQ(links->parent, test.parent) << test.stat;
    EXPECT_EQ(links->group, test.group) << test.stat;
  }
  for (const char* broken : {"", "12 (cut short", "12 (name) S", "12 (name) S x y"}) {
    EXPECT_FALSE(parse_process_stat(broken).has_value()) << broken;
  }
}

}  // namespace
}  // namespace layerwind
