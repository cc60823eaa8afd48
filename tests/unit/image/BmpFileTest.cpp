#include "image/BmpFile.h"

#include <gtest/gtest.h>

#include "unit/image/BmpBuilder.h"

namespace vx::image {
namespace {

using testing::BmpRecipe;
using testing::Bytes;
using testing::MakeBmp;
using testing::Recipe;

TEST(BmpFile, RowStrideRoundsEachRowUpToFourBytes) {
  struct Case {
    int32_t width;
    uint16_t bits;
    uint32_t stride;
  } cases[] = {{3, 24, 12}, {33, 1, 8}, {5, 8, 8}, {32, 1, 4}, {9, 4, 8}, {8, 4, 4}, {4, 24, 12}, {32767, 24, 98304}};
  for (const Case& c : cases) EXPECT_EQ(RowStride(c.width, c.bits), c.stride) << c.width << "x" << c.bits;
}

TEST(BmpFile, HeaderNeedsSignatureNoCompressionAndAFullInfoHeader) {
  BmpRecipe good = Recipe(4, 3, 8);
  ASSERT_TRUE(ParseBmpHeader(Bytes(MakeBmp(good))));

  std::string unsigned_ = MakeBmp(good);
  unsigned_[1] = 'A';
  EXPECT_FALSE(ParseBmpHeader(Bytes(unsigned_)));
  EXPECT_FALSE(ParseBmpHeader(Bytes(MakeBmp(Recipe(4, 3, 8, 40, 1)))));
  EXPECT_FALSE(ParseBmpHeader(Bytes(MakeBmp(Recipe(4, 3, 8, 12)))));
  EXPECT_FALSE(ParseBmpHeader(Bytes(MakeBmp(good).substr(0, 53))));
}

TEST(BmpFile, LayoutReadsThePaletteAfterTheInfoHeader) {
  std::string file = MakeBmp(Recipe(5, 2, 8, 124));
  auto layout = CheckBmpLayout(*ParseBmpHeader(Bytes(file)), file.size(), 32);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->paletteOffset, 14u + 124u);
  EXPECT_EQ(layout->pixelOffset, 14u + 124u + 1024u);
  EXPECT_EQ(layout->paletteEntries, 256);
  EXPECT_EQ(layout->rowStride, 8u);
  EXPECT_EQ(layout->storeBytes(), 8u);
}

TEST(BmpFile, LayoutRefusesWhatCannotBeShown) {
  struct Case {
    const char* what;
    BmpRecipe recipe;
    int screenBits;
    bool accepted;
  } cases[] = {
      {"24 bits", Recipe(3, 3, 24), 32, true},
      {"1 bit", Recipe(3, 3, 1), 16, true},
      {"16 bits", Recipe(3, 3, 16), 32, false},
      {"32 bits", Recipe(3, 3, 32), 32, false},
      {"width 0", Recipe(0, 3, 24), 32, false},
      {"height 0", Recipe(3, 0, 24), 32, false},
      {"width 32768", Recipe(32768, 1, 1), 32, false},
      {"top-down", Recipe(3, -3, 24), 32, false},
      {"1 wide on 8 bits", Recipe(1, 3, 24), 8, false},
      {"1 wide on 16 bits", Recipe(1, 3, 24), 16, true},
      {"2 wide on 8 bits", Recipe(2, 3, 24), 8, true},
  };
  for (const Case& c : cases) {
    std::string file = MakeBmp(c.recipe);
    auto header = ParseBmpHeader(Bytes(file));
    ASSERT_TRUE(header) << c.what;
    EXPECT_EQ(CheckBmpLayout(*header, file.size(), c.screenBits).has_value(), c.accepted) << c.what;
  }
}

TEST(BmpFile, LayoutRefusesRowsAndPalettesBeyondTheFile) {
  std::string file = MakeBmp(Recipe(10, 4, 8));  // stride 12, pixels at 1078
  auto header = *ParseBmpHeader(Bytes(file));
  // Only the topmost row, the last in the file, may be cut short.
  EXPECT_TRUE(CheckBmpLayout(header, file.size() - 11, 32));
  EXPECT_FALSE(CheckBmpLayout(header, file.size() - 12, 32));
  EXPECT_FALSE(CheckBmpLayout(header, 1000, 32));  // palette cut

  BmpHeader huge = header;
  huge.width = 32767;
  huge.height = 32767;
  EXPECT_FALSE(CheckBmpLayout(huge, file.size(), 32));
  BmpHeader farPixels = header;
  farPixels.pixelOffset = 0xFFFFFFF0u;
  EXPECT_FALSE(CheckBmpLayout(farPixels, file.size(), 32));
  BmpHeader farPalette = header;
  farPalette.infoSize = 0xFFFFFFF0u;
  EXPECT_FALSE(CheckBmpLayout(farPalette, file.size(), 32));
}

TEST(BmpFile, ReadingPastTheEndLeavesTheRestOfTheBuffer) {
  std::vector<uint8_t> file = {1, 2, 3, 4};
  uint8_t buffer[4] = {9, 9, 9, 9};
  EXPECT_EQ(ReadFileBytes(file, 2, buffer, 4), 2u);
  EXPECT_EQ(buffer[0], 3);
  EXPECT_EQ(buffer[1], 4);
  EXPECT_EQ(buffer[2], 9);
  EXPECT_EQ(ReadFileBytes(file, 1ull << 40, buffer, 4), 0u);
}

}  // namespace
}  // namespace vx::image
