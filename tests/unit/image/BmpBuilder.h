#pragma once
// Small BMP files built in memory for the picture tests.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "image/BmpFile.h"

namespace vx::image {
// Refusals show as their text in test failures.
inline void PrintTo(BmpRefusal refusal, std::ostream* out) { *out << bmpRefusalText(refusal); }
}  // namespace vx::image

namespace vx::image::testing {

struct BmpRecipe {
  int32_t width = 1;
  int32_t height = 1;
  uint16_t bits = 24;
  uint32_t infoSize = 40;
  uint32_t compression = 0;
  // Palette entries as 0xRRGGBB; padded with zeros to the full count for the depth.
  std::vector<uint32_t> palette;
  // Entries the file holds, the pixels following them: the full count for the depth when -1.
  int paletteEntries = -1;
  // The pixel at (x, y), y = 0 the top row: a palette index, or 0xRRGGBB at 24 bits.
  std::function<uint32_t(int x, int y)> pixel = [](int, int) { return 0u; };
};

inline BmpRecipe Recipe(int32_t width, int32_t height, uint16_t bits, uint32_t infoSize = 40,
                        uint32_t compression = 0) {
  BmpRecipe r;
  r.width = width;
  r.height = height;
  r.bits = bits;
  r.infoSize = infoSize;
  r.compression = compression;
  return r;
}

inline void put16(std::string& s, size_t at, uint32_t v) {
  s[at] = char(v & 0xFF);
  s[at + 1] = char(v >> 8 & 0xFF);
}
inline void put32(std::string& s, size_t at, uint32_t v) {
  put16(s, at, v & 0xFFFF);
  put16(s, at + 2, v >> 16);
}

// A bottom-up file: headers, palette right after the info header, then the rows.
inline std::string MakeBmp(const BmpRecipe& r) {
  int entries = r.paletteEntries >= 0 ? r.paletteEntries : r.bits == 1 ? 2 : r.bits == 4 ? 16 : r.bits == 8 ? 256 : 0;
  uint32_t stride = uint32_t((uint64_t(r.width) * r.bits + 31) / 32 * 4);
  uint32_t pixelOffset = 14 + r.infoSize + 4 * entries;
  int rows = r.height < 0 ? -r.height : r.height;
  std::string s(pixelOffset + size_t(stride) * rows, '\0');
  s[0] = 'B';
  s[1] = 'M';
  put32(s, 2, uint32_t(s.size()));
  put32(s, 10, pixelOffset);
  put32(s, 14, r.infoSize);
  put32(s, 18, uint32_t(r.width));
  put32(s, 22, uint32_t(r.height));
  put16(s, 26, 1);
  put16(s, 28, r.bits);
  put32(s, 30, r.compression);
  for (int k = 0; k < entries && k < int(r.palette.size()); ++k) put32(s, 14 + r.infoSize + 4 * k, r.palette[k]);
  for (int y = 0; y < rows; ++y) {
    size_t row = pixelOffset + size_t(stride) * (r.height < 0 ? y : rows - 1 - y);
    for (int x = 0; x < r.width; ++x) {
      uint32_t v = r.pixel(x, y);
      switch (r.bits) {
        case 1: s[row + x / 8] = char(uint8_t(s[row + x / 8]) | (v & 1) << (7 - x % 8)); break;
        case 4: s[row + x / 2] = char(uint8_t(s[row + x / 2]) | (v & 15) << (x % 2 ? 0 : 4)); break;
        case 8: s[row + x] = char(v); break;
        case 24:
          s[row + 3 * x] = char(v & 0xFF);
          s[row + 3 * x + 1] = char(v >> 8 & 0xFF);
          s[row + 3 * x + 2] = char(v >> 16 & 0xFF);
          break;
        default: break;  // other depths: rows of zeros
      }
    }
  }
  return s;
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace vx::image::testing
