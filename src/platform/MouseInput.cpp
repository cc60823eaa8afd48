/*
 * Reads and moves the pointer through interrupt 33h, and owns the far-call entry that passes
 * driver events to the current handler. The entry is attached to the machine for exactly the
 * lifetime of this object.
 */
#include "platform/MouseInput.h"

#include "machine/Machine.h"

namespace vx::platform {

namespace {
constexpr uint32_t kRoutineAddress =
    (uint32_t(MouseInput::kRoutineSegment) << 16) | MouseInput::kRoutineOffset;
}

// What the driver's far call reaches: CX = x, DX = y, BX = buttons.
class MouseInput::Entry : public machine::InterruptService {
 public:
  explicit Entry(MouseInput& mouse) : mouse_(mouse) {}
  void call(machine::Registers& r) override {
    // Events may arrive while no handler is set; they are dropped.
    if (mouse_.routine_ != nullptr) mouse_.routine_->MouseEventHandler(r.cx, r.dx, r.bx);
  }

 private:
  MouseInput& mouse_;
};

MouseInput::MouseInput(machine::Machine& machine)
    : machine_(machine), entry_(std::make_unique<Entry>(*this)) {
  machine_.setFarCallService(kRoutineAddress, entry_.get());
}

MouseInput::~MouseInput() {
  // Detached before entry_ is destroyed, as the machine holds only a plain pointer.
  machine_.setFarCallService(kRoutineAddress, nullptr);
}

MouseInput::Reading MouseInput::readPosition() {
  machine::Registers r;
  r.ax = 0x03;
  machine_.interrupt(0x33, r);
  return {r.cx, r.dx, r.bx};
}

void MouseInput::setPosition(int16_t x, int16_t y) {
  machine::Registers r;
  r.ax = 0x04;
  r.cx = uint16_t(x);
  r.dx = uint16_t(y);
  machine_.interrupt(0x33, r);
}

}  // namespace vx::platform
