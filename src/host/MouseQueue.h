#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

namespace vx::machine {
class MouseDriver;
}

namespace vx::host {

// Mouse reports on their way to the emulated mouse driver, in order, before the passes. The
// desktop reads the mouse once a step, so a press and its release given together would be
// lost, and so would the place of a press (or a release, which drops a dragged window) when
// the pointer moves between it and the step: a change of the buttons goes on alone, before a
// pass of its own. Movements go on together.
class MouseQueue {
 public:
  struct Report {
    int x = 0, y = 0;
    uint16_t buttons = 0;  // bit 0 left, 1 right, 2 middle
  };

  void push(Report report) { waiting_.push_back(report); }
  // Before pass `pass`: hands on to the driver what may go now.
  void deliver(uint64_t pass, machine::MouseDriver& mouse);
  size_t waiting() const { return waiting_.size(); }
  // The last report given (not handed on yet); nothing waits otherwise.
  const Report* last() const { return waiting_.empty() ? nullptr : &waiting_.back(); }

 private:
  std::deque<Report> waiting_;
  uint64_t upcomingPass_ = 0;  // the pass the main loop runs next
  bool delivered_ = false;     // a report was handed on before that pass ...
  bool buttonDelivered_ = false;  // ... a change of the buttons
};

}  // namespace vx::host
