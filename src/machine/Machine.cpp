#include "machine/Machine.h"

namespace vx::machine {

Machine::Machine(MachineConfig config)
    : config_(config),
      keyboard_(memory_),
      textScreen_(memory_, speaker_),
      retrace_(clock_),
      xms_(memory_, config.extendedMemoryMiB) {
  ports_.attach(RetraceStatus::kPort, &retrace_);
  setInterruptService(0x33, &mouse_);
  setInterruptService(0x2F, &xms_.multiplexService());
  setFarCallService(XmsDriver::kEntry, &xms_.entryService());
  textScreen_.clear();
  refreshBiosData();
}

void Machine::interrupt(uint8_t vector, Registers& registers) {
  if (auto it = interrupts_.find(vector); it != interrupts_.end() && it->second) it->second->call(registers);
}

void Machine::farCall(uint32_t entry, Registers& registers) {
  if (auto it = farCalls_.find(entry); it != farCalls_.end() && it->second) it->second->call(registers);
}

void Machine::refreshBiosData() {
  memory_.write32(0x46C, clock_.biosTicks());
  memory_.write16(0x44A, TextScreen::kColumns);  // columns of the text screen
  memory_.write8(0x449, 0x03);                   // current video mode
}

}  // namespace vx::machine
