/*
 * Turns one row of picture pixels into the bytes of a given screen depth. ConvertImageRow chooses
 * the converter by the file's bits and the converter chooses its loop by screen depth, so both
 * decisions fall once per row and not once per pixel. Rows of 1, 4 or 8 bits go through the
 * palette, which must already be in the form the depth needs; 24-bit rows are computed from their
 * own colour bytes. No state is kept between calls.
 */
#include "image/RowConversion.h"

#include <cstring>

#include "image/ColourQuantizer.h"

namespace vx::image {

namespace {

// The palette index of pixel i of a row of 1, 4 or 8 bits (most significant bits first).
template <int Bits>
int pixelIndex(const uint8_t* row, int i) {
  // The shift is done before the mask. Pixel 10 of a 1-bit row is in byte 1, shifted down by 7 - 2
  // = 5; in a 4-bit row the even pixel is the high half of its byte.
  if constexpr (Bits == 1) return row[i >> 3] >> (7 - (i & 7)) & 1;
  else if constexpr (Bits == 4) return row[i >> 1] >> ((i & 1) ? 0 : 4) & 0x0F;
  else return row[i];
}

template <int Bits>
void convertIndexed(int count, uint8_t* line, const uint8_t* row, int screenDepth, const uint8_t* palette,
                    const uint8_t* colourMap) {
  switch (screenDepth) {
    case 8:
      for (int i = 0; i < count; ++i) {
        const uint8_t* e = palette + 3 * pixelIndex<Bits>(row, i);
        line[i] = uint8_t(colourMap[colourIndex(e[2], e[1], e[0])] + ColourQuantizer::kPaletteBase);
      }
      break;
    case 15:
    case 16:
      // Entries are 3 bytes apart at these depths too, though only the low two bytes make up the
      // pixel.
      for (int i = 0; i < count; ++i) std::memcpy(line + 2 * i, palette + 3 * pixelIndex<Bits>(row, i), 2);
      break;
    case 24:
      for (int i = 0; i < count; ++i) std::memcpy(line + 3 * i, palette + 3 * pixelIndex<Bits>(row, i), 3);
      break;
    case 32:
      for (int i = 0; i < count; ++i) {
        std::memcpy(line + 4 * i, palette + 3 * pixelIndex<Bits>(row, i), 3);
        // The copy above fills three bytes, so without this the fourth would keep what the buffer
        // held before.
        line[4 * i + 3] = 0;
      }
      break;
  }
}

void store16(uint8_t* at, unsigned value) {
  at[0] = uint8_t(value);
  at[1] = uint8_t(value >> 8);
}

void convertTrueColour(int count, uint8_t* line, const uint8_t* row, int screenDepth, const uint8_t* colourMap) {
  switch (screenDepth) {
    case 8:
      for (int i = 0; i < count; ++i) {
        const uint8_t* p = row + 3 * i;
        line[i] = uint8_t(colourMap[colourIndex(p[2], p[1], p[0])] + ColourQuantizer::kPaletteBase);
      }
      break;
    case 15:
      for (int i = 0; i < count; ++i) {
        const uint8_t* p = row + 3 * i;
        // Red 255, green 128, blue 8 become 31, 16 and 1, stored as 0x7E01.
        store16(line + 2 * i, (p[2] >> 3) << 10 | (p[1] >> 3) << 5 | p[0] >> 3);
      }
      break;
    case 16:
      for (int i = 0; i < count; ++i) {
        const uint8_t* p = row + 3 * i;
        // Green keeps six bits here, so the same colour gives 31, 32 and 1, stored as 0xFC01.
        store16(line + 2 * i, (p[2] >> 3) << 11 | (p[1] >> 2) << 5 | p[0] >> 3);
      }
      break;
    case 24:
      std::memcpy(line, row, size_t(3) * count);
      break;
    case 32:
      // A pixel and the next one's first byte at once, that byte then cleared (a little-endian
      // host, as video memory); the last pixel alone, as its row may end after it.
      for (int i = 0; i + 1 < count; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, row + 3 * i, 4);
        pixel &= 0x00FFFFFF;
        std::memcpy(line + 4 * i, &pixel, 4);
      }
      // With a count of 0 the two writes below would land in front of the line.
      if (count > 0) {
        std::memcpy(line + 4 * (count - 1), row + 3 * (count - 1), 3);
        line[4 * count - 1] = 0;
      }
      break;
  }
}

}  // namespace

int screenPixelBytes(int screenDepth) {
  switch (screenDepth) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    // DrawStoredImage relies on this 0: its line then has no bytes and it draws nothing.
    default: return 0;
  }
}

void ConvertImageRow(int count, uint8_t* line, const uint8_t* row, int screenDepth, int fileBits,
                     const uint8_t* imagePalette, const uint8_t* colourMap) {
  // A bit count or screen depth without a case leaves the line as it was.
  switch (fileBits) {
    case 1: convertIndexed<1>(count, line, row, screenDepth, imagePalette, colourMap); break;
    case 4: convertIndexed<4>(count, line, row, screenDepth, imagePalette, colourMap); break;
    case 8: convertIndexed<8>(count, line, row, screenDepth, imagePalette, colourMap); break;
    case 24: convertTrueColour(count, line, row, screenDepth, colourMap); break;
  }
}

}  // namespace vx::image
