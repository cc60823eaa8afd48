/*
 * Checks how one picture row of 1, 4, 8 or 24 bits a pixel becomes a screen line of 8 to 32 bits a
 * pixel. Indexed rows look their colours up in a palette already in screen form, and 8-bit screens
 * go through a colour map. Most lines start as 0xEE, so a byte the conversion leaves alone shows
 * up in the comparison.
 */
#include "image/RowConversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace vx::image {
namespace {

TEST(ConvertImageRow, TrueColourPixelsPerDepth) {
  // Two 24-bit pixels: pure red, then (0x12, 0x34, 0x56); blue, green, red in the file.
  const uint8_t row[6] = {0x00, 0x00, 0xFF, 0x56, 0x34, 0x12};
  struct Case {
    int depth;
    std::vector<uint8_t> line;
  } cases[] = {
      {15, {0x00, 0x7C, 0xCA, 0x08}},  // 7C00h; 2 << 10 | 6 << 5 | 10
      {16, {0x00, 0xF8, 0xAA, 0x11}},  // F800h; 2 << 11 | 13 << 5 | 10
      {24, {0x00, 0x00, 0xFF, 0x56, 0x34, 0x12}},
      {32, {0x00, 0x00, 0xFF, 0x00, 0x56, 0x34, 0x12, 0x00}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> line(c.line.size(), 0xEE);
    ConvertImageRow(2, line.data(), row, c.depth, 24, nullptr, nullptr);
    EXPECT_EQ(line, c.line) << c.depth;
  }
}

TEST(ConvertImageRow, IndexedPixelsTakeTheirEntryMostSignificantBitsFirst) {
  // Entries as prepared for a 32-bit screen: 3 bytes each.
  const uint8_t palette[16 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  struct Case {
    int bits;
    std::vector<uint8_t> row;
    // The fourth byte of each pixel must be written as 0. For 4 bits, 0x23 0x10 reads as indices
    // 2, 3, 1, the high half of a byte first.
    std::vector<uint8_t> line;  // 3 pixels
  } cases[] = {
      {1, {0b01000000}, {1, 2, 3, 0, 4, 5, 6, 0, 1, 2, 3, 0}},
      {4, {0x23, 0x10}, {7, 8, 9, 0, 10, 11, 12, 0, 4, 5, 6, 0}},
      {8, {3, 0, 2}, {10, 11, 12, 0, 1, 2, 3, 0, 7, 8, 9, 0}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> line(12, 0xEE);
    ConvertImageRow(3, line.data(), c.row.data(), 32, c.bits, palette, nullptr);
    EXPECT_EQ(line, c.line) << c.bits;
  }
  // A 16-bit line takes the first two bytes of an entry, though entries stay 3 bytes apart: bits
  // 1, 0, 1 give 4 5, 1 2, 4 5.
  std::vector<uint8_t> line16(6, 0xEE);
  const uint8_t row[1] = {0b10100000};
  ConvertImageRow(3, line16.data(), row, 16, 1, palette, nullptr);
  EXPECT_EQ(line16, (std::vector<uint8_t>{4, 5, 1, 2, 4, 5}));
}

TEST(ConvertImageRow, EightBitScreensGoThroughTheColourMap) {
  std::vector<uint8_t> map(32768, 0);
  map[31 << 10] = 7;              // red
  // Each component loses its low three bits: red 15, green 23, blue 31 become 1, 2, 3, and so do
  // the palette's 12, 19, 27.
  map[1 << 10 | 2 << 5 | 3] = 9;  // (8..15, 16..23, 24..31)
  const uint8_t palette[2 * 3] = {0x00, 0x00, 0xFF, 27, 19, 12};  // blue, green, red
  const uint8_t trueRow[6] = {0x00, 0x00, 0xF8, 31, 23, 15};
  uint8_t line[2] = {};
  ConvertImageRow(2, line, trueRow, 8, 24, nullptr, map.data());
  EXPECT_EQ(line[0], 7);
  EXPECT_EQ(line[1], 9);
  const uint8_t indexRow[1] = {0b01000000};
  ConvertImageRow(2, line, indexRow, 8, 1, palette, map.data());
  EXPECT_EQ(line[0], 7);
  EXPECT_EQ(line[1], 9);
}

}  // namespace
}  // namespace vx::image
