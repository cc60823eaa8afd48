#pragma once
#include <cstdint>

namespace vx::machine {
class Machine;
}

namespace vx::platform {

// The thin layer over the XMS driver: found through interrupt 2Fh (4300h, 4310h) and called
// far through its entry with functions 09h (allocate), 0Ah (free) and 0Bh (move). Moves use
// the 16-byte move structure of the XMS standard (machine/XmsMoveBlock.h), placed in real
// memory.
// Addresses in conventional memory are real-mode segment:offset pairs packed as
// (segment << 16) | offset, as the move structure holds them.
class Xms {
 public:
  explicit Xms(machine::Machine& machine);

  // -1 when a driver answers 4300h with 80h, else 0.
  int XmsDetect();
  // Requests (bytes div 1024) + 1 KB; returns the handle (0 when the allocation failed).
  uint16_t XmsAlloc(uint32_t bytes);
  void XmsFree(uint16_t handle);
  // Moves length bytes from conventional memory at source into the block at offset.
  void XmsWrite(uint16_t handle, uint32_t sourceAddress, uint32_t length, uint32_t offset);
  // Moves length bytes from the block at offset into conventional memory at destination.
  void XmsRead(uint16_t handle, uint32_t destinationAddress, uint32_t length, uint32_t offset);
  // The same moves for a buffer of the program's own (the picture reader's row buffers).
  void XmsWriteBuffer(uint16_t handle, const void* source, uint32_t length, uint32_t offset);
  void XmsReadBuffer(uint16_t handle, void* destination, uint32_t length, uint32_t offset);

 private:
  machine::Machine& machine_;
  uint32_t entry_ = 0;  // `XmsEntry`
};

}  // namespace vx::platform
