/*
 * Draws boxes and text at places given relative to the active window, and clears that window's
 * client area.
 */
#include "desktop/Desktop.h"

namespace vx::desktop {

void Desktop::drawRectangle(bool filled, int16_t x1, int16_t y1, int16_t x2, int16_t y2, gfx::ColourValue colour) {
  const WindowRecord& w = tables_.windowTable[size_t(tables_.activeWindow)];
  // With the window's left edge at 100, an x1 of 10 lands on screen column 110; with no active
  // window, record 0 adds nothing.
  const auto left = int16_t(w.left + x1), top = int16_t(w.top + y1);
  const auto right = int16_t(w.left + x2), bottom = int16_t(w.top + y2);
  if (filled)
    display_.FillBox(left, top, right, bottom, colour);
  else
    display_.DrawBox(left, top, right, bottom, colour);
}

void Desktop::clearActiveWindow() {
  // Both early returns come before HideCursor, so each hide keeps its matching show.
  if (tables_.activeWindow == 0) return;
  const WindowRecord& w = tables_.windowTable[size_t(tables_.activeWindow)];
  if (!hasClientArea(w)) return;
  HideCursor();
  fillClientArea(w);
  ShowCursor();
}

void Desktop::printOnDesktop(std::string_view text, int16_t textX, int16_t textY,
                             gfx::ColourValue fore, gfx::ColourValue back) {
  const WindowRecord& w = tables_.windowTable[size_t(tables_.activeWindow)];
  HideCursor();
  display_.PrintText(int16_t(w.left + textX), int16_t(w.top + textY), text, fore, back);
  ShowCursor();
}

}  // namespace vx::desktop
