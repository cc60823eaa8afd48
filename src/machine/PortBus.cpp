/*
 * Passes each port access to the device attached to that port, or else to a latch byte that starts
 * as FFh.
 */
#include "machine/PortBus.h"

namespace vx::machine {

uint8_t PortBus::read(uint16_t port) {
  if (auto it = devices_.find(port); it != devices_.end()) return it->second->readPort(port);
  return latch_[port];
}

void PortBus::write(uint16_t port, uint8_t value) {
  ++writes_;
  if (auto it = devices_.find(port); it != devices_.end()) {
    it->second->writePort(port, value);
    return;
  }
  latch_[port] = value;
}

}  // namespace vx::machine
