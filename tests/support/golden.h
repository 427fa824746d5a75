// SPDX-License-Identifier: MIT
// Golden 80x25 screens: `<name>.txt` holds the 25 rows, each closed with '|', and the
// cursor; `<name>.colours` holds one letter per cell for its colour pair, with a legend.
// Set LAYERWIND_UPDATE_GOLDEN=1 to write the files from the screens instead of comparing;
// read every new capture by eye before committing it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"

namespace layerwind::test_support {

::testing::AssertionResult MatchesGolden(const Screen& screen, const std::string& name);

// The two files' contents for a screen.
std::string golden_text(const Screen& screen);
std::string golden_colours(const Screen& screen);

}  // namespace layerwind::test_support
