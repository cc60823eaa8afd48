/*
 * Checks colour conversion, the mapping of colour numbers through the palette file, and text
 * drawing. A mode is selected before anything is converted or drawn, because packing depends on
 * the depth; the results are then read back from the rig's video memory. A rig is built afresh for
 * each test or conversion case, so no mode or palette carries over.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/Errors.h"
#include "support/DisplayRig.h"

namespace vx::gfx {
namespace {

using test::DisplayRig;

// A colour keeps its components in separate bytes, already cut to the depth's width, and a pixel
// packs them. For 16 bits, (8, 4, 8) is cut to 1, 1, 1 and packs as 800h + 20h + 1 = 0821h; for 15
// bits green has five bits and red sits one place lower, giving 0421h. At 8 bits the pixel is just
// the colour's low byte.
TEST(Colours, ConversionsPerDepth) {
  struct Case {
    int16_t depth;
    int16_t r, g, b;
    ColourValue colour;
    uint32_t pixel;
  };
  const Case cases[] = {
      {16, 255, 255, 255, 0x001F3F1F, 0xFFFF}, {15, 255, 255, 255, 0x001F1F1F, 0x7FFF},
      {16, 8, 4, 8, 0x00010101, 0x0821},       {15, 8, 8, 8, 0x00010101, 0x0421},
      {8, 255, 0, 0, 0x00FF0000, 0x00},        {8, 0, 0, 9, 0x00000009, 0x09},
      {24, 1, 2, 3, 0x00010203, 0x010203},     {32, 255, 128, 7, 0x00FF8007, 0xFF8007},
      {32, 0x1FF, -1, 256, 0x00FFFF00, 0xFFFF00},  // only the low bytes count
  };
  for (const Case& c : cases) {
    DisplayRig rig;
    rig.display.SelectVesaMode(320, 200, c.depth);
    EXPECT_EQ(rig.display.RgbToColour(c.r, c.g, c.b), c.colour) << c.depth << " " << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(rig.display.RgbToPixel(c.r, c.g, c.b), c.pixel) << c.depth << " " << c.r << "," << c.g << "," << c.b;
  }
}

// Codes without a format of their own, here 5 and -1, get the same three bytes as code 4.
TEST(Colours, PixelFormatCodes) {
  DisplayRig rig;
  struct Case {
    int code;
    uint16_t bytes;
  };
  for (Case c : {Case{0, 1}, Case{1, 2}, Case{2, 2}, Case{3, 4}, Case{4, 3}, Case{5, 3}, Case{-1, 3}}) {
    rig.display.SetPixelFormat(c.code);
    EXPECT_EQ(rig.display.bytesPerPixel(), c.bytes) << c.code;
  }
}

TEST(MapColour, EightBitDesktopsUseTheNumberItself) {
  DisplayRig rig;
  rig.display.SelectVesaMode(320, 200, 8);
  rig.display.setScreenBits(8);
  EXPECT_EQ(rig.display.MapColour(300), 300u);
  EXPECT_EQ(rig.display.MapColour(-1), 0xFFFFFFFFu);
  rig.display.DrawPixel(0, 0, rig.display.MapColour(300));
  // 300 is 12Ch, and an 8-bit pixel keeps 2Ch = 44. The mapped value isn't cut down until it is
  // drawn.
  EXPECT_EQ(rig.pixel(0, 0), 44u);
  rig.display.DrawPixel(1, 0, rig.display.MapColour(-1));
  // DrawPixel writes a colour whose top bit is set; in text drawing at this depth the same bit
  // means transparent.
  EXPECT_EQ(rig.pixel(1, 0), 0xFFu);
}

TEST(MapColour, DirectColourReadsTheShippedPaletteFile) {
  struct Case {
    int16_t depth, number;
    ColourValue colour;
  };
  // Colour 5 is (170, 0, 170), 14 is (255, 255, 85), 40 is (255, 0, 0).
  std::ifstream in(std::string(VORANEX_SOURCE_DIR) + "/data/8bit.Wgd", std::ios::binary);
  const std::string shippedPalette(std::istreambuf_iterator<char>(in), {});
  // A palette that failed to load must stop the test here, or the later mismatches would look like
  // wrong colour mapping.
  ASSERT_FALSE(shippedPalette.empty());
  const Case cases[] = {{24, 5, 0x00AA00AA}, {32, 14, 0x00FFFF55}, {16, 5, 0x00150015}, {15, 40, 0x001F0000},
                        {24, 0, 0},          {24, -1, 0xFFFFFFFF}, {24, -2, 0xFFFFFFFE}};
  // Palette colours are cut to the depth: 170 becomes 170 / 8 = 21 = 15h at 16 bits. Negative
  // numbers skip the palette and come back as their own bit pattern.
  for (const Case& c : cases) {
    DisplayRig rig;
    rig.dir.write("data/8bit.Wgd", shippedPalette);
    rig.display.SelectVesaMode(320, 200, c.depth);
    rig.display.setScreenBits(c.depth);
    EXPECT_EQ(rig.display.MapColour(c.number), c.colour) << c.depth << " " << c.number;
  }
}

TEST(MapColour, RecordsUseLowBytesAndReadZerosPastTheEnd) {
  DisplayRig rig;
  // Records are three 16-bit words, low byte first. Record 1 holds 0100h, 0034h and FF12h, and
  // record 2 would start at byte 12, just past the end.
  std::string records = {0, 0, 0, 0, 0, 0, char(0x00), 1, char(0x34), 0, char(0x12), char(0xFF)};
  rig.dir.write("data/8bit.Wgd", records);
  rig.display.SelectVesaMode(320, 200, 32);
  rig.display.setScreenBits(32);
  EXPECT_EQ(rig.display.MapColour(1), 0x00003412u);  // red 256 counts as 0, blue -238 as 12h
  EXPECT_EQ(rig.display.MapColour(2), 0u);
  EXPECT_EQ(rig.display.MapColour(32767), 0u);
}

TEST(Text, GlyphsTransparencyAndClipping) {
  DisplayRig rig;
  Display& d = rig.display;
  d.SelectVesaMode(320, 200, 8);
  const auto& font = rig.machine.video().fonts().glyphs16;
  // A glyph is 16 bytes, one per row, with the leftmost pixel in bit 7.
  auto glyphBit = [&](uint8_t code, int row, int column) { return (font[code * 16 + row] >> (7 - column)) & 1; };
  struct Case {
    int16_t x, y;
    const char* text;
    ColourValue fore, back;
  };
  // The rows cover transparent foreground and background, clipping at the right edge (x = 316
  // leaves four columns of the A and none of the B) and at the top (y = -8 leaves the lower half),
  // and control characters, which are drawn as glyphs.
  const Case cases[] = {
      {0, 0, "A", 15, 1},     {0, 0, "A", 15, 0xFFFFFFFF}, {0, 0, "A", 0xFFFFFFFF, 1},
      {0, 0, "A", 0xFFFFFFFF, 0xFFFFFFFF}, {316, 0, "AB", 15, 1}, {0, -8, "A", 15, 1},
      {0, 0, "\r\t", 15, 1},  {0, 0, "", 15, 1},            {0, 0, "A", 0x80000005, 1},
  };
  for (const Case& c : cases) {
    d.ClearView(9);
    d.PrintText(c.x, c.y, c.text, c.fore, c.back);
    std::string text = c.text;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        uint32_t expected = 9;
        int cell = (x - c.x) / 8, column = (x - c.x) % 8, row = y - c.y;
        // The x >= c.x test is needed because division truncates towards zero: up to seven pixels
        // left of the text would also come out as cell 0.
        if (x >= c.x && row >= 0 && row < 16 && cell < int(text.size())) {
          ColourValue colour = glyphBit(uint8_t(text[cell]), row, column) ? c.fore : c.back;
          if (!(colour & 0x80000000u)) expected = colour & 0xFF;
        }
        ASSERT_EQ(rig.pixel(x, y), expected) << "'" << c.text << "' at " << c.x << "," << c.y << ": " << x << "," << y;
      }
  }
}

TEST(Text, StopsAtTheZeroByteAndPacksSixteenBitColours) {
  DisplayRig rig;
  Display& d = rig.display;
  d.SelectVesaMode(320, 200, 16);
  const uint8_t text[] = {'I', 0, 'I', 0};
  d.DrawText(0, 0, text, 0x80FFFFFF, 0xFFFFFFFF);  // not FFFFFFFFh: packed, so drawn
  const auto& font = rig.machine.video().fonts().glyphs16;
  int lit = 0;
  for (int row = 0; row < 16; ++row)
    for (int k = 0; k < 8; ++k) lit += (font['I' * 16 + row] >> (7 - k)) & 1;
  // A blank glyph would let the count comparison below pass without anything being drawn.
  ASSERT_GT(lit, 0);
  EXPECT_EQ(rig.litPixels().size(), size_t(lit));
  EXPECT_EQ(rig.pixel(3, 5) | rig.pixel(4, 5), 0xFFFFu);
}

TEST(Text, TwentyFourBitCellsAcrossTheWindowBoundary) {
  DisplayRig rig;
  Display& d = rig.display;
  d.SelectVesaMode(320, 200, 24);
  // A row is 960 bytes, so row 68 starts at 65280 and pixel 85 at byte 65535: its first byte lies
  // before the boundary and the other two after it.
  d.PrintText(80, 60, "\xDB\xDB", 0x00ABCDEF, 0xFFFFFFFF);  // line 68 crosses 64 KB at x = 85
  for (int y = 60; y < 76; ++y)
    for (int x = 80; x < 96; ++x) ASSERT_EQ(rig.pixel(x, y), 0xABCDEFu) << x << "," << y;
  EXPECT_EQ(rig.litPixels().size(), 256u);
}

TEST(Text, FontCodes) {
  DisplayRig rig;
  Display& d = rig.display;
  d.SelectVesaMode(320, 200, 8);
  // Without a font having been selected, the 16-row font is in use.
  EXPECT_EQ(d.glyphHeight(), 16);
  for (auto [code, height] : {std::pair{0, 8}, {2, 14}, {3, 14}, {1, 16}, {-1, 16}}) {
    d.SelectRomFont(code);
    EXPECT_EQ(d.glyphHeight(), height) << code;
  }
  d.SelectRomFont(0);
  d.PrintText(0, 0, "\xDB", 4, 0xFFFFFFFF);  // the full block fills the whole 8 x 8 cell
  EXPECT_EQ(rig.litPixels().size(), 64u);
}

}  // namespace
}  // namespace vx::gfx
