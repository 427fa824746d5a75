// SPDX-License-Identifier: MIT
#include "terminal/terminfo_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace layerwind {
namespace {

// A terminal defining the capabilities named, each with a sequence of its own.
class FakeTerminal {
 public:
  explicit FakeTerminal(std::initializer_list<const char*> capabilities) {
    int next = 200;
    for (const char* name : capabilities) sequences_[name] = "\x1b[" + std::to_string(next++) + "~";
  }

  std::string string_of(const std::string& capability) const {
    const auto found = sequences_.find(capability);
    return found == sequences_.end() ? std::string() : found->second;
  }

  KeySequences table() const {
    return terminfo_key_sequences([this](const char* capability) { return string_of(capability); });
  }

 private:
  std::map<std::string, std::string> sequences_;
};

bool same_key(const KeyEvent& a, const KeyEvent& b) {
  return a.kind == b.kind && a.code == b.code && a.status == b.status;
}

TEST(TerminfoKeys, EachCapabilityGivesThePcKey) {
  const struct {
    const char* capability;
    KeyEvent key;
  } cases[] = {
      {"kcuu1", KeyEvent::extended(72)}, {"kcub1", KeyEvent::extended(75)},
      {"kdch1", KeyEvent::extended(83)}, {"kb2", KeyEvent::extended(76)},
      {"kcbt", KeyEvent::extended(15)},  {"kent", KeyEvent::character(13)},
      {"kbs", KeyEvent::character(8)},   {"kRIT5", KeyEvent::extended(116)},
      {"kDC3", KeyEvent::extended(163)}, {"kf1", KeyEvent::extended(59)},
      {"kf10", KeyEvent::extended(68)},  {"kf11", KeyEvent::extended(133)},
      {"kf12", KeyEvent::extended(134)}, {"kf13", KeyEvent::extended(84)},   // Shift-F1
      {"kf22", KeyEvent::extended(93)},  {"kf24", KeyEvent::extended(136)},  // Shift-F12
      {"kf25", KeyEvent::extended(94)},  {"kf36", KeyEvent::extended(138)},  // Ctrl-F12
      {"kf49", KeyEvent::extended(104)}, {"kf58", KeyEvent::extended(113)},  // Alt-F10
      {"kf60", KeyEvent::extended(140)},                                     // Alt-F12
  };
  for (const auto& test : cases) {
    const FakeTerminal terminal{test.capability};
    const auto keys = terminal.table();
    ASSERT_EQ(keys.size(), 1u) << test.capability;
    EXPECT_TRUE(same_key(keys.begin()->second, test.key)) << test.capability;
    EXPECT_EQ(keys.begin()->first, terminal.string_of(test.capability)) << test.capability;
  }
}

TEST(TerminfoKeys, KeysWithoutAPcCodeAndMissingCapabilitiesGiveNothing) {
  // Ctrl-Shift function keys (kf37 to kf48) have no PC scan code; kf64 is beyond terminfo.
  EXPECT_TRUE((FakeTerminal{"kf37", "kf48", "kf61", "kf64", "kmous", "kUP7"}.table().empty()));
  EXPECT_TRUE(FakeTerminal{}.table().empty());
}

// Shift-Up is named twice (kri and kUP); terminals give both the same sequence, which must
// still be one key, and Backspace's DEL must still be Backspace.
TEST(TerminfoKeys, OneSequenceIsOneKey) {
  const KeySequences keys = terminfo_key_sequences([](const char* capability) -> std::string {
    const std::string name = capability;
    if (name == "kri" || name == "kUP") return "\x1b[1;2A";
    if (name == "kbs") return "\x7f";
    return {};
  });
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_TRUE(same_key(keys.at("\x1b[1;2A"), KeyEvent::extended(72)));
  EXPECT_TRUE(same_key(keys.at("\x7f"), KeyEvent::character(8)));
}

}  // namespace
}  // namespace layerwind
