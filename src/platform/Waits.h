#pragma once
#include <cstdint>
#include <optional>

namespace vx::machine {
class Machine;
}

namespace vx::platform {

class Console;

// A condition on an I/O port: the byte read, exclusive-or the xor-mask, and the and-mask is
// not 0 ("wait PORT AND [XOR]").
struct PortCondition {
  uint16_t port = 0;
  uint8_t andMask = 0;
  uint8_t xorMask = 0;
  bool heldBy(uint8_t value) const { return ((value ^ xorMask) & andMask) != 0; }
};

// The waits inside a statement or a desktop step (a port condition, the retrace before the
// page flip wipes the arrow from the page it left). Where the condition can change only with
// the host's clock, nobody polls: the wait is kept here and the main loop hands the processor
// back until the moment it may end, then looks again; the work that waits goes on as if it
// had read the port until then. Where reading is all that moves time (a clock that advances as
// it is read) or a read changes the device, the port is read until the condition holds, as
// the PC would.
class Waits {
 public:
  Waits(machine::Machine& machine, Console& console) : machine_(machine), console_(console) {}

  // Reads the port until the condition holds (true), or keeps the wait (false).
  bool untilPort(const PortCondition& condition);
  // Reads the input status port until the retrace starts; on the host's clock the moment is
  // worked out and kept as a wait instead (nothing that follows it may run before it).
  void untilRetraceStarts();

  // Whether a wait is kept: the work that made it goes on only once secondsLeft() is 0.
  bool pending() const { return pending_; }
  // Looks at the kept wait: the seconds until it may end (infinity when only a stop can end
  // it), or 0 once it has ended (then nothing is kept any more).
  double secondsLeft();

 private:
  double now();

  machine::Machine& machine_;
  Console& console_;
  bool pending_ = false;
  std::optional<PortCondition> condition_;
  double until_ = 0;  // monotonic seconds
};

}  // namespace vx::platform
