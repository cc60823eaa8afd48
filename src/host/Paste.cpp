/*
 * Turns pasted text into a queue of keystrokes and hands them to the keyboard in order. Adding
 * only queues, so feed has to be called repeatedly until the queue is empty.
 */
#include "host/Paste.h"

#include "host/CodePage437.h"

namespace vx::host {

namespace {

machine::Keystroke keyOf(uint8_t code) { return {code, machine::Keyboard::scanCodeFor(code)}; }

}  // namespace

PasteQueue::Added PasteQueue::add(std::string_view text) {
  Added added;
  const size_t before = keys_.size();
  for (size_t i = 0; i < text.size();) {
    if (keys_.size() >= kMostWaiting) {
      added.cut = true;
      break;
    }
    const char32_t c = nextUtf8Character(text, i);
    if (c == U'\r' || c == U'\n') {
      // Decoding has already moved i past the CR, so text[i] is the character after it.
      if (c == U'\r' && i < text.size() && text[i] == '\n') ++i;
      keys_.push_back(keyOf('\r'));
    } else if (c == U'\t') {
      keys_.push_back(keyOf('\t'));
    } else if (auto code = unicodeToCp437(c)) {
      keys_.push_back(keyOf(*code));
    } else {
      ++added.skipped;
    }
  }
  added.keys = keys_.size() - before;
  return added;
}

bool PasteQueue::feed(machine::Keyboard& keyboard) {
  bool moved = false;
  // A key is removed only once push has accepted it, so a refused key stays first in line.
  while (!keys_.empty() && keyboard.pending() < kKeysAhead && keyboard.push(keys_.front())) {
    keys_.pop_front();
    moved = true;
  }
  return moved;
}

}  // namespace vx::host
