/*
 * Gives scripts bytes of emulated memory and ports, and keeps the machine's own state in step with
 * the BIOS data area: refreshed before a peek there, taken over after a poke. Writes of every kind
 * raise one counter, which Platform::changes adds in.
 */
#include "platform/MachineAccess.h"

#include "machine/BiosDataArea.h"
#include "machine/Machine.h"

namespace vx::platform {

namespace {
constexpr uint32_t kBiosDataStart = 0x400, kBiosDataEnd = 0x500;
}  // namespace

uint8_t MachineAccess::peek(uint16_t segment, uint16_t offset) {
  // Tests use the linear address, because different segment and offset pairs can name the same
  // byte.
  uint32_t at = machine::RealMemory::linear(segment, offset);
  if (at >= kBiosDataStart && at < kBiosDataEnd) machine_.refreshBiosData();
  if (at >= machine::bios_data::kTicks && at < machine::bios_data::kTicks + 4) {
    // What is read of the tick count reads differently at the next tick.
    const uint32_t ticks = machine_.memory().read32(machine::bios_data::kTicks);
    // With a count of 99, the value read holds until 100 / kTicksPerSecond seconds.
    machine_.clock().watchUntil((ticks + 1.0) / machine::Clock::kTicksPerSecond);
  }
  return machine_.memory().read8(at);
}

void MachineAccess::poke(uint16_t segment, uint16_t offset, uint8_t value) {
  uint32_t at = machine::RealMemory::linear(segment, offset);
  ++writes_;
  machine_.memory().write8(at, value);
  if (at >= kBiosDataStart && at < kBiosDataEnd) machine_.keyboard().synchronise();  // the ring's pointers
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
  // Only the text's bytes are copied, with no terminator added.
  size_t n = text.size() < kStringAreaSize ? text.size() : kStringAreaSize;
  ++writes_;
  machine_.memory().copyIn(machine::RealMemory::linear(kStringSegment, 0), text.data(), n);
  return 0;
}

}  // namespace vx::platform
