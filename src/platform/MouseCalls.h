#pragma once
#include <cstdint>

namespace vx::machine {
class Machine;
}

namespace vx::platform {

// The mouse driver functions (interrupt 33h) that a video mode change makes.
class MouseCalls {
 public:
  explicit MouseCalls(machine::Machine& machine) : machine_(machine) {}

  // 0Ch: the event routine at segment:offset for the events of the mask (0: none).
  void setEventRoutine(uint16_t mask, uint16_t segment, uint16_t offset);
  // 07h and 08h: the ranges of x and y, both limits included.
  void setHorizontalRange(uint16_t low, uint16_t high);
  void setVerticalRange(uint16_t low, uint16_t high);

 private:
  machine::Machine& machine_;
};

}  // namespace vx::platform
