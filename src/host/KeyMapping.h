#pragma once
#include <cstdint>
#include <optional>

#include "machine/Keyboard.h"

namespace vx::host {

// The keys that type no text, as the window front end names them.
// clang-format off
enum class SpecialKey {
  Enter, Escape, Backspace, Tab,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

// The modifier keys held.
struct KeyModifiers {
  bool leftShift = false;
  bool rightShift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
  bool capsLock = false;
  bool shift() const { return leftShift || rightShift; }
};

// What the BIOS puts into the keyboard buffer for a special key: extended keys come with
// ASCII 0 and their scan code.
machine::Keystroke specialKeystroke(SpecialKey key, KeyModifiers modifiers);

// Ctrl or Alt with a letter ('a' to 'z'): Ctrl gives the control code (1 to 26), Alt ASCII 0;
// both with the letter's scan code. Nothing for a letter typed plainly.
std::optional<machine::Keystroke> letterKeystroke(char letter, KeyModifiers modifiers);

// The shift flags at 0040:0017: bit 0 right shift, 1 left shift, 2 ctrl, 3 alt, 5 num lock,
// 6 caps lock.
uint8_t biosShiftFlags(KeyModifiers modifiers);

}  // namespace vx::host
