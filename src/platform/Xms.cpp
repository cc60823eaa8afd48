/*
 * Serves extended-memory requests by loading registers and far-calling the driver entry that
 * detection stores in entry_. Apart from detection itself, the public operations look for the
 * driver on demand while entry_ is 0, and do nothing, or return handle 0, when none answers. The
 * four transfer methods end in move(), where handle 0 marks the conventional side, whose offset is
 * then a packed segment:offset. The buffer variants loop over a fixed staging area, since the
 * driver is given emulated addresses and not host pointers.
 */
#include "platform/Xms.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "machine/Machine.h"
#include "machine/XmsMoveBlock.h"
#include "platform/ConventionalMemory.h"

namespace vx::platform {

namespace {

constexpr uint32_t segOff(uint16_t segment, uint16_t offset) {
  return (uint32_t(segment) << 16) | offset;
}

}  // namespace

Xms::Xms(machine::Machine& machine) : machine_(machine) {}

int Xms::XmsDetect() {
  machine::Machine& machine = machine_;
  machine::Registers r;
  r.ax = 0x4300;
  machine.interrupt(0x2F, r);
  if (r.al() != 0x80) return 0;
  // Clears what the first call left in the registers; a failed check above returns with entry_
  // unchanged.
  r = {};
  r.ax = 0x4310;
  machine.interrupt(0x2F, r);
  entry_ = segOff(r.es, r.bx);
  return -1;
}

uint16_t Xms::XmsAlloc(uint32_t bytes) {
  if (entry_ == 0 && XmsDetect() == 0) return 0;
  // An exact multiple still gets a kilobyte more: 2048 bytes ask for 3 KB, and 0 bytes for 1.
  uint32_t kib = bytes / 1024 + 1;
  machine::Registers r;
  // Function 09h takes the size from DX alone, so above 65535 KB the call becomes 89h, which reads
  // all of EDX. 64 MB gives 65537 KB: DX 1 and the high half 1.
  r.setAh(kib > 0xFFFF ? 0x89 : 0x09);
  r.dx = uint16_t(kib);
  r.edxHigh = uint16_t(kib >> 16);
  machine_.farCall(entry_, r);
  return r.ax == 1 ? r.dx : 0;
}

void Xms::XmsFree(uint16_t handle) {
  if (entry_ == 0 && XmsDetect() == 0) return;
  machine::Registers r;
  r.setAh(0x0A);
  r.dx = handle;
  machine_.farCall(entry_, r);
}

// Fills the move structure (machine/XmsMoveBlock.h) and calls function 0Bh. False when the
// driver refused the move.
static bool move(machine::Machine& machine, uint32_t entry, uint32_t length, uint16_t sourceHandle,
                 uint32_t sourceOffset, uint16_t destinationHandle, uint32_t destinationOffset) {
  const machine::xms::MoveBlock block =
      machine::xms::toBlock({length, sourceHandle, sourceOffset, destinationHandle, destinationOffset});
  // The driver reads the structure through DS:SI, so it must be in real memory before the call;
  // every move reuses the same place.
  machine.memory().copyIn(machine::RealMemory::linear(conventional::kXmsMoveSegment, 0), block.data(),
                          block.size());
  machine::Registers r;
  r.setAh(0x0B);
  r.ds = conventional::kXmsMoveSegment;
  r.si = 0;
  machine.farCall(entry, r);
  return r.ax == 1;
}

void Xms::XmsWrite(uint16_t handle, uint32_t sourceAddress, uint32_t length, uint32_t offset) {
  if (entry_ == 0 && XmsDetect() == 0) return;
  move(machine_, entry_, length, 0, sourceAddress, handle, offset);
}

void Xms::XmsRead(uint16_t handle, uint32_t destinationAddress, uint32_t length, uint32_t offset) {
  if (entry_ == 0 && XmsDetect() == 0) return;
  move(machine_, entry_, length, handle, offset, 0, destinationAddress);
}

// Host buffers go through the staging area in conventional memory, one piece at a time.
void Xms::XmsWriteBuffer(uint16_t handle, const void* source, uint32_t length, uint32_t offset) {
  if (entry_ == 0 && XmsDetect() == 0) return;
  machine::Machine& machine = machine_;
  uint32_t staging = machine::RealMemory::linear(conventional::kXmsStagingSegment, 0);
  const uint8_t* bytes = static_cast<const uint8_t*>(source);
  for (uint32_t done = 0; done < length;) {
    uint32_t piece = std::min(length - done, conventional::kXmsStagingSize);
    machine.memory().copyIn(staging, bytes + done, piece);
    // A refused piece ends the transfer, and the pieces already moved stay in the block.
    if (!move(machine, entry_, piece, 0, segOff(conventional::kXmsStagingSegment, 0), handle,
              offset + done))
      return;
    done += piece;
  }
}

void Xms::XmsReadBuffer(uint16_t handle, void* destination, uint32_t length, uint32_t offset) {
  if (entry_ == 0 && XmsDetect() == 0) return;
  machine::Machine& machine = machine_;
  uint32_t staging = machine::RealMemory::linear(conventional::kXmsStagingSegment, 0);
  uint8_t* bytes = static_cast<uint8_t*>(destination);
  for (uint32_t done = 0; done < length;) {
    uint32_t piece = std::min(length - done, conventional::kXmsStagingSize);
    if (!move(machine, entry_, piece, handle, offset + done, 0,
              segOff(conventional::kXmsStagingSegment, 0)))
      return;
    // The staged bytes are copied straight from emulated memory when a read-only span is
    // available, otherwise through copyOut. Either way this precedes the next move, which
    // overwrites the staging area.
    if (const uint8_t* staged = std::as_const(machine.memory()).span(staging, piece))
      std::memcpy(bytes + done, staged, piece);
    else
      machine.memory().copyOut(staging, bytes + done, piece);
    done += piece;
  }
}

}  // namespace vx::platform
