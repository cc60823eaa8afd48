/*
 * Checks copying screen rectangles into memory blocks with GetImage and back with PutImage. A
 * block has a four-byte header, holding width - 1 and height - 1 as 16-bit words, followed by the
 * pixels row by row in the depth's stored form. The parameterised tests paint a pattern, take
 * blocks inside or across the screen edges, and compare them with video memory; the others cover
 * the key colour and rows that cross a window boundary.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/DisplayRig.h"

namespace vx::gfx {
namespace {

using test::DisplayRig;

uint16_t header(const std::vector<uint8_t>& b, int word) { return uint16_t(b[2 * word] | b[2 * word + 1] << 8); }

// Fills page 0 with a pattern that differs at every pixel (in the depth's stored form).
void paint(DisplayRig& rig) {
  Display& d = rig.display;
  // The 0x010101 keeps every pixel nonzero, so painted pixels can be told from areas cleared to 0.
  for (int y = 0; y < d.height(); ++y)
    for (int x = 0; x < d.width(); ++x) d.DrawPixel(int16_t(x), int16_t(y), ColourValue((x * 7 + y * 13) & 0x1F1F1F) | 0x010101);
}

class BlocksInEveryDepth : public ::testing::TestWithParam<int16_t> {
 protected:
  void SetUp() override {
    rig.display.SelectVesaMode(320, 200, GetParam());
    paint(rig);
  }
  // Corners are inclusive and may come in either order, hence abs and + 1 for the size. The buffer
  // starts filled with EEh, so bytes GetImage leaves alone can be recognised.
  std::vector<uint8_t> take(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t fill = 0xEE) {
    std::vector<uint8_t> b(rig.display.ImageBlockSize(uint16_t(std::abs(x2 - x1) + 1), uint16_t(std::abs(y2 - y1) + 1)), fill);
    rig.display.GetImage(x1, y1, x2, y2, b.data());
    return b;
  }
  DisplayRig rig;
};

TEST_P(BlocksInEveryDepth, HeadersCornersAndSizes) {
  Display& d = rig.display;
  auto one = take(5, 5, 5, 5);
  EXPECT_EQ(one.size(), 4u + d.bytesPerPixel());
  EXPECT_EQ(header(one, 0), 0);
  EXPECT_EQ(header(one, 1), 0);
  // Swapped corners must give the same block, header included, because the differences are taken
  // from the sorted corners.
  EXPECT_EQ(take(40, 30, 10, 20), take(10, 20, 40, 30));
  EXPECT_EQ(d.ImageBlockSize(16, 16), 16u * 16u * d.bytesPerPixel() + 4);
  EXPECT_EQ(d.ImageBlockSize(300, 300), 300u * 300u * d.bytesPerPixel() + 4);  // no 16-bit wrap

  EXPECT_EQ(take(-20, 5, -1, 10), std::vector<uint8_t>(take(-20, 5, -1, 10).size(), 0xEE)) << "left: not even a header";
  EXPECT_EQ(take(5, -20, 10, -1), std::vector<uint8_t>(take(5, -20, 10, -1).size(), 0xEE)) << "above";
  // Blocks wholly right of or below the screen behave differently from those left or above: their
  // header is written but no pixels are.
  for (auto [x1, y1, x2, y2] : {std::array<int16_t, 4>{320, 5, 330, 10}, {315, 200, 325, 210}}) {
    auto b = take(x1, y1, x2, y2);
    EXPECT_EQ(header(b, 0), x2 - x1);
    EXPECT_EQ(header(b, 1), y2 - y1);
    EXPECT_TRUE(std::all_of(b.begin() + 4, b.end(), [](uint8_t v) { return v == 0xEE; })) << "header only";
  }
}

TEST_P(BlocksInEveryDepth, EdgeBlocksRestoreExactlyTheVisiblePixels) {
  Display& d = rig.display;
  const uint32_t bpp = d.bytesPerPixel();
  // The first block hangs 8 columns over the right edge and 6 rows over the bottom, the second
  // hangs over the left and top, and the third lies inside.
  for (auto [x, y] : {std::pair<int16_t, int16_t>{312, 190}, {-5, -3}, {100, 60}}) {
    auto before = take(x, y, int16_t(x + 15), int16_t(y + 15));
    for (int row = 0; row < 16; ++row)
      for (int col = 0; col < 16; ++col) {
        bool visible = x + col >= 0 && x + col < 320 && y + row >= 0 && y + row < 200;
        // Cells hidden by the edge still take up their place, so a row is 16 cells long even when
        // clipped.
        const uint8_t* cell = before.data() + 4 + (row * 16 + col) * bpp;
        uint32_t v = 0;
        std::memcpy(&v, cell, bpp);
        if (visible) ASSERT_EQ(v, rig.pixel(x + col, y + row)) << x << "," << y << " cell " << col << "," << row;
        else ASSERT_TRUE(std::all_of(cell, cell + bpp, [](uint8_t b) { return b == 0xEE; }));
      }
    // Saving the whole page lets the comparison also catch pixels written outside the box. The box
    // is cleared in between, so PutImage has to bring the pattern back.
    std::vector<uint8_t> page(rig.vram(), rig.vram() + size_t(d.pitch()) * d.height());
    d.FillBox(x, y, int16_t(x + 15), int16_t(y + 15), 0);
    d.PutImage(x, y, before.data());
    EXPECT_TRUE(std::equal(page.begin(), page.end(), rig.vram())) << x << "," << y;
  }
}

TEST_P(BlocksInEveryDepth, PutImagePartlyLeftDrawsTheRightHandPart) {
  Display& d = rig.display;
  auto block = take(50, 50, 59, 54);
  d.ClearView(0);
  // At x = -4 the block's columns 4 to 9 land on x = 0 to 5, which gives the 6 * 5 = 30 lit pixels
  // counted below.
  d.PutImage(-4, 0, block.data());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      d.SelectDrawPage(0);
      uint32_t v = 0;
      std::memcpy(&v, block.data() + 4 + (y * 10 + x + 4) * d.bytesPerPixel(), d.bytesPerPixel());
      ASSERT_EQ(rig.pixel(x, y), v) << x << "," << y;
    }
  EXPECT_EQ(rig.litPixels().size(), 30u);
}

INSTANTIATE_TEST_SUITE_P(Depths, BlocksInEveryDepth, ::testing::Values(8, 15, 16, 24, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

TEST(PutImage, KeyColourSkipsMatchingStoredPixels) {
  DisplayRig rig;
  Display& d = rig.display;
  d.SelectVesaMode(320, 200, 16);
  d.ClearView(0x00010203);
  const uint32_t screen = rig.pixel(0, 0);
  std::vector<uint8_t> block = {1, 0, 0, 0, 0xFF, 0x00, 0x34, 0x12};  // 2 x 1: 00FFh, 1234h
  // The key is compared with the packed pixel as stored, here 00FFh, so the left pixel keeps the
  // background; a key of -1 turns skipping off.
  d.setKeyColour(0xFF);
  d.PutImage(0, 0, block.data());
  EXPECT_EQ(rig.pixel(0, 0), screen);
  EXPECT_EQ(rig.pixel(1, 0), 0x1234u);
  d.setKeyColour(-1);
  d.PutImage(0, 0, block.data());
  EXPECT_EQ(rig.pixel(0, 0), 0xFFu);
}

TEST(ImageBlocks, TwentyFourBitRowsAcrossTheWindowBoundary) {
  DisplayRig rig;
  Display& d = rig.display;
  d.SelectVesaMode(320, 200, 24);
  paint(rig);
  std::vector<uint8_t> block(d.ImageBlockSize(20, 3));
  d.GetImage(75, 67, 94, 69, block.data());  // line 68 crosses 64 KB at x = 85
  // Index 20 + x picks the block's second row, which is row 68 of the screen.
  for (int x = 0; x < 20; ++x) ASSERT_EQ(block[4 + (20 + x) * 3] | block[5 + (20 + x) * 3] << 8 | block[6 + (20 + x) * 3] << 16,
                                         int(rig.pixel(75 + x, 68))) << x;
  std::vector<uint8_t> page(rig.vram(), rig.vram() + 64000 * 3);
  d.FillBox(75, 67, 94, 69, 0);
  d.setKeyColour(0x7FFFFFFF);  // a key no pixel has: the pixel-by-pixel way
  d.PutImage(75, 67, block.data());
  EXPECT_TRUE(std::equal(page.begin(), page.end(), rig.vram()));
  // The box is cleared again so that the second PutImage can't pass on the pixels the first one
  // restored.
  d.FillBox(75, 67, 94, 69, 0);
  d.setKeyColour(-1);
  d.PutImage(75, 67, block.data());
  EXPECT_TRUE(std::equal(page.begin(), page.end(), rig.vram()));
}

}  // namespace
}  // namespace vx::gfx
