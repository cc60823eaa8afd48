#pragma once
#include <SDL.h>

#include <optional>

#include "host/KeyMapping.h"

namespace vx::host {

KeyModifiers modifiersFrom(Uint16 sdlModifiers);

// The key that types no text, as the BIOS knows it (the keypad's by Num Lock); nothing for others.
std::optional<SpecialKey> specialKeyOf(const SDL_Keysym& key);

// The keystroke a key press types that comes with no text of its own (Enter, arrows,
// function keys, Ctrl or Alt with a letter); nothing for the keys whose text arrives as text
// input, and for modifier keys.
std::optional<machine::Keystroke> keystrokeForKey(const SDL_Keysym& key);

}  // namespace vx::host
