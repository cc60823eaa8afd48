/*
 * Exercises the XMS wrapper against an emulated machine, from detection and allocation to moves
 * between extended memory, conventional memory and host buffers. The fixture builds a fresh
 * machine and platform for each test, so handles and memory contents do not carry over. Most
 * checks write through one path and read back through another, and the last test calls the driver
 * directly with a hand-built move structure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "machine/Machine.h"
#include "machine/XmsMoveBlock.h"
#include "platform/Platform.h"

namespace vx::platform {
namespace {

struct XmsFixture : ::testing::Test {
  machine::Machine machine;
  Platform platform{machine, "."};
  Xms& xms = platform.xms();

  // The buffer starts as 0xEE, so a refused move shows up as 0xEE bytes, distinct from the zeros
  // of unwritten extended memory.
  std::vector<uint8_t> read(uint16_t handle, uint32_t length, uint32_t offset) {
    std::vector<uint8_t> bytes(length, 0xEE);
    xms.XmsReadBuffer(handle, bytes.data(), length, offset);
    return bytes;
  }
};

TEST_F(XmsFixture, DetectsTheDriver) {
  EXPECT_EQ(xms.XmsDetect(), -1);
}

TEST_F(XmsFixture, AllocationRequestsOneKilobyteMoreThanWholeKilobytes) {
  // The size is bytes / 1024 + 1, so an exact multiple also gains a kilobyte: 1024 gives 2 and
  // 65536 gives 65.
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
  // Each request takes 601 KB, so two cannot fit in 1 MB; the second succeeds only once the first
  // is freed.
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
  xms.XmsWrite(h, (0x2000u << 16) | 0x10, 1, 3);
  // Conventional addresses pack the segment in the high word and the offset in the low word; bytes
  // 1, 2, 3, 4 read back little-endian as 0x04030201.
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
  // FFFF:0010 is linear 0x100000, the first byte after the megabyte.
  xms.XmsRead(h, 0xFFFF0010, 1024, 0);  // past the first megabyte
  // The 1025-byte write began at offset 0, so surviving ones show it was refused whole, not cut to
  // fit.
  EXPECT_EQ(read(h, 16, 0), ones);
  EXPECT_EQ(read(h, 1, 1023)[0], 0);
  EXPECT_EQ(machine.memory().read32(machine::RealMemory::linear(0x3000, 0)), 0xCAFEBABEu);

  xms.XmsFree(h);
  EXPECT_EQ(read(h, 1, 0)[0], 0xEE);  // a freed handle moves nothing
}

// The move structure as the standard lays it out, written byte by byte as a DOS program would:
// the driver reads the same fields the wrapper writes (machine/XmsMoveBlock.h).
TEST_F(XmsFixture, TheMoveStructureHasTheStandardsLayout) {
  uint16_t h = xms.XmsAlloc(1024);
  machine.memory().write32(machine::RealMemory::linear(0x2000, 0x10), 0x44332211);
  const uint8_t structure[16] = {4, 0, 0, 0,                // Length: 4 bytes
                                 0, 0,                      // SourceHandle: conventional memory
                                 0x10, 0x00, 0x00, 0x20,    // SourceOffset: 2000:0010
                                 uint8_t(h), uint8_t(h >> 8),  // DestHandle
                                 8, 0, 0, 0};               // DestOffset: 8
  const uint32_t at = machine::RealMemory::linear(0x5000, 0);
  machine.memory().copyIn(at, structure, sizeof structure);
  machine::Registers r;
  // Function 0Bh is the block move; DS:SI points at the structure, and AX = 1 reports success.
  r.setAh(0x0B);
  r.ds = 0x5000;
  r.si = 0;
  machine.farCall(machine::XmsDriver::kEntry, r);
  EXPECT_EQ(r.ax, 1);
  EXPECT_EQ(read(h, 4, 8), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
  const machine::xms::MoveBlock block = machine::xms::toBlock({4, 0, (0x2000u << 16) | 0x10, h, 8});
  EXPECT_TRUE(std::equal(block.begin(), block.end(), structure));
}

}  // namespace
}  // namespace vx::platform
