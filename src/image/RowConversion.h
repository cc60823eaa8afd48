#pragma once
#include <cstdint>

namespace vx::image {

// Bytes of one screen pixel in a depth of 8, 15, 16, 24 or 32 bits; 0 for any other depth.
int screenPixelBytes(int screenDepth);

// Converts count pixels of one file row of fileBits (1, 4, 8 or 24) into screen pixels of
// screenDepth in line (count x screenPixelBytes bytes). imagePalette holds 3 bytes per entry:
// blue, green, red on an 8-bit screen, else the low bytes of the ready pixel. colourMap (the
// 15-bit colour -> palette index map) is read only on an 8-bit screen. The fourth byte of a
// 32-bit pixel is written as 0.
void ConvertImageRow(int count, uint8_t* line, const uint8_t* row, int screenDepth, int fileBits,
                     const uint8_t* imagePalette, const uint8_t* colourMap);

}  // namespace vx::image
