#include "machine/Retrace.h"

#include <cmath>

#include "machine/Clock.h"

namespace vx::machine {

uint8_t RetraceStatus::readPort(uint16_t) {
  double frames = clock_.monotonicSeconds() * kRate;
  double phase = frames - std::floor(frames);
  bool inRetrace = phase >= 1.0 - kRetraceShare;
  // Bit 0 (display disabled) follows the retrace too, as on VGA hardware.
  return inRetrace ? 0x09 : 0x00;
}

double RetraceStatus::nextChange(uint16_t, double now) {
  const double frames = now * kRate;
  const double frame = std::floor(frames);
  const double retraceStart = frame + 1.0 - kRetraceShare;
  const double next = frames >= retraceStart ? frame + 1.0 : retraceStart;
  // A little beyond the edge, so that a read at the moment returned sees the new value.
  constexpr double kPastTheEdge = 1e-6;
  return next / kRate + kPastTheEdge;
}

}  // namespace vx::machine
