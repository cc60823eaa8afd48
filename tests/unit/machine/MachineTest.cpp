/*
 * Checks real-mode addresses: segment * 16 + offset, cut to 20 bits, so 0x100000 becomes 0.
 */
#include <gtest/gtest.h>

#include "machine/Machine.h"

namespace vx::machine {

TEST(RealMemory, SegmentOffsetWrapsAtOneMegabyte) {
  Machine m;
  m.memory().write8(0xFFFF, 0x0010, 0x5A);  // FFFF:0010 is linear 0
  EXPECT_EQ(m.memory().read8(0), 0x5A);
  EXPECT_EQ(RealMemory::linear(0x1234, 0x0005), 0x12345u);
}

}  // namespace vx::machine
