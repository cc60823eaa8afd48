/*
 * Keeps the pointer state that two sides share: programs read and set it through call, and the
 * front end feeds it through hostMoved. Host reports are clamped to the program's ranges, turned
 * into event bits and passed to the program's routine through the machine's far calls.
 */
#include "machine/MouseDriver.h"

#include <algorithm>

#include "machine/Machine.h"

namespace vx::machine {

// The buttons stay as they are, since they mirror the host's and not the program's settings.
void MouseDriver::reset() {
  minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
  x_ = 320, y_ = 100;
  mask_ = 0;
  routine_ = 0;
}

void MouseDriver::clampPosition() {
  x_ = std::clamp(x_, minX_, maxX_);
  y_ = std::clamp(y_, minY_, maxY_);
}

void MouseDriver::call(Registers& r) {
  // The whole of AX is compared, so a nonzero AH ends in the default case.
  switch (r.ax) {
    case 0x00:
      reset();
      r.ax = 0xFFFF;
      r.bx = 3;
      return;
    case 0x03:
      r.bx = buttons_;
      r.cx = uint16_t(x_);
      r.dx = uint16_t(y_);
      return;
    case 0x04:
      x_ = int16_t(r.cx), y_ = int16_t(r.dx);
      clampPosition();
      return;
    case 0x07:
      // Sorting the two ends keeps minimum <= maximum, which std::clamp requires: CX=600, DX=100
      // gives 100 to 600.
      minX_ = std::min(int16_t(r.cx), int16_t(r.dx));
      maxX_ = std::max(int16_t(r.cx), int16_t(r.dx));
      clampPosition();
      return;
    case 0x08:
      minY_ = std::min(int16_t(r.cx), int16_t(r.dx));
      maxY_ = std::max(int16_t(r.cx), int16_t(r.dx));
      clampPosition();
      return;
    case 0x0C:
      mask_ = r.cx;
      routine_ = (uint32_t(r.es) << 16) | r.dx;
      return;
    default:  // 01h, 02h and the rest: nothing to draw, nothing to report
      return;
  }
}

uint16_t MouseDriver::buttonEvents(uint16_t before, uint16_t after) {
  static constexpr uint16_t kDown[3] = {kLeftDown, kRightDown, kMiddleDown};
  uint16_t events = 0;
  for (int b = 0; b < 3; ++b) {
    bool was = before & (1u << b), is = after & (1u << b);
    if (!was && is) events |= kDown[b];
    // Each up bit is the down bit shifted left by one. Going from buttons 1 to 2 gives left up
    // (04h) and right down (08h), together 0Ch.
    if (was && !is) events |= uint16_t(kDown[b] << 1);
  }
  return events;
}

void MouseDriver::hostMoved(int x, int y, uint16_t buttons) {
  buttons &= 7;
  int16_t oldX = x_, oldY = y_;
  // Limiting before the cast matters: 40000 would otherwise wrap to -25536 and land at the wrong
  // edge.
  x_ = int16_t(std::clamp(x, -32768, 32767));
  y_ = int16_t(std::clamp(y, -32768, 32767));
  clampPosition();
  uint16_t events = buttonEvents(buttons_, buttons);
  if (x_ != oldX || y_ != oldY) events |= kMoved;
  if (events != 0) ++reports_;
  // Stored before the far call, so a routine that asks function 03h sees the new buttons.
  buttons_ = buttons;
  if ((events & mask_) == 0 || routine_ == 0) return;
  Registers r;
  r.ax = events;
  r.bx = buttons_;
  r.cx = uint16_t(x_);
  r.dx = uint16_t(y_);
  machine_.farCall(routine_, r);
}

}  // namespace vx::machine
