/*
 * Builds the emulated PC and joins its devices: the constructor attaches them to ports, interrupt
 * vectors, a far-call entry and the memory window. After that, a software interrupt or far call is
 * a look-up in a map of service pointers, and the service found works on the caller's registers.
 */
#include "machine/Machine.h"

#include <algorithm>

#include "machine/BiosDataArea.h"

namespace vx::machine {

namespace {

AdapterConfig adapterConfig(const MachineConfig& config) {
  AdapterConfig a;
  // The shift is done in 64 bits because 4096 MiB would wrap to 0 in 32; the result is capped at 1
  // GiB.
  a.videoMemoryBytes = uint32_t(std::min<uint64_t>(uint64_t(config.videoMemoryMiB) << 20, 1u << 30));
  a.windowGranularityKiB = config.windowGranularityKiB;
  if (config.vesaModes) a.modes = *config.vesaModes;
  a.font16Path = config.romFont16Path;
  return a;
}

}  // namespace

Machine::Machine(MachineConfig config)
    : config_(config),
      keyboard_(memory_),
      textScreen_(memory_, speaker_),
      retrace_(clock_),
      video_(adapterConfig(config), memory_, textScreen_),
      xms_(memory_, config.extendedMemoryMiB) {
  // The bus and the maps hold plain pointers to members of this object, which is why a Machine
  // cannot be copied.
  ports_.attach(RetraceStatus::kPort, &retrace_);
  for (uint16_t port : {Dac::kReadIndexPort, Dac::kWriteIndexPort, Dac::kDataPort}) ports_.attach(port, &video_.dac());
  setInterruptService(0x10, &video_);
  memory_.mapWindow(&video_);
  setInterruptService(0x33, &mouse_);
  setInterruptService(0x2F, &xms_.multiplexService());
  setFarCallService(XmsDriver::kEntry, &xms_.entryService());
  bios_data::initialise(memory_);
  bios_data::writeVideoMode(memory_, video_.screen());
  textScreen_.clear();
  refreshBiosData();
}

void Machine::interrupt(uint8_t vector, Registers& registers) {
  // Using find adds no entry for an unknown vector.
  if (auto it = interrupts_.find(vector); it != interrupts_.end() && it->second) it->second->call(registers);
}

void Machine::farCall(uint32_t entry, Registers& registers) {
  // Entries are compared as segment:offset, not as linear addresses: 1000:0010 and 1001:0000 are
  // different keys.
  if (auto it = farCalls_.find(entry); it != farCalls_.end() && it->second) it->second->call(registers);
}

void Machine::refreshBiosData() {
  memory_.write32(bios_data::kTicks, clock_.biosTicks());
  keyboard_.synchronise();
}

}  // namespace vx::machine
