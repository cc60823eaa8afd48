/*
 * Routes each port access to the device attached there, or to a latch byte if there is none.
 */
#include "machine/PortBus.h"

#include <limits>

namespace vx::machine {

uint8_t PortBus::read(uint16_t port) {
  if (auto it = devices_.find(port); it != devices_.end()) return it->second->readPort(port);
  return latch_[port];
}

double PortBus::nextChange(uint16_t port, double now) const {
  if (auto it = devices_.find(port); it != devices_.end()) return it->second->nextChange(port, now);
  return std::numeric_limits<double>::infinity();
}

void PortBus::write(uint16_t port, uint8_t value) {
  ++writes_;
  if (auto it = devices_.find(port); it != devices_.end()) {
    it->second->writePort(port, value);
    return;
  }
  // Device writes never get here, so after a detach the port reads its older latched byte,
  // initially FFh.
  latch_[port] = value;
}

}  // namespace vx::machine
