/*
 * Holds the colour table behind the index and data ports. Reading and writing have their own index
 * and component counters, so neither disturbs a sequence of the other under way.
 */
#include "machine/Dac.h"

namespace vx::machine {

void Dac::loadDefault() {
  entries_ = defaultVgaPalette();
  writeIndex_ = writeComponent_ = readIndex_ = readComponent_ = 0;
  ++changes_;
}

uint8_t Dac::readPort(uint16_t port) {
  switch (port) {
    case kWriteIndexPort:
      return writeIndex_;
    case kDataPort: {
      const DacEntry& e = entries_[readIndex_];
      uint8_t value = readComponent_ == 0 ? e.red : readComponent_ == 1 ? e.green : e.blue;
      if (++readComponent_ == 3) {
        readComponent_ = 0;
        ++readIndex_;
      }
      return value;
    }
    default:
      return 0;  // 3C7h reads the DAC state; nothing here depends on it
  }
}

void Dac::writePort(uint16_t port, uint8_t value) {
  switch (port) {
    case kWriteIndexPort:
      writeIndex_ = value;
      writeComponent_ = 0;
      break;
    case kReadIndexPort:
      readIndex_ = value;
      readComponent_ = 0;
      break;
    case kDataPort:
      // Components wait here until the third arrives, so no entry shows a half-written colour;
      // setting the write index again abandons them.
      pending_[writeComponent_] = value & 0x3F;
      if (++writeComponent_ == 3) {
        entries_[writeIndex_] = {pending_[0], pending_[1], pending_[2]};
        writeComponent_ = 0;
        // The 8-bit index wraps from 255 to 0 and so stays inside the table.
        ++writeIndex_;
        ++changes_;
      }
      break;
    default:
      break;
  }
}

}  // namespace vx::machine
