/*
 * Checks a colour quantizer from its single steps up to a loaded palette. Rows of pixels feed a
 * histogram of 5-bit red, green and blue; boxes in that colour space are measured, split and kept
 * in order of falling key, and their means become palette entries. Mapping then turns the
 * histogram's counts into box indices, so colours must be counted before the palette is built and
 * looked up after it.
 */
#include "image/ColourQuantizer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "machine/Machine.h"
#include "platform/MachineAccess.h"

namespace vx::image {
namespace {

ColourBox Box(int rl, int gl, int bl, int rh, int gh, int bh) {
  ColourBox b;
  b.redLow = uint8_t(rl), b.greenLow = uint8_t(gl), b.blueLow = uint8_t(bl);
  b.redHigh = uint8_t(rh), b.greenHigh = uint8_t(gh), b.blueHigh = uint8_t(bh);
  return b;
}

std::array<int, 6> Corners(const ColourBox& b) {
  return {b.redLow, b.greenLow, b.blueLow, b.redHigh, b.greenHigh, b.blueHigh};
}

// The one pixel is stored blue, green, red with its 5-bit values in the top bits, so 3 becomes 24.
// The row is declared two pixels wide because the last pixel is left out; each pass thus counts
// one.
void Count(ColourQuantizer& q, int r5, int g5, int b5, int times) {
  uint8_t row[3] = {uint8_t(b5 << 3), uint8_t(g5 << 3), uint8_t(r5 << 3)};
  for (int i = 0; i < times; ++i) q.CountRowColours(row, 2, 24, nullptr);
}

// The DAC as the palette ports load it.
struct Dac : machine::PortDevice {
  std::array<std::array<uint8_t, 3>, 256> entries{};
  int index = 0, component = 0;
  uint8_t readPort(uint16_t) override { return 0; }
  // A write to 0x3C8 picks the entry and restarts at red; data writes fill red, green and blue in
  // turn, then step to the next entry, 255 wrapping to 0.
  void writePort(uint16_t port, uint8_t value) override {
    if (port == 0x3C8) {
      index = value, component = 0;
      return;
    }
    entries[index][component] = value;
    if (++component == 3) component = 0, index = (index + 1) & 255;
  }
};

TEST(ColourQuantizer, SplitHalvesShareTheMiddlePlaneAndTiesFavourRedThenGreen) {
  struct Case {
    ColourBox box;
    // The longest side is cut at its truncated middle, which both halves keep: red 4 to 5 gives 4
    // to 4 and 4 to 5, so a half can equal the whole box.
    std::array<int, 6> first, second;
  } cases[] = {
      {Box(4, 0, 0, 5, 0, 0), {4, 0, 0, 4, 0, 0}, {4, 0, 0, 5, 0, 0}},
      {Box(0, 0, 0, 31, 31, 31), {0, 0, 0, 15, 31, 31}, {15, 0, 0, 31, 31, 31}},
      {Box(0, 0, 0, 3, 9, 9), {0, 0, 0, 3, 4, 9}, {0, 4, 0, 3, 9, 9}},
      {Box(2, 2, 1, 3, 3, 8), {2, 2, 1, 3, 3, 4}, {2, 2, 4, 3, 3, 8}},
  };
  ColourQuantizer q;
  for (const Case& c : cases) {
    auto [first, second] = q.SplitBox(c.box);
    EXPECT_EQ(Corners(first), c.first);
    EXPECT_EQ(Corners(second), c.second);
  }
}

TEST(ColourQuantizer, CountsSaturateAndTheLastPixelOfARowIsLeftOut) {
  ColourQuantizer q;
  Count(q, 3, 4, 5, 1000);
  // A thousand counts stop at 255; a wrapping byte would show 232.
  EXPECT_EQ(q.histogram()[3 << 10 | 4 << 5 | 5], 255);

  // 4-bit row, high nibble first: pixels 1, 2, 3; the third is not counted.
  uint8_t palette[16 * 3] = {};
  palette[3 * 1 + 2] = 0xF8;  // entry 1 red
  palette[3 * 2 + 1] = 0xF8;  // entry 2 green
  palette[3 * 3 + 0] = 0xF8;  // entry 3 blue
  uint8_t row[4] = {0x12, 0x30};
  ColourQuantizer p;
  p.CountRowColours(row, 3, 4, palette);
  EXPECT_EQ(p.histogram()[31 << 10], 1);
  EXPECT_EQ(p.histogram()[31 << 5], 1);
  EXPECT_EQ(p.histogram()[31], 0);
}

TEST(ColourQuantizer, StatisticsGiveTruncatedMeansAndTheSquaredErrorKey) {
  ColourQuantizer q;
  Count(q, 0, 0, 0, 1);
  Count(q, 3, 0, 0, 2);
  ColourBox b = Box(0, 0, 0, 31, 31, 31);
  EXPECT_EQ(q.BoxStatistics(b), 3u);
  EXPECT_EQ(b.volume, 31 * 31 * 31);
  EXPECT_EQ(b.meanRed, 2);  // 6 / 3
  // The reds 0, 3, 3 have mean 2, and the key adds squared distance times count: 4 once and 1
  // twice.
  EXPECT_EQ(b.key, 1u * 4 + 2u * 1);

  // A box without counted colours gets its volume, 2 * 2 * 2, but keeps the mean and key it came
  // with.
  ColourBox empty = Box(10, 10, 10, 12, 12, 12);
  empty.meanRed = 7, empty.key = 99;
  EXPECT_EQ(q.BoxStatistics(empty), 0u);
  EXPECT_EQ(empty.volume, 8);
  EXPECT_EQ(empty.meanRed, 7);
  EXPECT_EQ(empty.key, 99u);
}

TEST(ColourQuantizer, InsertKeepsEqualKeysInArrivalOrderAndRemoveLeavesTheLastCopy) {
  ColourQuantizer q;
  auto keyed = [](uint32_t key, int tag) {
    ColourBox b = Box(tag, 0, 0, tag, 0, 0);
    b.key = key;
    return b;
  };
  q.InsertBox(keyed(5, 1));
  q.InsertBox(keyed(9, 2));
  q.InsertBox(keyed(5, 3));
  q.InsertBox(keyed(1, 4));
  std::vector<int> order;
  for (int i = 0; i < q.count(); ++i) order.push_back(q.boxes()[i].redLow);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 4}));
  q.RemoveBox(0);
  EXPECT_EQ(q.count(), 3);
  EXPECT_EQ(q.boxes()[0].redLow, 1);
  EXPECT_EQ(q.boxes()[3].redLow, 4);  // the old last position keeps its box
}

