#include "platform/MachineAccess.h"

#include "machine/Machine.h"

namespace vx::platform {

uint8_t MachineAccess::peek(uint16_t segment, uint16_t offset) {
  uint32_t at = machine::RealMemory::linear(segment, offset);
  if (at >= 0x400 && at < 0x500) machine_.refreshBiosData();
  if (at >= kTickCountAddress && at < kTickCountAddress + 4) {
    const uint32_t ticks = machine_.memory().read32(kTickCountAddress);
    machine_.clock().watchUntil((ticks + 1.0) / machine::Clock::kTicksPerSecond);
  }
  return machine_.memory().read8(at);
}

void MachineAccess::poke(uint16_t segment, uint16_t offset, uint8_t value) {
  ++writes_;
  machine_.memory().write8(segment, offset, value);
}

uint8_t MachineAccess::in(uint16_t port) { return machine_.ports().read(port); }

void MachineAccess::out(uint16_t port, uint8_t value) {
  ++writes_;
  machine_.ports().write(port, value);
}

uint16_t MachineAccess::storeTemporary(int16_t value) {
  ++writes_;
  machine_.memory().write16(machine::RealMemory::linear(kDataSegment, kTemporaryCell), uint16_t(value));
  return kTemporaryCell;
}

uint16_t MachineAccess::storeTemporaryString(std::string_view text) {
  size_t n = text.size() < kStringAreaSize ? text.size() : kStringAreaSize;
  ++writes_;
  machine_.memory().copyIn(machine::RealMemory::linear(kStringSegment, 0), text.data(), n);
  return 0;
}

}  // namespace vx::platform
