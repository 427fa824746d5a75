#include "terminal/key_decoder.h"

#include <array>
#include <utility>

namespace layerwind {
namespace {

constexpr unsigned char kEscape = 27;
constexpr unsigned char kBreak = 28;  // Ctrl-\: the terminal's stand-in for Ctrl-Break

// Alt with a key, as the PC BIOS reports it: Esc followed by the key's character.
// Letters of either case give the same code, as Alt-Shift-letter does on the PC.
constexpr std::array<std::pair<char, unsigned char>, 11> kAltPunctuation{{
    {'-', 130},  // Alt-minus
    {'=', 131},  // Alt-equals
    {'[', 26},   // Alt-[
    {']', 27},   // Alt-]
    {';', 39},   // Alt-;
    {'\'', 40},  // Alt-'
    {'`', 41},   // Alt-`
    {'\\', 43},  // Alt-backslash
    {',', 51},   // Alt-comma
    {'.', 52},   // Alt-full stop
    {'/', 53},   // Alt-slash
}};

// The keyboard's letter rows, in scan code order: Q is 16, A is 30, Z is 44.
constexpr std::array<std::pair<const char*, unsigned char>, 3> kAltLetterRows{{
    {"QWERTYUIOP", 16},
    {"ASDFGHJKL", 30},
    {"ZXCVBNM", 44},
}};

std::optional<unsigned char> alt_scan_code(unsigned char byte) {
  if (byte >= '1' && byte <= '9') return static_cast<unsigned char>(120 + (byte - '1'));
  if (byte == '0') return 129;
  const unsigned char upper = (byte >= 'a' && byte <= 'z') ? byte - 32 : byte;
  for (const auto& [letters, first] : kAltLetterRows) {
    for (int i = 0; letters[i] != '\0'; ++i) {
      if (letters[i] == upper) return static_cast<unsigned char>(first + i);
    }
  }
  for (const auto& [character, scan] : kAltPunctuation) {
    if (character == static_cast<char>(byte)) return scan;
  }
  return std::nullopt;
}

// Alt with the keys that send a control code: Backspace (either code), Enter and Tab.
std::optional<unsigned char> alt_control_scan_code(unsigned char byte) {
  switch (byte) {
    case 8:
    case 127:
      return 14;  // Alt-Backspace
    case 13:
      return 28;  // Alt-Enter
    case 9:
      return 165;  // Alt-Tab
    default:
      return std::nullopt;
  }
}

bool is_printable(unsigned char byte) { return byte >= 0x20 && byte <= 0x7e; }
// ECMA-48 parameter (0x30-0x3F) and intermediate (0x20-0x2F) bytes.
bool is_sequence_middle(unsigned char byte) { return byte >= 0x20 && byte <= 0x3f; }
bool is_sequence_final(unsigned char byte) { return byte >= 0x40 && byte <= 0x7e; }

}  // namespace

void KeyDecoder::feed(unsigned char byte) {
  switch (stage_) {
    case Stage::Ground:
      ground_byte(byte);
      return;
    case Stage::Escape:
      escape_byte(byte);
      return;
    case Stage::ControlString:
    case Stage::ShiftThree:
      if (is_sequence_middle(byte) && (stage_ == Stage::ControlString || byte >= 0x30)) {
        sequence_has_content_ = true;
      } else if (is_sequence_final(byte) || is_printable(byte)) {
        stage_ = Stage::Ground;  // a whole sequence nobody knows: dropped
      } else {
        // A control code cannot be part of a sequence: the broken sequence is dropped
        // and the code counts on its own, so a Ctrl-Break is never lost.
        stage_ = Stage::Ground;
        ground_byte(byte);
      }
      return;
  }
}

void KeyDecoder::ground_byte(unsigned char byte) {
  if (byte == kEscape) {
    stage_ = Stage::Escape;
  } else if (byte == kBreak) {
    keys_.push_back(KeyEvent::ctrl_break());
  } else {
    keys_.push_back(KeyEvent::character(byte));
  }
}

void KeyDecoder::escape_byte(unsigned char byte) {
  if (byte == kEscape) {
    keys_.push_back(KeyEvent::character(kEscape));  // Esc twice: the first stands alone
    return;
  }
  if (byte == '[' || byte == 'O') {
    stage_ = byte == '[' ? Stage::ControlString : Stage::ShiftThree;
    sequence_has_content_ = false;
    return;
  }
  stage_ = Stage::Ground;
  if (is_printable(byte)) {
    if (auto scan = alt_scan_code(byte)) keys_.push_back(KeyEvent::extended(*scan));
    return;
  }
  if (auto scan = alt_control_scan_code(byte)) {
    keys_.push_back(KeyEvent::extended(*scan));
    return;
  }
  keys_.push_back(KeyEvent::character(kEscape));
  ground_byte(byte);
}

void KeyDecoder::feed_decoded(KeyEvent key) {
  settle();
  keys_.push_back(key);
}

void KeyDecoder::feed_unknown() { settle(); }

void KeyDecoder::timeout(int elapsed_milliseconds) {
  if (elapsed_milliseconds >= kQuietMilliseconds) settle();
}

void KeyDecoder::settle() {
  const Stage state = std::exchange(stage_, Stage::Ground);
  if (state == Stage::Escape) {
    keys_.push_back(KeyEvent::character(kEscape));
  } else if (state == Stage::ControlString && !sequence_has_content_) {
    keys_.push_back(KeyEvent::extended(*alt_scan_code('[')));  // Esc [ alone is Alt-[
  } else if (state == Stage::ShiftThree && !sequence_has_content_) {
    keys_.push_back(KeyEvent::extended(*alt_scan_code('O')));  // Esc O alone is Alt-O
  }
}

std::optional<KeyEvent> KeyDecoder::take() {
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::clear() {
  keys_.clear();
  stage_ = Stage::Ground;
}

}  // namespace layerwind
