/*
 * Each call fills a fresh register set, with the function number in AX and its arguments in CX and
 * DX (and ES for the routine's segment), then raises interrupt 33h; no state is kept here.
 */
#include "platform/MouseCalls.h"

#include "machine/Machine.h"

namespace vx::platform {

void MouseCalls::setEventRoutine(uint16_t mask, uint16_t segment, uint16_t offset) {
  machine::Registers r;
  r.ax = 0x000C;
  r.cx = mask;
  r.es = segment;
  r.dx = offset;
  machine_.interrupt(0x33, r);
}

void MouseCalls::setHorizontalRange(uint16_t low, uint16_t high) {
  machine::Registers r;
  r.ax = 0x0007;
  r.cx = low;
  r.dx = high;
  machine_.interrupt(0x33, r);
}

void MouseCalls::setVerticalRange(uint16_t low, uint16_t high) {
  machine::Registers r;
  r.ax = 0x0008;
  r.cx = low;
  r.dx = high;
  machine_.interrupt(0x33, r);
}

}  // namespace vx::platform
