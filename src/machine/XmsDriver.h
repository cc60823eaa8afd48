#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "machine/Registers.h"

namespace vx::machine {

class RealMemory;

// The extended-memory manager. It answers the multiplex interrupt 2Fh (4300h: installed,
// 4310h: entry point in ES:BX) and serves far calls to its entry with the function in AH:
// 00h version, 08h free memory, 09h allocate (DX = KB), 0Ah free (DX = handle), 0Bh move
// (DS:SI = the 16-byte move structure), 89h allocate with a 32-bit KB count in EDX.
// Blocks live in host memory; a block's bytes are created, zero-filled, on its first write.
class XmsDriver {
 public:
  static constexpr uint32_t kEntry = (0xF000u << 16) | 0xE000u;  // segment:offset of the entry

  // Error codes in BL when AX = 0.
  enum class Status : uint8_t {
    kNotImplemented = 0x80,
    kNoMemory = 0xA0,
    kNoHandles = 0xA1,
    kInvalidHandle = 0xA2,
    kInvalidSourceHandle = 0xA3,
    kInvalidSourceOffset = 0xA4,
    kInvalidDestinationHandle = 0xA5,
    kInvalidDestinationOffset = 0xA6,
    kInvalidLength = 0xA7,
  };

  XmsDriver(RealMemory& memory, uint32_t capacityMiB);

  InterruptService& multiplexService() { return multiplex_; }
  InterruptService& entryService() { return entry_; }

  uint32_t freeKiB() const { return capacityKiB_ - usedKiB_; }
  size_t blockCount() const { return blocks_.size(); }
  // Size in bytes of an allocated block, 0 for a handle that is not allocated.
  uint32_t blockBytes(uint16_t handle) const;
  // Counts the calls that may have changed a block or the allocations.
  uint64_t changes() const { return changes_; }

 private:
  struct Block {
    uint32_t kib = 0;
    std::vector<uint8_t> bytes;  // empty until first written
  };
  class Multiplex : public InterruptService {
   public:
    explicit Multiplex(XmsDriver& driver) : driver_(driver) {}
    void call(Registers& r) override { driver_.multiplex(r); }

   private:
    XmsDriver& driver_;
  };
  class Entry : public InterruptService {
   public:
    explicit Entry(XmsDriver& driver) : driver_(driver) {}
    void call(Registers& r) override { driver_.function(r); }

   private:
    XmsDriver& driver_;
  };

  void multiplex(Registers& r);
  void function(Registers& r);
  void allocate(Registers& r, uint32_t kib);
  void release(Registers& r);
  void move(Registers& r);
  static void fail(Registers& r, Status status);
  static void succeed(Registers& r) {
    r.ax = 1;
    r.setBl(0);
  }

  RealMemory& memory_;
  uint32_t capacityKiB_;
  uint32_t usedKiB_ = 0;
  std::map<uint16_t, Block> blocks_;
  uint64_t changes_ = 0;
  Multiplex multiplex_{*this};
  Entry entry_{*this};
};

}  // namespace vx::machine
