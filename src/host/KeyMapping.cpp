/*
 * Maps a pressed key and its held modifiers to the ASCII and scan code pair for the keyboard
 * buffer, and the modifiers alone to a flag byte. No state is kept, so the calls may come in any
 * order. Function keys take the default branch of the special key switch into a table of base
 * codes; a plain letter is turned down, so the caller has to type it by another route.
 */
#include "host/KeyMapping.h"

namespace vx::host {

namespace {

constexpr uint8_t kF1 = 0x3B, kF11 = 0x85;
// Shifted, with Ctrl and with Alt, F1 to F10 report their own runs of scan codes.
constexpr uint8_t kShiftF1 = 0x54, kCtrlF1 = 0x5E, kAltF1 = 0x68;
constexpr uint8_t kShiftF11 = 0x87, kCtrlF11 = 0x89, kAltF11 = 0x8B;

// Alt wins over Ctrl and Ctrl over Shift when several are held. Shift+F3 gives 0x54 + 2 = 0x56,
// Ctrl+F12 gives 0x89 + 1 = 0x8A.
machine::Keystroke functionKeystroke(int index, KeyModifiers m) {  // index 0 is F1
  if (index >= 10) {
    int k = index - 10;
    uint8_t base = m.alt ? kAltF11 : m.ctrl ? kCtrlF11 : m.shift() ? kShiftF11 : kF11;
    return {0, uint8_t(base + k)};
  }
  uint8_t base = m.alt ? kAltF1 : m.ctrl ? kCtrlF1 : m.shift() ? kShiftF1 : kF1;
  return {0, uint8_t(base + index)};
}

}  // namespace

machine::Keystroke specialKeystroke(SpecialKey key, KeyModifiers m) {
  switch (key) {
    case SpecialKey::Enter:
      return {uint8_t(m.ctrl ? 10 : 13), 0x1C};
    case SpecialKey::Escape:
      return {27, 0x01};
    case SpecialKey::Backspace:
      return {8, 0x0E};
    case SpecialKey::Tab:
      return m.shift() ? machine::Keystroke{0, 0x0F} : machine::Keystroke{9, 0x0F};
    case SpecialKey::Up:
      return {0, 0x48};
    case SpecialKey::Down:
      return {0, 0x50};
    case SpecialKey::Left:
      return {0, 0x4B};
    case SpecialKey::Right:
      return {0, 0x4D};
    case SpecialKey::Home:
      return {0, 0x47};
    case SpecialKey::End:
      return {0, 0x4F};
    case SpecialKey::PageUp:
      return {0, 0x49};
    case SpecialKey::PageDown:
      return {0, 0x51};
    case SpecialKey::Insert:
      return {0, 0x52};
    case SpecialKey::Delete:
      return {0, 0x53};
    default:
      // Needs F1 to F12 to stay consecutive and last in the enumeration: a key added after F12
      // would arrive as index 12 and report 0x87, which is Shift+F11.
      return functionKeystroke(int(key) - int(SpecialKey::F1), m);
  }
}

std::optional<machine::Keystroke> letterKeystroke(char letter, KeyModifiers m) {
  if (letter < 'a' || letter > 'z' || !(m.ctrl || m.alt)) return std::nullopt;
  uint8_t scan = machine::Keyboard::scanCodeFor(uint8_t(letter));
  // Tested before Ctrl is used, so Ctrl+Alt with a letter counts as Alt.
  if (m.alt) return machine::Keystroke{0, scan};
  return machine::Keystroke{uint8_t(letter - 'a' + 1), scan};
}

uint8_t biosShiftFlags(KeyModifiers m) {
  return uint8_t((m.rightShift ? 0x01 : 0) | (m.leftShift ? 0x02 : 0) | (m.ctrl ? 0x04 : 0) |
                 (m.alt ? 0x08 : 0) | (m.numLock ? 0x20 : 0) | (m.capsLock ? 0x40 : 0));
}

}  // namespace vx::host
