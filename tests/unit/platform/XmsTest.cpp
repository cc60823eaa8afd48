/*
 * Exercises the XMS calls of a platform built on an emulated machine: detection, allocation, moves
 * and freeing. Data goes in from host buffers or conventional memory and is checked by reading it
 * back, by asking the machine for a block's size, or by looking at its memory directly. The
 * fixture gives each test its own machine, so handles and contents do not carry over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/Machine.h"
#include "platform/Platform.h"

namespace vx::platform {
namespace {

struct XmsFixture : ::testing::Test {
  machine::Machine machine;
  Platform platform{machine, "."};
  Xms& xms = platform.xms();

  std::vector<uint8_t> read(uint16_t handle, uint32_t length, uint32_t offset) {
    // The 0xEE filler shows whether a move took place: a refused read leaves it standing, while
    // unwritten block memory reads as 0.
    std::vector<uint8_t> bytes(length, 0xEE);
    xms.XmsReadBuffer(handle, bytes.data(), length, offset);
    return bytes;
  }
};

TEST_F(XmsFixture, DetectsTheDriver) {
  EXPECT_EQ(xms.XmsDetect(), -1);
}

TEST_F(XmsFixture, AllocationRequestsOneKilobyteMoreThanWholeKilobytes) {
  // The size is bytes / 1024 + 1, so 1023 gives 1 KB but an exact 1024 gives 2.
  struct Case {
    uint32_t bytes, kib;
  } cases[] = {{0, 1}, {1023, 1}, {1024, 2}, {65536, 65}, {100u << 20, (100u << 10) + 1}};
  for (const Case& c : cases) {
    uint16_t handle = xms.XmsAlloc(c.bytes);
    ASSERT_NE(handle, 0) << c.bytes;
    EXPECT_EQ(machine.xms().blockBytes(handle), c.kib * 1024) << c.bytes;
    xms.XmsFree(handle);
  }
}

TEST_F(XmsFixture, HandlesAreNeverZeroAndAllocationBeyondCapacityFails) {
  machine::MachineConfig config;
  config.extendedMemoryMiB = 1;
  machine::Machine small(config);
  Platform p(small, ".");
  uint16_t a = p.xms().XmsAlloc(600 * 1024), b = p.xms().XmsAlloc(600 * 1024);
  EXPECT_NE(a, 0);
  EXPECT_EQ(b, 0);
  p.xms().XmsFree(a);
  EXPECT_NE(p.xms().XmsAlloc(600 * 1024), 0);
}

TEST_F(XmsFixture, BytesRoundTripThroughConventionalMemoryAndHostBuffers) {
  uint16_t h = xms.XmsAlloc(4096);
  std::vector<uint8_t> pattern{1, 2, 3, 4, 5, 6, 7};  // an odd length
  xms.XmsWriteBuffer(h, pattern.data(), 7, 100);
  EXPECT_EQ(read(h, 7, 100), pattern);
  EXPECT_EQ(read(h, 2, 0), (std::vector<uint8_t>{0, 0}));  // unwritten bytes read as zero

  machine.memory().write8(0x2000, 0x10, 0x99);
  // Conventional addresses are packed as segment << 16 | offset, so this names 0x2000:0x0010, the
  // byte written above.
  xms.XmsWrite(h, (0x2000u << 16) | 0x10, 1, 3);
  xms.XmsRead(h, (0x3000u << 16) | 0x20, 4, 100);
  EXPECT_EQ(read(h, 1, 3)[0], 0x99);
  EXPECT_EQ(machine.memory().read32(machine::RealMemory::linear(0x3000, 0x20)), 0x04030201u);
}

TEST_F(XmsFixture, RefusedMovesWriteNothing) {
  uint16_t h = xms.XmsAlloc(1000);  // 1 KB
  std::vector<uint8_t> ones(16, 1);
  xms.XmsWriteBuffer(h, ones.data(), 16, 0);
  machine.memory().write32(machine::RealMemory::linear(0x3000, 0), 0xCAFEBABE);

  std::vector<uint8_t> big(2048, 7);
  xms.XmsWriteBuffer(h, big.data(), 1025, 0);   // past the block's end
  xms.XmsWriteBuffer(h, big.data(), 2, 1023);   // straddles the end
  xms.XmsWriteBuffer(h + 1, big.data(), 2, 0);  // no such handle
  xms.XmsRead(h + 1, 0x30000000, 4, 0);
  // 0xFFFF:0x0010 is linear 0x100000, the first byte beyond the megabyte.
  xms.XmsRead(h, 0xFFFF0010, 1024, 0);  // past the first megabyte
  EXPECT_EQ(read(h, 16, 0), ones);
  // Still 0, so the straddling write did not store even the byte that fitted.
  EXPECT_EQ(read(h, 1, 1023)[0], 0);
  EXPECT_EQ(machine.memory().read32(machine::RealMemory::linear(0x3000, 0)), 0xCAFEBABEu);

  xms.XmsFree(h);
  EXPECT_EQ(read(h, 1, 0)[0], 0xEE);  // a freed handle moves nothing
}

}  // namespace
}  // namespace vx::platform
