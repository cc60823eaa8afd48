#pragma once
#include <SDL.h>

#include <optional>

#include "host/KeyMapping.h"

namespace vx::host {

KeyModifiers modifiersFrom(Uint16 sdlModifiers);

// The keystroke a key press types that comes with no text of its own (Enter, arrows,
// function keys, Ctrl or Alt with a letter); nothing for the keys whose text arrives as text
// input, and for modifier keys.
std::optional<machine::Keystroke> keystrokeForKey(const SDL_Keysym& key);

}  // namespace vx::host
