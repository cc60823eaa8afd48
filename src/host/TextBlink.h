#pragma once
#include "host/FrameRenderer.h"
#include "machine/TextScreen.h"

namespace vx::host {

// What blinks on the text screen at a moment: the cursor, and the foreground of the cells
// whose attribute has bit 7 set.
struct BlinkPhase {
  bool cursorShown = true;
  bool blinkingShown = true;
  bool operator==(const BlinkPhase&) const = default;
};

// The cursor blinks twice a second, blinking characters once a second; both start shown.
BlinkPhase blinkPhaseAt(double seconds);
// The first moment after `seconds` at which the phase changes.
double nextBlinkChange(double seconds);

// Draws the blinking onto a picture of the text screen as FrameRenderer makes it: blinking
// cells hidden show only their background, and a shown cursor is an underline (lines 13 and
// 14 of the cell) in the foreground colour of its cell.
void applyTextBlink(RgbImage& picture, const machine::TextScreen& screen, BlinkPhase phase);

}  // namespace vx::host
