/*
 * Turns each video request of the drawing code into a register set for interrupt 10h and reads the
 * answer from the registers that come back. Information blocks travel through a buffer in real
 * memory, because the BIOS reaches them by ES:DI and cannot see host memory. Window bytes and
 * ports skip the interrupt and go straight to the machine.
 */
#include "platform/VideoBios.h"

#include <utility>

#include "machine/Machine.h"

namespace vx::platform {

VideoBios::VideoBios(machine::Machine& machine) : machine_(machine), adapter_(machine.video()) {}

machine::Registers VideoBios::call(machine::Registers r) {
  machine_.interrupt(0x10, r);
  return r;
}

// The block is copied in first so that what the caller put there reaches the function. It is
// copied back whatever AX reports, so the returned status alone tells whether the contents count.
uint16_t VideoBios::fill(uint16_t ax, uint16_t cx, VesaBlock& block) {
  uint32_t buffer = machine::RealMemory::linear(kBufferSegment, 0);
  machine_.memory().copyIn(buffer, block.data(), block.size());
  machine::Registers r;
  r.ax = ax;
  r.cx = cx;
  r.es = kBufferSegment;
  r.di = 0;
  r = call(r);
  machine_.memory().copyOut(buffer, block.data(), block.size());
  return r.ax;
}

uint16_t VideoBios::vesaSetMode(uint16_t bx) {
  machine::Registers r;
  r.ax = 0x4F02;
  r.bx = bx;
  return call(r).ax;
}

uint16_t VideoBios::vesaCurrentMode() {
  machine::Registers r;
  r.ax = 0x4F03;
  return call(r).bx;
}

uint16_t VideoBios::vesaSetWindow(uint8_t window, uint16_t position) {
  machine::Registers r;
  r.ax = 0x4F05;
  // BH stays 0, which asks for the position to be set; 1 would only query it.
  r.bx = window;
  r.dx = position;
  return call(r).ax;
}

uint16_t VideoBios::vesaSetDisplayStart(uint16_t pixel, uint16_t line) {
  machine::Registers r;
  r.ax = 0x4F07;
  r.bx = 0;
  r.cx = pixel;
  r.dx = line;
  return call(r).ax;
}

void VideoBios::setMode(uint8_t mode) {
  machine::Registers r;
  r.ax = mode;
  call(r);
}

RomFontTable VideoBios::romFont(uint8_t bh) {
  machine::Registers r;
  r.ax = 0x1130;
  r.setBh(bh);
  r = call(r);
  return {r.es, r.bp, r.cx};
}

const uint8_t* VideoBios::realBytes(uint16_t segment, uint16_t offset, uint32_t count) {
  // The const view keeps a read from counting as a store, as the writable view in window() does.
  return std::as_const(machine_.memory()).span(machine::RealMemory::linear(segment, offset), count);
}

uint8_t VideoBios::readReal(uint16_t segment, uint16_t offset) { return machine_.memory().read8(segment, offset); }

uint8_t* VideoBios::window() {
  return machine_.memory().span(machine::RealMemory::linear(kWindowSegment, 0), 0x10000);
}

uint8_t VideoBios::in(uint16_t port) { return machine_.ports().read(port); }

void VideoBios::out(uint16_t port, uint8_t value) { machine_.ports().write(port, value); }

}  // namespace vx::platform
