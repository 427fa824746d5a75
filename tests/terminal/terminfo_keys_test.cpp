#include "terminal/terminfo_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace layerwind {
namespace {

// A terminal defining the capabilities named, each with a key code of its own.
class FakeTerminal {
 public:
  explicit FakeTerminal(std::initializer_list<const char*> capabilities) {
    int next_code = 0x200;
    for (const char* name : capabilities) codes_[name] = next_code++;
  }

  int code_of(const std::string& capability) const {
    const auto found = codes_.find(capability);
    return found == codes_.end() ? 0 : found->second;
  }

  std::unordered_map<int, KeyEvent> table() const {
    return terminfo_key_table([this](const char* capability) { return code_of(capability); });
  }

 private:
  std::map<std::string, int> codes_;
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
    EXPECT_EQ(keys.begin()->first, terminal.code_of(test.capability)) << test.capability;
  }
}

TEST(TerminfoKeys, KeysWithoutAPcCodeAndMissingCapabilitiesGiveNothing) {
  // Ctrl-Shift function keys (kf37 to kf48) have no PC scan code; kf64 is beyond terminfo.
  EXPECT_TRUE((FakeTerminal{"kf37", "kf48", "kf61", "kf64", "kmous", "kUP7"}.table().empty()));
  EXPECT_TRUE(FakeTerminal{}.table().empty());
}

}  // namespace
}  // namespace layerwind
