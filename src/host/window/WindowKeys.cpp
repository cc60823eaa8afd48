/*
 * Turns SDL key events into the BIOS-style keys and keystrokes of the emulated keyboard. One
 * lookup recognises the keys that type no text, and both public key functions go through it, so
 * they agree on what the keypad means under Num Lock. Keystrokes try that lookup first and then
 * the letters; an empty result leaves the key to others. Nothing here keeps state: the modifiers
 * come from the event itself.
 */
#include "host/window/WindowKeys.h"

namespace vx::host {

namespace {

std::optional<SpecialKey> specialKeyFor(SDL_Keycode code, bool numLock) {
  switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return SpecialKey::Enter;
    case SDLK_ESCAPE:
      return SpecialKey::Escape;
    case SDLK_BACKSPACE:
      return SpecialKey::Backspace;
    case SDLK_TAB:
      return SpecialKey::Tab;
    case SDLK_UP:
      return SpecialKey::Up;
    case SDLK_DOWN:
      return SpecialKey::Down;
    case SDLK_LEFT:
      return SpecialKey::Left;
    case SDLK_RIGHT:
      return SpecialKey::Right;
    case SDLK_HOME:
      return SpecialKey::Home;
    case SDLK_END:
      return SpecialKey::End;
    case SDLK_PAGEUP:
      return SpecialKey::PageUp;
    case SDLK_PAGEDOWN:
      return SpecialKey::PageDown;
    case SDLK_INSERT:
      return SpecialKey::Insert;
    case SDLK_DELETE:
      return SpecialKey::Delete;
    default:
      break;
  }
  // Needs F1 to F12 to be consecutive in SpecialKey as they are in SDL: SDLK_F3 is SDLK_F1 + 2, so
  // it gives the value two after SpecialKey::F1.
  if (code >= SDLK_F1 && code <= SDLK_F12)
    return SpecialKey(int(SpecialKey::F1) + int(code - SDLK_F1));
  // Must follow the first switch, so that keypad Enter counts as Enter whatever Num Lock says.
  // Keypad 8 is Up with Num Lock off and no special key with it on.
  if (numLock) return std::nullopt;  // the keypad types digits
  switch (code) {
    case SDLK_KP_8:
      return SpecialKey::Up;
    case SDLK_KP_2:
      return SpecialKey::Down;
    case SDLK_KP_4:
      return SpecialKey::Left;
    case SDLK_KP_6:
      return SpecialKey::Right;
    case SDLK_KP_7:
      return SpecialKey::Home;
    case SDLK_KP_1:
      return SpecialKey::End;
    case SDLK_KP_9:
      return SpecialKey::PageUp;
    case SDLK_KP_3:
      return SpecialKey::PageDown;
    case SDLK_KP_0:
      return SpecialKey::Insert;
    case SDLK_KP_PERIOD:
      return SpecialKey::Delete;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<SpecialKey> specialKeyOf(const SDL_Keysym& key) {
  return specialKeyFor(key.sym, (key.mod & KMOD_NUM) != 0);
}

// The Ctrl and Alt masks cover both sides, so either key sets the flag; only Shift is kept apart
// by side.
KeyModifiers modifiersFrom(Uint16 m) {
  KeyModifiers k;
  k.leftShift = (m & KMOD_LSHIFT) != 0;
  k.rightShift = (m & KMOD_RSHIFT) != 0;
  k.ctrl = (m & KMOD_CTRL) != 0;
  k.alt = (m & KMOD_ALT) != 0;
  k.numLock = (m & KMOD_NUM) != 0;
  k.capsLock = (m & KMOD_CAPS) != 0;
  return k;
}

std::optional<machine::Keystroke> keystrokeForKey(const SDL_Keysym& key) {
  KeyModifiers modifiers = modifiersFrom(key.mod);
  // Runs before alt is narrowed below, so the right Alt key still counts with arrows and function
  // keys.
  if (auto special = specialKeyFor(key.sym, modifiers.numLock))
    return specialKeystroke(*special, modifiers);
  // Only the left Alt key: the right one is AltGr on many layouts, which types text.
  modifiers.alt = (key.mod & KMOD_LALT) != 0;
  // SDL's letter keycodes are the lowercase ASCII codes even with Shift held, so the cast loses
  // nothing and the case is left to the modifiers.
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return letterKeystroke(char(key.sym), modifiers);
  return std::nullopt;
}

}  // namespace vx::host
