#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace layerwind {
namespace {

std::string describe(const KeyEvent& key) {
  switch (key.kind) {
    case KeyEvent::Kind::Character:
      return "chr " + std::to_string(key.code);
    case KeyEvent::Kind::Extended:
      return "ext " + std::to_string(key.code);
    case KeyEvent::Kind::Break:
      return "break";
    case KeyEvent::Kind::End:
      return "end " + std::to_string(key.status);
  }
  return "?";
}

// One thing that happens to the decoder: bytes arrive, the input stays quiet for a while,
// or the terminal library hands over a key it decoded (or one it did not know).
struct Quiet {
  int milliseconds;
};
struct Decoded {
  KeyEvent key;
};
struct Unknown {};
using Step = std::variant<std::string, Quiet, Decoded, Unknown>;

struct DecoderCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> keys;
  bool still_waiting = false;
};

void PrintTo(const DecoderCase& test, std::ostream* out) { *out << test.name; }

std::vector<std::string> run(KeyDecoder& decoder, const std::vector<Step>& steps) {
  std::vector<std::string> keys;
  auto collect = [&] {
    while (auto key = decoder.take()) keys.push_back(describe(*key));
  };
  for (const Step& step : steps) {
    if (const auto* bytes = std::get_if<std::string>(&step)) {
      for (char byte : *bytes) decoder.feed(static_cast<unsigned char>(byte));
    } else if (const auto* quiet = std::get_if<Quiet>(&step)) {
      decoder.timeout(quiet->milliseconds);
    } else if (const auto* decoded = std::get_if<Decoded>(&step)) {
      decoder.feed_decoded(decoded->key);
    } else {
      decoder.feed_unknown();
    }
    collect();
  }
  return keys;
}

constexpr Quiet kLongEnough{KeyDecoder::kQuietMilliseconds};
constexpr Quiet kTooShort{KeyDecoder::kQuietMilliseconds - 1};
const std::string kEsc = "\x1b";

const DecoderCase kCases[] = {
    {"a plain character", {"a"}, {"chr 97"}},
    {"characters in the order typed", {"q1["}, {"chr 113", "chr 49", "chr 91"}},
    {"Ctrl-C is a character", {"\x03"}, {"chr 3"}},
    {"Ctrl-backslash is Ctrl-Break", {"\x1c"}, {"break"}},
    {"Ctrl-@ is character 0", {std::string(1, '\0')}, {"chr 0"}},
    {"codes from 128 up are characters", {"\x80\xff"}, {"chr 128", "chr 255"}},
    {"Esc waits for the input to go quiet", {kEsc, kTooShort}, {}, true},
    {"Esc alone once the input is quiet", {kEsc, kLongEnough}, {"chr 27"}},
    {"Esc between characters", {"a" + kEsc, kLongEnough, "b"}, {"chr 97", "chr 27", "chr 98"}},
    {"Esc twice", {kEsc + kEsc, kLongEnough}, {"chr 27", "chr 27"}},
    {"Alt with a lower-case letter", {kEsc + "x"}, {"ext 45"}},
    {"Alt with an upper-case letter", {kEsc + "X"}, {"ext 45"}},
    {"Alt-Q, the first of its row", {kEsc + "q"}, {"ext 16"}},
    {"Alt-P, the last of its row", {kEsc + "p"}, {"ext 25"}},
    {"Alt-A", {kEsc + "a"}, {"ext 30"}},
    {"Alt-L", {kEsc + "l"}, {"ext 38"}},
    {"Alt-Z", {kEsc + "z"}, {"ext 44"}},
    {"Alt-M", {kEsc + "m"}, {"ext 50"}},
    {"Alt-1", {kEsc + "1"}, {"ext 120"}},
    {"Alt-9", {kEsc + "9"}, {"ext 128"}},
    {"Alt-0", {kEsc + "0"}, {"ext 129"}},
    {"Alt-minus", {kEsc + "-"}, {"ext 130"}},
    {"Alt-]", {kEsc + "]"}, {"ext 27"}},
    {"Alt with a key the PC gives no code: nothing", {kEsc + "!"}, {}},
    {"Alt-Backspace as DEL", {kEsc + "\x7f"}, {"ext 14"}},
    {"Alt-Backspace as Ctrl-H", {kEsc + "\x08"}, {"ext 14"}},
    {"Alt-Enter", {kEsc + "\r"}, {"ext 28"}},
    {"Alt-Tab", {kEsc + "\t"}, {"ext 165"}},
    {"Esc then Ctrl-Break keeps the break", {kEsc + "\x1c"}, {"chr 27", "break"}},
    {"Esc [ alone is Alt-[", {kEsc + "[", kLongEnough}, {"ext 26"}},
    {"Esc O alone is Alt-O", {kEsc + "O", kLongEnough}, {"ext 24"}},
    {"an unknown CSI sequence is dropped whole", {kEsc + "[1;8A" + "a"}, {"chr 97"}},
    {"a CSI sequence with intermediates", {kEsc + "[ q" + "a"}, {"chr 97"}},
    {"a private CSI sequence", {kEsc + "[?25h"}, {}},
    {"an SS3 sequence is dropped whole", {kEsc + "OA" + "[", kLongEnough}, {"chr 91"}},
    {"an SS3 sequence with a parameter", {kEsc + "O5P" + "x"}, {"chr 120"}},
    {"a CSI sequence cut short by quiet is dropped", {kEsc + "[1;", kLongEnough, "a"}, {"chr 97"}},
    {"a CSI sequence still arriving waits", {kEsc + "[1;", kTooShort, "5D"}, {}},
    {"a control code breaks a sequence and counts", {kEsc + "[1\x1c"}, {"break"}},
    {"Esc inside a sequence starts a new one", {kEsc + "[1" + kEsc + "x"}, {"ext 45"}},
    {"sequences back to back", {kEsc + "[1;8A" + kEsc + "[1;8B"}, {}},
    {"a decoded key ends a lone Esc",
     {kEsc, Decoded{KeyEvent::extended(72)}},
     {"chr 27", "ext 72"}},
    {"a decoded key after a sequence start",
     {kEsc + "[2", Decoded{KeyEvent::extended(80)}},
     {"ext 80"}},
    {"a decoded character", {Decoded{KeyEvent::character(13)}}, {"chr 13"}},
    {"an unknown decoded key ends a lone Esc", {kEsc, Unknown{}}, {"chr 27"}},
    {"an unknown decoded key alone is nothing", {Unknown{}}, {}},
};

class KeyDecoderCases : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(KeyDecoderCases, DecodesEachPressAsOneKey) {
  const DecoderCase& test = GetParam();
  KeyDecoder decoder;
  EXPECT_EQ(run(decoder, test.steps), test.keys) << test.name;
  EXPECT_EQ(decoder.waiting(), test.still_waiting) << test.name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, KeyDecoderCases, ::testing::ValuesIn(kCases));

TEST(KeyDecoder, ClearDropsDecodedKeysAndHalfSequences) {
  KeyDecoder decoder;
  run(decoder, {"ab" + kEsc + "[1"});
  decoder.clear();
  EXPECT_FALSE(decoder.waiting());
  EXPECT_EQ(run(decoder, {"A"}), std::vector<std::string>{"chr 65"});
}

}  // namespace
}  // namespace layerwind
