/*
 * Checks the two steps that vet a BMP before it is drawn, on files built in memory. The header
 * bytes are parsed first, then the parsed header is checked against the file's size and the
 * screen's depth, which yields the offsets and stride needed to read the rows. Each step gives
 * either a value or a refusal, and the tests pin which refusal comes from which step. Tests that
 * change a parsed header reach sizes no small file could really hold.
 */
#include "image/BmpFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string_view>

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
  ASSERT_TRUE(parseBmpHeader(Bytes(MakeBmp(good))));

  // Only the second signature byte differs from the good file, so the refusal can have no other
  // cause.
  std::string unsigned_ = MakeBmp(good);
  unsigned_[1] = 'A';
  struct Case {
    const char* what;
    std::string start;
    BmpRefusal refusal;
  } cases[] = {
      {"no signature", unsigned_, BmpRefusal::NotBmp},
      {"empty", "", BmpRefusal::NotBmp},
      {"one byte", "B", BmpRefusal::NotBmp},
      {"run-length compressed", MakeBmp(Recipe(4, 3, 8, 40, 1)), BmpRefusal::Compressed},
      {"OS/2 info header", MakeBmp(Recipe(4, 3, 8, 12)), BmpRefusal::ShortInfoHeader},
      {"53 bytes", MakeBmp(good).substr(0, 53), BmpRefusal::CutShort},
  };
  for (const Case& c : cases) {
    auto header = parseBmpHeader(Bytes(c.start));
    ASSERT_FALSE(header) << c.what;
    EXPECT_EQ(header.refusal(), c.refusal) << c.what;
  }
}

TEST(BmpFile, LayoutReadsThePaletteAfterTheInfoHeader) {
  // The 124-byte info header shows that the palette is found from the header's stated size, not at
  // a fixed 54. Rows are stored bottom-up, so the top one of two starts one 8-byte stride after
  // the pixel offset.
  std::string file = MakeBmp(Recipe(5, 2, 8, 124));
  auto layout = checkBmpLayout(*parseBmpHeader(Bytes(file)), file.size(), 32);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->paletteOffset, 14u + 124u);
  EXPECT_EQ(layout->pixelOffset, 14u + 124u + 1024u);
  EXPECT_EQ(layout->paletteEntries, 256);
  EXPECT_EQ(layout->rowStride, 8u);
  EXPECT_EQ(layout->storeBytes(), 8u);
  EXPECT_EQ(layout->topRowOffset(), 14u + 124u + 1024u + 8u);
}

