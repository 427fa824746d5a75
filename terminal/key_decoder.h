// Turns the codes the terminal library hands over into keys. The library decodes the
// escape sequences its terminal description knows; this decoder deals with the rest, so
// that one press is always one key: a bare Esc, Esc with a printable character (Alt with
// that key), and sequences the library did not recognise, which are dropped whole.
//
// A pure parser: it is fed one code at a time and told how long the input has been quiet,
// and it never looks at a clock or a terminal.
#pragma once

#include <deque>
#include <optional>

#include "console/terminal.h"

namespace layerwind {

class KeyDecoder {
 public:
  // How long the input must stay quiet after Esc, or inside a sequence, before the decoder
  // stops waiting for the rest.
  static constexpr int kQuietMilliseconds = 25;

  // One byte of input, 0 to 255.
  void feed(unsigned char byte);

  // A key the terminal library decoded itself. It ends any sequence being read.
  void feed_decoded(KeyEvent key);

  // A key the terminal library decoded that has no meaning here: it still ends whatever
  // sequence was being read.
  void feed_unknown();

  // The input has been quiet for `elapsed_milliseconds` since the last code fed.
  void timeout(int elapsed_milliseconds);

  // True while the decoder holds an incomplete sequence and needs more input or a timeout.
  bool waiting() const { return stage_ != Stage::Ground; }

  // True when a decoded key is waiting to be taken.
  bool has_key() const { return !keys_.empty(); }

  // The next decoded key, in the order typed.
  std::optional<KeyEvent> take();

  // Forgets the keys decoded and any incomplete sequence.
  void clear();

 private:
  enum class Stage {
    Ground,         // between keys
    Escape,         // after a lone Esc
    ControlString,  // inside ESC [ ... (parameters and intermediates until a final byte)
    ShiftThree,     // after ESC O, before its one final byte
  };

  void settle();  // gives up on an incomplete sequence: a lone Esc is a key, the rest drop
  void ground_byte(unsigned char byte);
  void escape_byte(unsigned char byte);

  Stage stage_ = Stage::Ground;
  bool sequence_has_content_ = false;  // anything after ESC [ yet
  std::deque<KeyEvent> keys_;
};

}  // namespace layerwind
