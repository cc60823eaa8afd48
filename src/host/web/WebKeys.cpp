/*
 * Turns the browser's key events into keystrokes for the emulated keyboard. WebModifiers::follow()
 * has to see an event before keystrokesFor() does, since the latter reads the modifiers from it. A
 * press is tried as a named key, then as a letter with modifiers, and last as a character of code
 * page 437.
 */
#include "host/web/WebKeys.h"

#include <array>
#include <utility>

#include "host/CodePage437.h"

namespace vx::host {

namespace {

// The browser's names of the keys that type no text.
constexpr std::array<std::pair<std::string_view, SpecialKey>, 26> kSpecialKeys{{
    {"Enter", SpecialKey::Enter},       {"Escape", SpecialKey::Escape},     {"Backspace", SpecialKey::Backspace},
    {"Tab", SpecialKey::Tab},           {"ArrowUp", SpecialKey::Up},        {"ArrowDown", SpecialKey::Down},
    {"ArrowLeft", SpecialKey::Left},    {"ArrowRight", SpecialKey::Right},  {"Home", SpecialKey::Home},
    {"End", SpecialKey::End},           {"PageUp", SpecialKey::PageUp},     {"PageDown", SpecialKey::PageDown},
    {"Insert", SpecialKey::Insert},     {"Delete", SpecialKey::Delete},     {"F1", SpecialKey::F1},
    {"F2", SpecialKey::F2},             {"F3", SpecialKey::F3},             {"F4", SpecialKey::F4},
    {"F5", SpecialKey::F5},             {"F6", SpecialKey::F6},             {"F7", SpecialKey::F7},
    {"F8", SpecialKey::F8},             {"F9", SpecialKey::F9},             {"F10", SpecialKey::F10},
    {"F11", SpecialKey::F11},           {"F12", SpecialKey::F12},
}};

std::optional<SpecialKey> specialKeyNamed(std::string_view name) {
  for (const auto& [keyName, key] : kSpecialKeys)
    if (keyName == name) return key;
  return std::nullopt;
}

// One character: a name of a key is longer than one UTF-8 sequence.
bool isOneCharacter(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = uint8_t(key[0]);
  // The first byte tells how long the sequence is. An e with an acute accent starts with 0xC3,
  // which means 2 bytes, and has 2; "Shift" starts with a 1-byte character but has 5 bytes, so it
  // is a name.
  const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
  return key.size() == length;
}

}  // namespace

std::optional<SpecialKey> specialKeyOf(const WebKeyEvent& event) { return specialKeyNamed(event.key); }

void WebModifiers::follow(const WebKeyEvent& event) {
  // Only a key's own press or release changes its side; other events leave it as it was.
  if (event.code == "ShiftLeft") held_.leftShift = event.down;
  if (event.code == "ShiftRight") held_.rightShift = event.down;
  if (event.code == "AltLeft") leftAlt_ = event.down;
  // AltGr may arrive as Ctrl and Alt together. If they counted, a character typed with it would be
  // dropped by keystrokesFor() as a Ctrl combination.
  held_.ctrl = event.ctrl && !event.altGraph;
  held_.alt = event.alt && !event.altGraph;
  held_.numLock = event.numLock;
  held_.capsLock = event.capsLock;
}

std::vector<machine::Keystroke> keystrokesFor(const WebKeyEvent& event, const WebModifiers& modifiers) {
  if (!event.down) return {};
  KeyModifiers held = modifiers.held();
  if (auto special = specialKeyNamed(event.key)) return {specialKeystroke(*special, held)};
  if (!isOneCharacter(event.key)) return {};  // a modifier or another key that types nothing
  // Named keys above take either Alt; for characters only the left one counts, so the right one
  // can still type text.
  held.alt = modifiers.leftAlt();
  char letter = event.key[0];
  // Shift or Caps Lock makes the browser send "A"; the lookup gets "a" either way, with Shift
  // still told by `held`.
  if (letter >= 'A' && letter <= 'Z') letter = char(letter - 'A' + 'a');
  if (auto keystroke = letterKeystroke(letter, held)) return {*keystroke};
  // A combination without a keystroke of its own types nothing, rather than the plain character.
  if (held.ctrl || held.alt) return {};
  std::vector<machine::Keystroke> keys;
  for (char c : utf8ToCp437(event.key)) {
    const auto code = uint8_t(c);
    keys.push_back({code, machine::Keyboard::scanCodeFor(code)});
  }
  return keys;
}

}  // namespace vx::host
