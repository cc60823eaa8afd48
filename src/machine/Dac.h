#pragma once
#include <array>
#include <cstdint>

#include "machine/PortBus.h"
#include "machine/VgaPalette.h"

namespace vx::machine {

// The adapter's 256-entry colour table and its ports: 3C8h sets the write index, 3C7h the
// read index, and 3C9h moves one component at a time (red, green, blue), going on to the next
// entry after the third. Values are 6 bits; higher bits written are dropped.
class Dac final : public PortDevice {
 public:
  static constexpr uint16_t kReadIndexPort = 0x3C7;
  static constexpr uint16_t kWriteIndexPort = 0x3C8;
  static constexpr uint16_t kDataPort = 0x3C9;

  Dac() { loadDefault(); }
  void loadDefault();

  uint8_t readPort(uint16_t port) override;
  void writePort(uint16_t port, uint8_t value) override;

  const std::array<DacEntry, 256>& entries() const { return entries_; }
  // Counts every change, so a front end knows when to rebuild its colour table.
  uint32_t changeCount() const { return changes_; }

 private:
  std::array<DacEntry, 256> entries_{};
  uint8_t writeIndex_ = 0, writeComponent_ = 0;
  uint8_t readIndex_ = 0, readComponent_ = 0;
  std::array<uint8_t, 3> pending_{};
  uint32_t changes_ = 0;
};

}  // namespace vx::machine
