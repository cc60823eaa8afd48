#pragma once
#include <cstdint>
#include <string_view>

namespace vx::machine {
class Machine;
}

namespace vx::platform {

// Real-mode memory and I/O ports as the scripts reach them ("peek", "poke", "out", "wait",
// "varptr", "sseg"). Every address stays inside the emulated megabyte.
class MachineAccess {
 public:
  // The program's data segment: the default segment of "peek" and "poke".
  static constexpr uint16_t kDataSegment = 0x0800;
  // The temporary cell "varptr" stores its argument in.
  static constexpr uint16_t kTemporaryCell = 0x0010;
  // The temporary area "sseg" and "ssad" copy a string into (a segment of its own).
  static constexpr uint16_t kStringSegment = 0x1000;
  static constexpr uint32_t kStringAreaSize = 0x8000;

  explicit MachineAccess(machine::Machine& machine) : machine_(machine) {}

  uint8_t peek(uint16_t segment, uint16_t offset);
  void poke(uint16_t segment, uint16_t offset, uint8_t value);
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);

  // Stores a 16-bit value in the temporary cell and returns its offset in the data segment.
  uint16_t storeTemporary(int16_t value);
  // Copies a string into the temporary string area and returns its offset there
  // (a longer string is cut to the area).
  uint16_t storeTemporaryString(std::string_view text);

  // Counts the writes made here, to memory and to ports.
  uint64_t writes() const { return writes_; }

 private:
  machine::Machine& machine_;
  uint64_t writes_ = 0;
};

}  // namespace vx::platform
