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

}  // namespace vx::machine
