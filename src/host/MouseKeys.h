#pragma once
#include <cstdint>
#include <optional>

#include "host/DesktopView.h"
#include "host/KeyMapping.h"
#include "host/MouseQueue.h"

namespace vx::machine {
class MouseDriver;
}

namespace vx::host {

// What a key does to the emulated mouse while mouse keys are on and the desktop is shown.
enum class PointerKey {
  Next,      // Tab: onto the next button of the active window, then of the windows below
  Previous,  // Shift+Tab
  Click,     // Enter or Space: the left button pressed and let go
  Hold,      // Insert: the left button held down (a drag)
  Release,   // Delete: and let go
  Up, Down, Left, Right,  // the arrows: the pointer moves a step (with Shift a pixel)
};

// The pointer key of a key that types no text (Space is `space`), with the modifiers held;
// nothing for every other key, and for keys with Ctrl or Alt, which stay the scripts'.
std::optional<PointerKey> pointerKeyFor(std::optional<SpecialKey> key, bool space, const KeyModifiers& modifiers);

// Mouse keys: the keyboard moves and presses the emulated mouse. Every key becomes the mouse
// reports a hand on the mouse would give, queued for the mouse driver, so the scripts see
// exactly the events of a click. The stops of Tab are, from the top window down, each
// window's title bar and then its buttons, at a point where a press reaches them.
class MouseKeys {
 public:
  static constexpr int kStep = 8;  // pixels an arrow moves the pointer

  // Queues the reports of `key`, from where the pointer is (or will be, once the reports
  // waiting have gone on).
  void press(PointerKey key, bool fine, const DesktopSeen& desktop, const machine::MouseDriver& mouse,
             MouseQueue& queue) const;
};

}  // namespace vx::host
