/*
 * Turns mouse requests into interrupt 33h calls with the function number in AX. Events come the
 * other way: the driver's far call reaches Entry, which hands the registers to the routine set
 * last.
 */
#include "platform/Mouse.h"

#include "machine/Machine.h"
#include "platform/ConventionalMemory.h"

namespace vx::platform {

namespace {
// Segment in the high 16 bits, offset in the low: 1234h:0005h gives 12340005h.
constexpr uint32_t kRoutineAddress =
    (uint32_t(conventional::kMouseRoutineSegment) << 16) | conventional::kMouseRoutineOffset;
}

// What the driver's far call reaches: CX = x, DX = y, BX = buttons.
class Mouse::Entry : public machine::InterruptService {
 public:
  explicit Entry(Mouse& mouse) : mouse_(mouse) {}
  void call(machine::Registers& r) override {
    if (mouse_.routine_ != nullptr) mouse_.routine_->MouseEventHandler(r.cx, r.dx, r.bx);
  }

 private:
  Mouse& mouse_;
};

Mouse::Mouse(machine::Machine& machine) : machine_(machine), entry_(std::make_unique<Entry>(*this)) {
  machine_.setFarCallService(kRoutineAddress, entry_.get());
}

Mouse::~Mouse() {
  // The machine was given a plain pointer, so it is withdrawn here, before entry_ is destroyed.
  machine_.setFarCallService(kRoutineAddress, nullptr);
}

void Mouse::call(uint16_t function, uint16_t cx, uint16_t dx) {
  machine::Registers r;
  r.ax = function;
  r.cx = cx;
  r.dx = dx;
  machine_.interrupt(0x33, r);
}

Mouse::Reading Mouse::readPosition() {
  machine::Registers r;
  r.ax = 0x03;
  machine_.interrupt(0x33, r);
  return {r.cx, r.dx, r.bx};
}

// The casts keep the bits: -1 travels as FFFFh.
void Mouse::setPosition(int16_t x, int16_t y) { call(0x04, uint16_t(x), uint16_t(y)); }
void Mouse::setHorizontalRange(int16_t low, int16_t high) { call(0x07, uint16_t(low), uint16_t(high)); }
void Mouse::setVerticalRange(int16_t low, int16_t high) { call(0x08, uint16_t(low), uint16_t(high)); }

void Mouse::setEventRoutine(uint16_t mask, MouseEventRoutine* routine) {
  // Stored before the driver is told, so that an event arriving at once finds the new routine.
  routine_ = routine;
  machine::Registers r;
  r.ax = 0x0C;
  r.cx = mask;
  r.es = conventional::kMouseRoutineSegment;
  r.dx = conventional::kMouseRoutineOffset;
  machine_.interrupt(0x33, r);
}

}  // namespace vx::platform
