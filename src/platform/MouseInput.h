#pragma once
#include <cstdint>
#include <memory>

#include "platform/ConventionalMemory.h"

namespace vx::machine {
class Machine;
}

namespace vx::platform {

// The program's mouse event routine: the driver calls it at interrupt time with the position
// and the button bits.
class MouseEventRoutine {
 public:
  virtual ~MouseEventRoutine() = default;
  virtual void MouseEventHandler(uint16_t x, uint16_t y, uint16_t buttons) = 0;
};

// The mouse as the desktop reads and moves it (interrupt 33h functions 03h and 04h), and the
// far entry at which the driver calls the event routine: the entry passes CX, DX and BX on
// to the handler given here. Registering the entry with the driver (function 0Ch) is done
// with MouseCalls when a video mode is set.
class MouseInput {
 public:
  static constexpr uint16_t kRoutineSegment = conventional::kMouseRoutineSegment;
  static constexpr uint16_t kRoutineOffset = conventional::kMouseRoutineOffset;

  struct Reading {
    uint16_t x = 0, y = 0, buttons = 0;
  };

  explicit MouseInput(machine::Machine& machine);
  ~MouseInput();
  MouseInput(const MouseInput&) = delete;
  MouseInput& operator=(const MouseInput&) = delete;

  Reading readPosition();                  // 03h
  void setPosition(int16_t x, int16_t y);  // 04h
  // What the entry calls; nullptr: nothing.
  void setHandler(MouseEventRoutine* routine) { routine_ = routine; }

 private:
  class Entry;

  machine::Machine& machine_;
  MouseEventRoutine* routine_ = nullptr;
  std::unique_ptr<Entry> entry_;
};

}  // namespace vx::platform
