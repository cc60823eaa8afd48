#pragma once
#include <cstdint>
#include <memory>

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

// The mouse driver calls (interrupt 33h) the desktop uses. The event routine is reached by
// the driver as a far call to an entry of the platform's own, which passes the registers on.
class Mouse {
 public:
  // Every kind of event: movement, press and release of each of the three buttons.
  static constexpr uint16_t kAllEvents = 0x7F;

  struct Reading {
    uint16_t x = 0, y = 0, buttons = 0;
  };

  explicit Mouse(machine::Machine& machine);
  ~Mouse();
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;

  Reading readPosition();                               // 03h
  void setPosition(int16_t x, int16_t y);               // 04h
  void setHorizontalRange(int16_t low, int16_t high);   // 07h
  void setVerticalRange(int16_t low, int16_t high);     // 08h
  // 0Ch: mask 0 calls the routine for no event at all.
  void setEventRoutine(uint16_t mask, MouseEventRoutine* routine);

 private:
  class Entry;
  void call(uint16_t function, uint16_t cx = 0, uint16_t dx = 0);

  machine::Machine& machine_;
  MouseEventRoutine* routine_ = nullptr;
  std::unique_ptr<Entry> entry_;
};

}  // namespace vx::platform