TEST(ColourQuantizer, OneColourEndsInBoxesThatAllHaveItAsTheirMean) {
  ColourQuantizer q;
  Count(q, 20, 9, 3, 50);
  int n = q.QuantizeColours(255);
  // Halves share a plane, so one colour can be counted in several boxes; the number of boxes is
  // therefore bounded, not fixed.
  ASSERT_GE(n, 1);
  EXPECT_LT(n, 254);
  EXPECT_LE(q.boxes()[0].volume, 1);
  for (int k = 0; k < n; ++k) {
    const ColourBox& b = q.boxes()[k];
    EXPECT_EQ(Corners(b)[0] <= 20 && 20 <= Corners(b)[3], true);
    EXPECT_EQ((std::array<int, 3>{b.meanRed, b.meanGreen, b.meanBlue}), (std::array<int, 3>{20, 9, 3}));
  }
}

TEST(ColourQuantizer, AVolumeOneHeadStopsTheSplitting) {
  ColourQuantizer q;
  Count(q, 0, 0, 0, 10);
  Count(q, 1, 1, 1, 10);
  int n = q.QuantizeColours(255);
  EXPECT_LT(n, 254);
  // The head still holds two different colours, but its sides of 1 give it volume 1, which ends
  // the splitting.
  EXPECT_EQ(Corners(q.boxes()[0]), (std::array<int, 6>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(q.boxes()[0].volume, 1);
}

TEST(ColourQuantizer, ManyColoursGiveAtMost254Boxes) {
  ColourQuantizer q;
  for (int i = 0; i < ColourQuantizer::kColourCount; i += 7) q.histogram()[i] = uint8_t(1 + i % 200);
  EXPECT_EQ(q.QuantizeColours(255), 254);
  for (int k = 1; k < 254; ++k) EXPECT_GE(q.boxes()[k - 1].key, q.boxes()[k].key);
}

struct BuildImagePalette : ::testing::Test {
  machine::Machine machine;
  Dac dac;
  platform::MachineAccess ports{machine};
  ColourQuantizer q;
  void SetUp() override {
    machine.ports().attach(0x3C8, &dac);
    machine.ports().attach(0x3C9, &dac);
  }
  std::array<uint8_t, 3> dacOf(int r5, int g5, int b5) {
    return dac.entries[q.MapColour(uint8_t(r5 << 3), uint8_t(g5 << 3), uint8_t(b5 << 3))];
  }
};

TEST_F(BuildImagePalette, TwoClustersMapToTheirOwnEntriesAndLoadTheDac) {
  Count(q, 0, 0, 0, 300);
  Count(q, 31, 31, 31, 300);
  int n = q.BuildImagePalette(ports);
  ASSERT_GE(n, 2);
  // The 5-bit mean 31 is loaded doubled, as 62, to suit the DAC's 6-bit components.
  EXPECT_EQ(dacOf(31, 31, 31), (std::array<uint8_t, 3>{62, 62, 62}));
  EXPECT_EQ(dacOf(0, 0, 0), (std::array<uint8_t, 3>{0, 0, 0}));
  // Colours that never occurred keep entry 0.
  EXPECT_EQ(q.histogram()[15 << 10 | 15 << 5 | 15], 0);
}

TEST_F(BuildImagePalette, AFlatBoxAtTheHeadIsNotSplit) {
  // Red 30-31 with green and blue fixed has volume 0: the pair shares the mean 30.
  Count(q, 30, 31, 31, 300);
  Count(q, 31, 31, 31, 300);
  q.BuildImagePalette(ports);
  // Both counts saturate at 255, so the mean red is 30.5, truncated to 30 and loaded as 60.
  EXPECT_EQ(dacOf(31, 31, 31), (std::array<uint8_t, 3>{60, 62, 62}));
  EXPECT_EQ(dacOf(30, 31, 31), (std::array<uint8_t, 3>{60, 62, 62}));
}

TEST(ColourQuantizer, EqualDistancesGoToTheLaterBox) {
  ColourQuantizer q;
  q.histogram()[10 << 10] = 1;  // red 10, halfway between the two means
  ColourBox low = Box(0, 0, 0, 0, 0, 0), high = Box(0, 0, 0, 0, 0, 0);
  // The keys put mean 8 at index 0 and mean 12 at index 1; red 10 is 2 away from both and goes to
  // index 1.
  low.meanRed = 8, low.key = 2;
  high.meanRed = 12, high.key = 1;
  q.InsertBox(low);
  q.InsertBox(high);
  q.BuildColourMap(1);
  EXPECT_EQ(q.histogram()[10 << 10], 1);
}

}  // namespace
}  // namespace vx::image
