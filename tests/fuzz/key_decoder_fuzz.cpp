// The key decoder fed arbitrary input: bytes, quiet spells of any length, and keys the
// terminal library decoded (or did not know). Its keys are checked, after every event,
// against a description of what a stream of codes means, written out below from the
// framing of terminal escape sequences.
//
// The input falls into tokens:
//  - a sequence: Esc then "[" (or "O"), its parameter and intermediate codes, up to and
//    including its final code; or cut short by a code that cannot belong to it, by a quiet
//    spell or by a decoded key, which then count on their own;
//  - an Alt key: Esc then a printable code, or Backspace (8 or 127), Enter or Tab;
//  - a lone Esc: Esc then a quiet spell, a decoded key, another Esc, or a code that can
//    follow nothing (another control code, or 128 and up);
//  - a plain code: any other byte.
// A quiet spell shorter than the decoder's wait changes nothing.
//
// What must hold, after every event:
//  - nothing lost: each plain code gives its character (28, Ctrl-\, gives Ctrl-Break), each
//    lone Esc gives character 27 and each decoded key gives itself, as soon as the token is
//    complete;
//  - nothing duplicated, and no sequence leaks: a sequence or an Alt key gives at most one
//    key, and never a character; nothing else gives a key at all;
//  - every byte consumed: once the input has been quiet for the decoder's wait, it holds
//    nothing and waits for nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

using layerwind::KeyDecoder;
using layerwind::KeyEvent;

constexpr unsigned char kEscape = 27;
constexpr int kWait = KeyDecoder::kQuietMilliseconds;

struct Event {
  enum class Kind { Byte, Quiet, Decoded, Unknown } kind = Kind::Byte;
  unsigned char byte = 0;
  int milliseconds = 0;
  KeyEvent key;
};

// Most input bytes are fed as they are; the last sixteen values introduce the other events,
// and a byte of their range itself.
std::vector<Event> events_of(const std::uint8_t* data, std::size_t size) {
  std::vector<Event> events;
  std::size_t at = 0;
  auto next = [&]() -> unsigned char { return at < size ? data[at++] : 0; };
  while (at < size) {
    const unsigned char op = next();
    Event event;
    if (op < 0xF0) {
      event.byte = op;
    } else if (op < 0xF4) {
      event.byte = next();
    } else if (op < 0xF8) {
      event.kind = Event::Kind::Quiet;
      const unsigned char high = next();
      event.milliseconds = static_cast<std::int16_t>(high << 8 | next());
    } else if (op < 0xFC) {
      event.kind = Event::Kind::Decoded;
      const unsigned char kind = next();
      const unsigned char code = next();
      event.key = kind % 3 == 0   ? KeyEvent::character(code)
                  : kind % 3 == 1 ? KeyEvent::extended(code)
                                  : KeyEvent::ctrl_break();
    } else {
      event.kind = Event::Kind::Unknown;
    }
    events.push_back(event);
  }
  return events;
}

// One key the description allows at a point: exactly `key`, or at most one two-code key.
struct Slot {
  bool exact = true;
  KeyEvent key;
};

Slot exactly(KeyEvent key) { return {true, key}; }
Slot at_most_one_extended() { return {false, {}}; }
Slot character_of(unsigned char byte) {
  return exactly(byte == 28 ? KeyEvent::ctrl_break() : KeyEvent::character(byte));
}

bool printable(unsigned char c) { return c >= 0x20 && c <= 0x7e; }
bool alt_control(unsigned char c) { return c == 8 || c == 127 || c == 13 || c == 9; }

// For each event, the keys that must appear once it has been fed; one more entry for the
// final quiet spell.
class Description {
 public:
  explicit Description(const std::vector<Event>& events)
      : events_(events), slots_(events.size() + 1) {
    std::size_t at = 0;
    while (at < events_.size()) at = token(at);
  }
  const std::vector<Slot>& at(std::size_t index) const { return slots_[index]; }

 private:
  bool is_byte(std::size_t index) const {
    return index < events_.size() && events_[index].kind == Event::Kind::Byte;
  }
  // The next event that is not a quiet spell too short to count.
  std::size_t skip_short_quiet(std::size_t index) const {
    while (index < events_.size() && events_[index].kind == Event::Kind::Quiet &&
           events_[index].milliseconds < kWait) {
      ++index;
    }
    return index;
  }

