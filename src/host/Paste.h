#pragma once
#include <cstddef>
#include <deque>
#include <string_view>

#include "machine/Keyboard.h"

namespace vx::host {

// Text pasted into the emulated keyboard: the keys it types wait here and move into the
// keyboard buffer as it drains, so that a text of any length arrives whole.
class PasteQueue {
 public:
  // Keys are fed while the buffer holds fewer than this: the BIOS ring's 15.
  static constexpr size_t kKeysAhead = 15;
  // The most keys that wait at once (a megabyte of text is twenty minutes of typing at the
  // fastest a script reads keys, and its keys take 2 MB).
  static constexpr size_t kMostWaiting = size_t(1) << 20;

  struct Added {
    size_t keys = 0;     // the keys queued
    size_t skipped = 0;  // the characters left out: no code page 437 form, or malformed
    bool cut = false;    // the text went on past kMostWaiting keys waiting: the rest is left out
  };
  // Queues the keys of a UTF-8 text: each character as its code page 437 key, CR LF, LF and a
  // lone CR as Enter, a tab as Tab. Other control characters, characters that code page 437
  // lacks and malformed bytes are skipped.
  Added add(std::string_view text);

  // Moves keys into the keyboard buffer while it holds fewer than kKeysAhead; true when any moved.
  bool feed(machine::Keyboard& keyboard);

  bool empty() const { return keys_.empty(); }
  size_t size() const { return keys_.size(); }

 private:
  std::deque<machine::Keystroke> keys_;
};

}  // namespace vx::host
