// SPDX-License-Identifier: MIT
// A terminal with no terminal behind it: keys come from a script, and the last screen shown
// is kept, so that tests and the screenshot tool can see what a user would have seen.
#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "console/terminal.h"

namespace layerwind {

// Exit status of the End event given when the script has run out of keys.
inline constexpr int kScriptExhausted = -1;

class ScriptedTerminal : public Terminal {
 public:
  // Each character of `text` as a key; "\r" is Enter, "\x1b" Esc.
  ScriptedTerminal& type(std::string_view text) {
    for (char c : text) keys_.push_back(KeyEvent::character(static_cast<unsigned char>(c)));
    return *this;
  }
  ScriptedTerminal& extended(unsigned char scan_code) {
    keys_.push_back(KeyEvent::extended(scan_code));
    return *this;
  }
  ScriptedTerminal& key(KeyEvent event) {
    keys_.push_back(event);
    return *this;
  }

  void show(const Screen& screen) override {
    last_shown_ = screen;
    ++shows_;
  }

  KeyEvent next_key() override {
    if (keys_.empty()) return KeyEvent::end(kScriptExhausted);
    KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
  }

  void discard_typeahead() override {
    discarded_ += keys_.size();
    keys_.clear();
  }

  const Screen& last_shown() const { return last_shown_; }
  int shows() const { return shows_; }
  size_t keys_left() const { return keys_.size(); }
  size_t discarded() const { return discarded_; }

 private:
  std::deque<KeyEvent> keys_;
  Screen last_shown_;
  int shows_ = 0;
  size_t discarded_ = 0;
};

}  // namespace layerwind
