#include "platform/Waits.h"

#include <algorithm>
#include <limits>

#include "machine/Machine.h"
#include "platform/Console.h"

namespace vx::platform {

namespace {
// A poll lets the host run every so many reads, so that a stop is answered.
constexpr int kPortReadsBetweenHostService = 1024;
// A bound well beyond one frame, so that a status port that never changes cannot hang the
// page flip.
constexpr long kMostRetraceReads = 50'000'000;
constexpr uint16_t kInputStatusPort = 0x3DA;
constexpr uint8_t kRetraceBit = 0x08;
}  // namespace

double Waits::now() { return machine_.clock().monotonicSeconds(); }

bool Waits::untilPort(const PortCondition& condition) {
  auto& ports = machine_.ports();
  const bool onHostClock = machine_.clock().passesByItself();
  for (int reads = 1;; ++reads) {
    if (condition.heldBy(ports.read(condition.port))) return true;
    if (onHostClock) {
      const double t = now();
      if (ports.nextChange(condition.port, t) > t) {
        condition_ = condition;
        pending_ = true;
        return false;
      }
    }
    if (reads % kPortReadsBetweenHostService == 0) console_.serviceHost();
  }
}

void Waits::untilRetraceStarts() {
  auto& ports = machine_.ports();
  if (machine_.clock().passesByItself()) {
    // Out of a retrace under way, then to the start of the next.
    double t = now();
    if ((ports.read(kInputStatusPort) & kRetraceBit) != 0) t = ports.nextChange(kInputStatusPort, t);
    t = ports.nextChange(kInputStatusPort, t);
    if (t == std::numeric_limits<double>::infinity()) return;  // no retrace: nothing to wait for
    until_ = std::max(until_, t);
    pending_ = true;
    return;
  }
  long reads = 0;
  while ((ports.read(kInputStatusPort) & kRetraceBit) != 0 && ++reads < kMostRetraceReads) {
  }
  while ((ports.read(kInputStatusPort) & kRetraceBit) == 0 && ++reads < kMostRetraceReads) {
  }
}

double Waits::secondsLeft() {
  if (!pending_) return 0;
  const double t = now();
  if (t < until_) return until_ - t;
  if (condition_) {
    auto& ports = machine_.ports();
    if (!condition_->heldBy(ports.read(condition_->port))) {
      const double next = ports.nextChange(condition_->port, t);
      constexpr double kSoon = 1e-6;  // the edge is as good as here: look again at once
      return std::max(next - t, kSoon);
    }
    condition_.reset();
  }
  pending_ = false;
  return 0;
}

}  // namespace vx::platform