TEST(BmpFile, LayoutRefusesWhatCannotBeShown) {
  struct Case {
    const char* what;
    BmpRecipe recipe;
    int screenBits;
    // Every recipe passes the header parse; the refusals come from the layout step. One pixel of
    // width is refused for an 8-bit screen but accepted for a 16-bit one.
    std::optional<BmpRefusal> refusal;  // nothing: accepted
  } cases[] = {
      {"24 bits", Recipe(3, 3, 24), 32, std::nullopt},
      {"1 bit", Recipe(3, 3, 1), 16, std::nullopt},
      {"16 bits", Recipe(3, 3, 16), 32, BmpRefusal::UnsupportedBitDepth},
      {"32 bits", Recipe(3, 3, 32), 32, BmpRefusal::UnsupportedBitDepth},
      {"width 0", Recipe(0, 3, 24), 32, BmpRefusal::SizeOutOfRange},
      {"height 0", Recipe(3, 0, 24), 32, BmpRefusal::SizeOutOfRange},
      {"width 32768", Recipe(32768, 1, 1), 32, BmpRefusal::SizeOutOfRange},
      {"top-down", Recipe(3, -3, 24), 32, BmpRefusal::TopDown},
      {"1 wide on 8 bits", Recipe(1, 3, 24), 8, BmpRefusal::OnePixelWide},
      {"1 wide on 16 bits", Recipe(1, 3, 24), 16, std::nullopt},
      {"2 wide on 8 bits", Recipe(2, 3, 24), 8, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string file = MakeBmp(c.recipe);
    auto header = parseBmpHeader(Bytes(file));
    ASSERT_TRUE(header) << c.what;
    auto layout = checkBmpLayout(*header, file.size(), c.screenBits);
    EXPECT_EQ(bool(layout), !c.refusal) << c.what;
    if (c.refusal) {
      EXPECT_EQ(layout.refusal(), *c.refusal) << c.what;
    }
  }
}

TEST(BmpFile, LayoutRefusesRowsAndInfoHeadersBeyondTheFile) {
  std::string file = MakeBmp(Recipe(10, 4, 8));  // stride 12, pixels at 1078
  auto header = *parseBmpHeader(Bytes(file));
  // Only the topmost row, the last in the file, may be cut short.
  EXPECT_TRUE(checkBmpLayout(header, file.size() - 11, 32));
  // The file is 1078 + 4 * 12 = 1126 bytes. Taking 11 off leaves one byte of the last stored row,
  // which is enough; taking 12 off leaves none of it.
  EXPECT_EQ(checkBmpLayout(header, file.size() - 12, 32).refusal(), BmpRefusal::CutShort);
  EXPECT_EQ(checkBmpLayout(header, 1000, 32).refusal(), BmpRefusal::CutShort);  // no row at all

  BmpHeader huge = header;
  huge.width = 32767;
  huge.height = 32767;
  EXPECT_EQ(checkBmpLayout(huge, file.size(), 32).refusal(), BmpRefusal::CutShort);
  BmpHeader farPixels = header;
  // In 32 bits this offset plus the 48 bytes of rows would wrap round to 32, which lies inside the
  // file, so the sum must not be allowed to wrap.
  farPixels.pixelOffset = 0xFFFFFFF0u;
  EXPECT_EQ(checkBmpLayout(farPixels, file.size(), 32).refusal(), BmpRefusal::CutShort);
  BmpHeader farPalette = header;
  // Likewise 14 + this size + 1024 would wrap to 1022, below the file's 1126 bytes.
  farPalette.infoSize = 0xFFFFFFF0u;
  EXPECT_EQ(checkBmpLayout(farPalette, file.size(), 32).refusal(), BmpRefusal::CutShort);
}

TEST(BmpFile, APaletteThatTheFileCutsShortIsAccepted) {
  // An 8-bit picture with a 16-colour table: its rows begin where 256 entries would go on.
  BmpRecipe small = Recipe(4, 3, 8);
  small.paletteEntries = 16;
  std::string file = MakeBmp(small);
  // Makes sure the case is real: 54 + 64 + 3 * 4 = 130 bytes, far short of a full 1024-byte
  // palette. The layout still reports 256 entries.
  ASSERT_LT(file.size(), BmpHeader::kSize + 1024);
  auto layout = checkBmpLayout(*parseBmpHeader(Bytes(file)), file.size(), 8);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->paletteEntries, 256);
  EXPECT_EQ(layout->pixelOffset, 54u + 64u);
}

TEST(BmpFile, EveryRefusalHasItsOwnText) {
  std::set<std::string_view> texts;
  // The loop relies on NoExtendedMemory being the last refusal and the values running on from 0;
  // one added after it would go unchecked. A repeated text makes the insert fail.
  for (int k = 0; k <= int(BmpRefusal::NoExtendedMemory); ++k) {
    std::string_view text = bmpRefusalText(BmpRefusal(k));
    EXPECT_FALSE(text.empty()) << k;
    EXPECT_TRUE(texts.insert(text).second) << text;
  }
  EXPECT_EQ(bmpRefusalText(BmpRefusal::NotBmp), "not a BMP file");
  EXPECT_EQ(bmpRefusalText(BmpRefusal::CutShort), "file cut short");
}

}  // namespace
}  // namespace vx::image