  // Reads the token starting at `index`; returns where the next one starts.
  std::size_t token(std::size_t index) {
    const Event& event = events_[index];
    if (event.kind == Event::Kind::Decoded) slots_[index].push_back(exactly(event.key));
    if (event.kind != Event::Kind::Byte) return index + 1;
    if (event.byte != kEscape) {
      slots_[index].push_back(character_of(event.byte));
      return index + 1;
    }
    const std::size_t after = skip_short_quiet(index + 1);
    if (!is_byte(after) || events_[after].byte == kEscape) {
      slots_[after].push_back(exactly(KeyEvent::character(kEscape)));
      return after;
    }
    const unsigned char byte = events_[after].byte;
    if (byte == '[' || byte == 'O') return sequence(after + 1, byte == '[');
    if (printable(byte) || alt_control(byte)) {
      slots_[after].push_back(at_most_one_extended());
      return after + 1;
    }
    slots_[after].push_back(exactly(KeyEvent::character(kEscape)));
    return after;
  }

  // The body of a sequence from `index`; `control_string` for Esc "[", else Esc "O".
  std::size_t sequence(std::size_t index, bool control_string) {
    for (;;) {
      index = skip_short_quiet(index);
      if (!is_byte(index)) {
        slots_[index].push_back(at_most_one_extended());  // cut short
        return index;
      }
      const unsigned char byte = events_[index].byte;
      const bool middle =
          control_string ? byte >= 0x20 && byte <= 0x3f : byte >= 0x30 && byte <= 0x3f;
      if (middle) {
        ++index;
        continue;
      }
      slots_[index].push_back(at_most_one_extended());
      // A printable code ends the sequence as its final code; any other cuts it short and
      // counts on its own.
      return printable(byte) ? index + 1 : index;
    }
  }

  const std::vector<Event>& events_;
  std::vector<std::vector<Slot>> slots_;
};

bool same(const KeyEvent& a, const KeyEvent& b) {
  return a.kind == b.kind && a.code == b.code && a.status == b.status;
}

// Whether `keys` from position `from` on are exactly what `slots` from `slot` on allow.
bool matches(const std::vector<KeyEvent>& keys, std::size_t from, const std::vector<Slot>& slots,
             std::size_t slot) {
  if (slot == slots.size()) return from == keys.size();
  const Slot& wanted = slots[slot];
  if (wanted.exact) {
    return from < keys.size() && same(keys[from], wanted.key) &&
           matches(keys, from + 1, slots, slot + 1);
  }
  if (matches(keys, from, slots, slot + 1)) return true;
  return from < keys.size() && keys[from].kind == KeyEvent::Kind::Extended &&
         matches(keys, from + 1, slots, slot + 1);
}

std::string describe(const std::vector<KeyEvent>& keys) {
  std::string text;
  for (const KeyEvent& key : keys) {
    switch (key.kind) {
      case KeyEvent::Kind::Character:
        text += " chr " + std::to_string(key.code);
        break;
      case KeyEvent::Kind::Extended:
        text += " ext " + std::to_string(key.code);
        break;
      case KeyEvent::Kind::Break:
        text += " break";
        break;
      case KeyEvent::Kind::End:
        text += " end";
        break;
    }
  }
  return text.empty() ? " nothing" : text;
}

std::string describe(const std::vector<Slot>& slots) {
  std::string text;
  for (const Slot& slot : slots) {
    text += slot.exact ? describe(std::vector<KeyEvent>{slot.key}) : " [at most one ext]";
  }
  return text.empty() ? " nothing" : text;
}

void check(KeyDecoder& decoder, const Description& description, std::size_t index) {
  std::vector<KeyEvent> keys;
  while (auto key = decoder.take()) keys.push_back(*key);
  if (!matches(keys, 0, description.at(index), 0)) {
    std::fprintf(stderr, "after event %zu the decoder gave%s where%s was due\n", index,
                 describe(keys).c_str(), describe(description.at(index)).c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Event> events = events_of(data, size);
  const Description description(events);
  KeyDecoder decoder;
  for (std::size_t index = 0; index < events.size(); ++index) {
    const Event& event = events[index];
    switch (event.kind) {
      case Event::Kind::Byte:
        decoder.feed(event.byte);
        break;
      case Event::Kind::Quiet:
        decoder.timeout(event.milliseconds);
        break;
      case Event::Kind::Decoded:
        decoder.feed_decoded(event.key);
        break;
      case Event::Kind::Unknown:
        decoder.feed_unknown();
        break;
    }
    check(decoder, description, index);
  }
  decoder.timeout(kWait);
  check(decoder, description, events.size());
  if (decoder.waiting() || decoder.has_key()) {
    std::fputs("the decoder still holds input after the input went quiet\n", stderr);
    std::abort();
  }
  return 0;
}
