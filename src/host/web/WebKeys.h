#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/KeyMapping.h"

namespace vx::host {

// A key pressed or let go, as the browser's keyboard event tells it.
struct WebKeyEvent {
  std::string key;   // KeyboardEvent.key: the character typed, or the key's name ("ArrowUp")
  std::string code;  // KeyboardEvent.code: the physical key ("ShiftLeft", "KeyA")
  bool down = true;
  bool ctrl = false, alt = false, numLock = false, capsLock = false;
  bool altGraph = false;  // AltGr held, which some systems report as Ctrl and Alt
};

// The modifier keys held, followed from the keys' presses and releases (the event tells only
// that some Shift is held, not which).
class WebModifiers {
 public:
  void follow(const WebKeyEvent& event);
  // Let go of everything (the page lost the focus).
  void release() { *this = {}; }
  const KeyModifiers& held() const { return held_; }
  // Alt on the left: the right one is AltGr on many layouts, which types text.
  bool leftAlt() const { return leftAlt_; }

 private:
  KeyModifiers held_;
  bool leftAlt_ = false;
};

// The key that types no text, by its browser name; nothing for others.
std::optional<SpecialKey> specialKeyOf(const WebKeyEvent& event);

// What a key press types into the keyboard buffer: nothing for modifier keys and keys that
// type nothing, one keystroke for special keys and Ctrl or Alt with a letter, the code page
// 437 bytes of a character.
std::vector<machine::Keystroke> keystrokesFor(const WebKeyEvent& event, const WebModifiers& modifiers);

}  // namespace vx::host
