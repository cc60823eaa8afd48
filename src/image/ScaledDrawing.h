#pragma once
#include <cstdint>
#include <span>

namespace vx::gfx {
class Display;
}
namespace vx::platform {
class Xms;
}

namespace vx::image {

// A picture held in the `ImageStore`: its rows in file format, top row first, row r at byte
// startOffset + r x rowStride of a block of capacity bytes.
struct StoredImage {
  uint16_t handle = 0;
  uint32_t startOffset = 0;
  uint32_t capacity = 0;
  int width = 0;
  int height = 0;
  int bits = 0;
  uint32_t rowStride = 0;
  const uint8_t* imagePalette = nullptr;  // 3 bytes per entry
  const uint8_t* colourMap = nullptr;     // on an 8-bit screen
};

// Draws the top-left (width - 1) x (height - 1) pixels of the stored picture spread over
// tw x th screen pixels from (x, y), nearest neighbour with 16.16 fixed-point steps, clipped to
// the display's clip rectangle. rowBuffer holds rowStride bytes, lineBuffer width screen pixels.
void DrawStoredImage(gfx::Display& display, platform::Xms& xms, const StoredImage& image, int tw, int th, int x,
                     int y, std::span<uint8_t> rowBuffer, std::span<uint8_t> lineBuffer);

// Draws screen pixels a to b of row y from a converted line: pixel x shows line pixel
// (sx + (x - a) x step) >> 16. Pixels equal to the display's key colour (when it is 0 or more)
// are left; the fourth byte of a 4-byte pixel is stored as 0. Cut to the clip rectangle and
// to the line.
void DrawScaledRow(gfx::Display& display, std::span<const uint8_t> line, int y, int a, int b, int32_t step,
                   int32_t sx);

}  // namespace vx::image
