#include "platform/MachineAccess.h"

#include "machine/Machine.h"

namespace vx::platform {

namespace {
constexpr uint32_t kBiosDataStart = 0x400, kBiosDataEnd = 0x500;
}  // namespace

uint8_t MachineAccess::peek(uint16_t segment, uint16_t offset) {
  uint32_t at = machine::RealMemory::linear(segment, offset);
  if (at >= kBiosDataStart && at < kBiosDataEnd) machine_.refreshBiosData();
  return machine_.memory().read8(at);
}

void MachineAccess::poke(uint16_t segment, uint16_t offset, uint8_t value) {
  uint32_t at = machine::RealMemory::linear(segment, offset);
  machine_.memory().write8(at, value);
  if (at >= kBiosDataStart && at < kBiosDataEnd) machine_.keyboard().synchronise();  // the ring's pointers
}

uint8_t MachineAccess::in(uint16_t port) { return machine_.ports().read(port); }

void MachineAccess::out(uint16_t port, uint8_t value) { machine_.ports().write(port, value); }

uint16_t MachineAccess::storeTemporary(int16_t value) {
  machine_.memory().write16(machine::RealMemory::linear(kDataSegment, kTemporaryCell), uint16_t(value));
  return kTemporaryCell;
}

uint16_t MachineAccess::storeTemporaryString(std::string_view text) {
  size_t n = text.size() < kStringAreaSize ? text.size() : kStringAreaSize;
  machine_.memory().copyIn(machine::RealMemory::linear(kStringSegment, 0), text.data(), n);
  return 0;
}

}  // namespace vx::platform
