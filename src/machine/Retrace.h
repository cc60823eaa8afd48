#pragma once
#include "machine/PortBus.h"

namespace vx::machine {

class Clock;

// Input status port 3DAh: bit 3 is set during the vertical retrace, 60 times a second.
class RetraceStatus final : public PortDevice {
 public:
  static constexpr uint16_t kPort = 0x3DA;
  static constexpr double kRate = 60.0;
  static constexpr double kRetraceShare = 0.08;  // part of each frame spent in retrace

  explicit RetraceStatus(Clock& clock) : clock_(clock) {}
  uint8_t readPort(uint16_t port) override;
  void writePort(uint16_t, uint8_t) override {}
  // The next start or end of a retrace.
  double nextChange(uint16_t port, double now) override;

 private:
  Clock& clock_;
};

}  // namespace vx::machine
