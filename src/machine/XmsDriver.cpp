/*
 * Keeps numbered blocks of extended memory in host memory and copies bytes between them and the
 * machine's conventional memory. The multiplex call hands out the entry address, and calls to that
 * entry reach function, which picks the handler by AH. Allocate, release and move report through
 * succeed or fail, so AX is 1 or 0 and BL holds the code. Allocation and release keep usedKiB_
 * equal to the summed sizes in blocks_, on which freeKiB depends.
 */
#include "machine/XmsDriver.h"

#include <cstring>
#include <utility>

#include "machine/RealMemory.h"
#include "machine/XmsMoveBlock.h"

namespace vx::machine {

namespace {

// One side of a move: a block of the driver, or conventional memory (handle 0).
struct MoveEnd {
  uint16_t handle;
  uint32_t offset;
};

// A000:0010 arrives as A0000010h and gives A0000h + 10h = A0010h. FFFF:FFFF gives 10FFEFh, past
// the megabyte, so move must still check the range.
uint32_t conventionalLinear(uint32_t segOff) {
  return (uint32_t(segOff >> 16) << 4) + (segOff & 0xFFFF);
}

}  // namespace

// The cap keeps a block's byte count within 32 bits: 4095 MB is 4293918720 bytes, while 4096 MB
// would wrap to 0 in blockBytes.
XmsDriver::XmsDriver(RealMemory& memory, uint32_t capacityMiB)
    : memory_(memory), capacityKiB_(capacityMiB > 4095 ? 4095u * 1024 : capacityMiB * 1024) {}

uint32_t XmsDriver::blockBytes(uint16_t handle) const {
  auto it = blocks_.find(handle);
  return it == blocks_.end() ? 0 : it->second.kib * 1024;
}

void XmsDriver::fail(Registers& r, Status status) {
  r.ax = 0;
  r.setBl(uint8_t(status));
}

void XmsDriver::multiplex(Registers& r) {
  if (r.ax == 0x4300) {
    r.setAl(0x80);
  } else if (r.ax == 0x4310) {
    r.es = uint16_t(kEntry >> 16);
    r.bx = uint16_t(kEntry);
  }
}

void XmsDriver::function(Registers& r) {
  // Counted before the call is carried out, so a call that fails raises the count too.
  if (r.ah() != 0x00 && r.ah() != 0x08) ++changes_;  // every function but the two queries
  switch (r.ah()) {
    case 0x00:  // version 3.0, driver 1.0, no high memory area
      r.ax = 0x0300;
      r.bx = 0x0100;
      r.dx = 0;
      return;
    case 0x08: {
      uint32_t kib = freeKiB();
      // AX holds 16 bits: 65536 KB free is reported as 65535, where a plain cast would give 0.
      r.ax = uint16_t(kib > 0xFFFF ? 0xFFFF : kib);
      r.dx = r.ax;
      r.setBl(0);
      return;
    }
    case 0x09:
      allocate(r, r.dx);
      return;
    case 0x89:
      allocate(r, (uint32_t(r.edxHigh) << 16) | r.dx);
      return;
    case 0x0A:
      release(r);
      return;
    case 0x0B:
      move(r);
      return;
    default:
      fail(r, Status::kNotImplemented);
  }
}

void XmsDriver::allocate(Registers& r, uint32_t kib) {
  if (kib > freeKiB()) return fail(r, Status::kNoMemory);
  // The map is ordered by handle, so the walk stops at the first gap: with 1, 2 and 4 in use it
  // yields 3. With all 65535 in use the counter wraps to 0, which is refused because 0 stands for
  // conventional memory.
  uint16_t handle = 1;
  for (auto& [used, block] : blocks_) {
    (void)block;
    if (used != handle) break;
    ++handle;
  }
  if (handle == 0 || blocks_.count(handle)) return fail(r, Status::kNoHandles);
  blocks_[handle].kib = kib;
  usedKiB_ += kib;
  succeed(r);
  r.dx = handle;
}

void XmsDriver::release(Registers& r) {
  auto it = blocks_.find(r.dx);
  if (it == blocks_.end()) return fail(r, Status::kInvalidHandle);
  usedKiB_ -= it->second.kib;
  blocks_.erase(it);
  succeed(r);
}

// Copies between blocks and conventional memory. Each side is checked before anything is
// written: a block side must lie inside its block, a conventional side inside the megabyte.
void XmsDriver::move(Registers& r) {
  xms::MoveBlock block;
  uint32_t at = RealMemory::linear(r.ds, r.si);
  if (const uint8_t* bytes = std::as_const(memory_).span(at, block.size()))
    std::memcpy(block.data(), bytes, block.size());
  else
    memory_.copyOut(at, block.data(), block.size());
  const xms::Move m = xms::fromBlock(block);
  const uint32_t length = m.length;
  const MoveEnd source{m.sourceHandle, m.sourceOffset};
  const MoveEnd destination{m.destHandle, m.destOffset};

  Block* sourceBlock = nullptr;
  Block* destinationBlock = nullptr;
  if (source.handle != 0) {
    auto it = blocks_.find(source.handle);
    if (it == blocks_.end()) return fail(r, Status::kInvalidSourceHandle);
    sourceBlock = &it->second;
  }
  if (destination.handle != 0) {
    auto it = blocks_.find(destination.handle);
    if (it == blocks_.end()) return fail(r, Status::kInvalidDestinationHandle);
    destinationBlock = &it->second;
  }
  // The sum is taken in 64 bits so that a large offset plus length cannot wrap and pass. A 64 KB
  // block accepts offset 65535 with length 1, but not with length 2.
  auto fits = [length](const MoveEnd& end, const Block* block) {
    uint64_t last =
        uint64_t(block == nullptr ? conventionalLinear(end.offset) : end.offset) + length;
    return last <= (block == nullptr ? uint64_t(RealMemory::kSize) : uint64_t(block->kib) * 1024);
  };
  if (!fits(source, sourceBlock)) return fail(r, Status::kInvalidSourceOffset);
  if (!fits(destination, destinationBlock)) return fail(r, Status::kInvalidDestinationOffset);
  // A move of no bytes succeeds only after its handles and offsets have passed the checks.
  succeed(r);
  if (length == 0) return;

  // The source side as host bytes (nullptr: a block never written, which reads as zeros).
  std::vector<uint8_t> staging;
  const uint8_t* from = nullptr;
  if (sourceBlock == nullptr) {
    uint32_t linear = conventionalLinear(source.offset);
    from = std::as_const(memory_).span(linear, length);
    // Conventional memory may overlap the destination when that is conventional too.
    if (from == nullptr || destinationBlock == nullptr) {
      staging.resize(length);
      memory_.copyOut(linear, staging.data(), length);
      from = staging.data();
    }
  } else if (!sourceBlock->bytes.empty()) {
    from = sourceBlock->bytes.data() + source.offset;
  }

  if (destinationBlock == nullptr) {
    if (from == nullptr) {
      staging.assign(length, 0);
      from = staging.data();
    }
    memory_.copyIn(conventionalLinear(destination.offset), from, length);
    return;
  }
  auto& bytes = destinationBlock->bytes;
  // A move within one written block skips this resize, so from stays valid, and memmove below
  // copes with the overlap.
  if (bytes.empty()) bytes.resize(size_t(destinationBlock->kib) * 1024);
  if (from == nullptr)
    std::memset(bytes.data() + destination.offset, 0, length);
  else
    std::memmove(bytes.data() + destination.offset, from, length);
}

}  // namespace vx::machine
