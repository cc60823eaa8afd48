#pragma once
#include <cstdint>

#include "machine/Registers.h"

namespace vx::machine {

class Machine;

// The mouse driver on interrupt 33h. It draws no pointer of its own; it keeps the position
// inside the ranges set with 07h and 08h (both ends inclusive) and calls the event routine
// registered with 0Ch (a far-call entry of the machine) on every movement and button change
// its mask allows, with AX = the event bits, BX = buttons, CX = x, DX = y.
// Functions: 00h reset, 01h/02h show/hide (no pointer is drawn), 03h position and buttons,
// 04h set position, 07h horizontal range, 08h vertical range, 0Ch event routine.
class MouseDriver : public InterruptService {
 public:
  // Event bits of the mask and of AX in the event routine.
  static constexpr uint16_t kMoved = 0x01;
  static constexpr uint16_t kLeftDown = 0x02, kLeftUp = 0x04;
  static constexpr uint16_t kRightDown = 0x08, kRightUp = 0x10;
  static constexpr uint16_t kMiddleDown = 0x20, kMiddleUp = 0x40;
  // The button bits of BX.
  static constexpr uint16_t kLeftButton = 0x01, kRightButton = 0x02, kMiddleButton = 0x04;

  explicit MouseDriver(Machine& machine) : machine_(machine) {}

  void call(Registers& r) override;

  // The front end reports the host pointer: a position in driver coordinates and the button
  // bits (bit 0 left, bit 1 right, bit 2 middle).
  void hostMoved(int x, int y, uint16_t buttons);

  int16_t x() const { return x_; }
  int16_t y() const { return y_; }
  uint16_t buttons() const { return buttons_; }
  uint16_t eventMask() const { return mask_; }
  // Counts the reports of the host that moved the mouse or changed its buttons.
  uint64_t reports() const { return reports_; }

 private:
  void reset();
  void clampPosition();
  static uint16_t buttonEvents(uint16_t before, uint16_t after);

  Machine& machine_;
  int16_t x_ = 320, y_ = 100;
  uint16_t buttons_ = 0;
  int16_t minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
  uint16_t mask_ = 0;
  uint32_t routine_ = 0;  // segment:offset of the event routine
  uint64_t reports_ = 0;
};

}  // namespace vx::machine
