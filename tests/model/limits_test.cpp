// SPDX-License-Identifier: MIT
#include "model/limits.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "model/design.h"

namespace layerwind {
namespace {

using Inputs = DesignInputs;

void load(const Inputs& in) {
  reset_design();
  set_inputs(design, in);
}

std::string describe(const Inputs& in);

// Every input of the record equals its expected value exactly.
::testing::AssertionResult InputsAre(const Inputs& expected) {
  const Inputs got = inputs_of(design);
  if (got.A == expected.A && got.B == expected.B && got.C == expected.C && got.N == expected.N &&
      got.RATIO == expected.RATIO && got.F == expected.F) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "inputs are " << describe(got) << ", expected " << describe(expected);
}

std::string describe(const Inputs& in) {
  std::ostringstream out;
  out << "A=" << in.A << " B=" << in.B << " C=" << in.C << " N=" << in.N << " RATIO=" << in.RATIO
      << " F=" << in.F;
  return out.str();
}

struct LimitCase {
  const char* what;
  Inputs before;
  Inputs after;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c) { return out << c.what; }

// A sound design that no rule touches; each case changes what it is about.
constexpr Inputs kSound = {10, 20, 5, 100, 0.8, 100};

// clang-format off
const LimitCase kLimitCases[] = {
    {"a sound design stays", kSound, kSound},
    {"inside diameter 0.5 becomes 1", {0.5, 20, 5, 100, 0.8, 100}, {1, 20, 5, 100, 0.8, 100}},
    {"inside diameter 0 becomes 1", {0, 20, 5, 100, 0.8, 100}, {1, 20, 5, 100, 0.8, 100}},
    {"inside diameter -3 becomes 1", {-3, 20, 5, 100, 0.8, 100}, {1, 20, 5, 100, 0.8, 100}},
    {"inside diameter exactly 1 stays", {1, 20, 5, 100, 0.8, 100}, {1, 20, 5, 100, 0.8, 100}},
    {"outside equal to inside is lifted by 0.1", {10, 10, 5, 100, 0.8, 100},
     {10, 10.1, 5, 100, 0.8, 100}},
    {"outside below inside is lifted to inside + 0.1", {10, 4, 5, 100, 0.8, 100},
     {10, 10.1, 5, 100, 0.8, 100}},
    {"outside exactly inside + 0.1 stays", {10, 10.1, 5, 100, 0.8, 100},
     {10, 10.1, 5, 100, 0.8, 100}},
    {"outside is compared with the inside diameter just raised to 1",
     {0.5, 1.05, 5, 100, 0.8, 100}, {1, 1.1, 5, 100, 0.8, 100}},
    {"inside re-typed as 50 over an outside of 40", {50, 40, 5, 100, 0.8, 100},
     {50, 50.1, 5, 100, 0.8, 100}},
    {"length 0.05 becomes 0.1", {10, 20, 0.05, 100, 0.8, 100}, {10, 20, 0.1, 100, 0.8, 100}},
    {"length exactly 0.1 stays", {10, 20, 0.1, 100, 0.8, 100}, {10, 20, 0.1, 100, 0.8, 100}},
    {"turns 5.5 become 6", {10, 20, 5, 5.5, 0.8, 100}, {10, 20, 5, 6, 0.8, 100}},
    {"turns exactly 6 stay", {10, 20, 5, 6, 0.8, 100}, {10, 20, 5, 6, 0.8, 100}},
    {"fractional turns 6.5 stay", {10, 20, 5, 6.5, 0.8, 100}, {10, 20, 5, 6.5, 0.8, 100}},
    {"ratio 1 becomes 0.9", {10, 20, 5, 100, 1, 100}, {10, 20, 5, 100, 0.9, 100}},
    {"ratio 0.1 becomes 0.2", {10, 20, 5, 100, 0.1, 100}, {10, 20, 5, 100, 0.2, 100}},
    {"ratio 0 becomes 0.2", {10, 20, 5, 100, 0, 100}, {10, 20, 5, 100, 0.2, 100}},
    {"negative ratio becomes 0.2", {10, 20, 5, 100, -0.5, 100}, {10, 20, 5, 100, 0.2, 100}},
    {"ratio exactly 0.9 stays", {10, 20, 5, 100, 0.9, 100}, {10, 20, 5, 100, 0.9, 100}},
    {"ratio exactly 0.2 stays", {10, 20, 5, 100, 0.2, 100}, {10, 20, 5, 100, 0.2, 100}},
    {"5000 kHz becomes 3000", {10, 20, 5, 100, 0.8, 5000}, {10, 20, 5, 100, 0.8, 3000}},
    {"0.01 kHz becomes 0.05", {10, 20, 5, 100, 0.8, 0.01}, {10, 20, 5, 100, 0.8, 0.05}},
    {"0 kHz becomes 0.05", {10, 20, 5, 100, 0.8, 0}, {10, 20, 5, 100, 0.8, 0.05}},
    {"negative frequency becomes 0.05", {10, 20, 5, 100, 0.8, -7}, {10, 20, 5, 100, 0.8, 0.05}},
    {"exactly 3000 kHz stays", {10, 20, 5, 100, 0.8, 3000}, {10, 20, 5, 100, 0.8, 3000}},
    {"exactly 0.05 kHz stays", {10, 20, 5, 100, 0.8, 0.05}, {10, 20, 5, 100, 0.8, 0.05}},
    {"every input out of range at once", {-1, -1, -1, -1, -1, -1}, {1, 1.1, 0.1, 6, 0.2, 0.05}},
    {"no upper limit on the dimensions and turns", {1e30, 2e30, 1e30, 1e30, 0.8, 100},
     {1e30, 2e30, 1e30, 1e30, 0.8, 100}},
};
// clang-format on

class LimitInputsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitInputsTest, AppliesTheRulesInOrder) {
  const LimitCase& c = GetParam();
  load(c.before);
  LIMITINPUTS();
  EXPECT_TRUE(InputsAre(c.after));
}

INSTANTIATE_TEST_SUITE_P(Rules, LimitInputsTest, ::testing::ValuesIn(kLimitCases));

struct EntryCheckCase {
  const char* what;
  void (*check)();
  Inputs before;
  Inputs after;
};

std::ostream& operator<<(std::ostream& out, const EntryCheckCase& c) { return out << c.what; }

// Every input starts out of range, so a check that strayed beyond its own input would show.
constexpr Inputs kAllOut = {0.5, 0.3, 0.01, 2, 5, 9000};

// clang-format off
const EntryCheckCase kEntryCheckCases[] = {
    {"CHECKA raises only A", CHECKA, kAllOut, {1, 0.3, 0.01, 2, 5, 9000}},
    {"CHECKB compares with the A in the record, unlimited", CHECKB, kAllOut,
     {0.5, 0.6, 0.01, 2, 5, 9000}},
    {"CHECKC raises only C", CHECKC, kAllOut, {0.5, 0.3, 0.1, 2, 5, 9000}},
    {"CHECKN raises only N", CHECKN, kAllOut, {0.5, 0.3, 0.01, 6, 5, 9000}},
    {"CHECKRATIO lowers a high ratio", CHECKRATIO, kAllOut, {0.5, 0.3, 0.01, 2, 0.9, 9000}},
    {"CHECKRATIO raises a low ratio", CHECKRATIO, {0.5, 0.3, 0.01, 2, 0.05, 9000},
     {0.5, 0.3, 0.01, 2, 0.2, 9000}},
    {"CHECKF lowers a high frequency", CHECKF, kAllOut, {0.5, 0.3, 0.01, 2, 5, 3000}},
    {"CHECKF raises a low frequency", CHECKF, {0.5, 0.3, 0.01, 2, 5, 0.001},
     {0.5, 0.3, 0.01, 2, 5, 0.05}},
    {"values on their limits stay", CHECKB, {10, 10.1, 5, 6, 0.9, 3000},
     {10, 10.1, 5, 6, 0.9, 3000}},
};
// clang-format on

class EntryCheckTest : public ::testing::TestWithParam<EntryCheckCase> {};

TEST_P(EntryCheckTest, TouchesOnlyItsOwnInput) {
  const EntryCheckCase& c = GetParam();
  load(c.before);
  c.check();
  EXPECT_TRUE(InputsAre(c.after));
}

INSTANTIATE_TEST_SUITE_P(Checks, EntryCheckTest, ::testing::ValuesIn(kEntryCheckCases));

TEST(EntryCheckSequenceTest, OutsideDiameterMeetsTheInsideAlreadyRaised) {
  load({0.5, 0.7, 5, 100, 0.8, 100});
  CHECKA();
  CHECKB();
  EXPECT_EQ(design.A, 1);
  EXPECT_EQ(design.B, 1.1);
}

}  // namespace
}  // namespace layerwind
