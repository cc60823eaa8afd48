#include <cstring>

#include "gfx/Display.h"

namespace vx::gfx {

namespace {

// Bytes that repeat the stored pixel; 96 is a whole number of 1-, 2-, 3- and 4-byte pixels
// and of 8-byte stores.
constexpr uint32_t kPatternBytes = 96;

void buildPattern(uint8_t (&pattern)[kPatternBytes + 8], uint32_t stored, uint16_t bytesPerPixel) {
  for (uint32_t i = 0; i < sizeof pattern; ++i) pattern[i] = uint8_t(stored >> (8 * (i % bytesPerPixel)));
}

}  // namespace

uint32_t Display::storedForm(ColourValue colour) const {
  uint32_t red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
  switch (GetBitsPerPixel()) {
    case 15: return (red * 1024 + (green & 31) * 32 + (blue & 31)) & 0xFFFF;
    case 16: return (red * 2048 + (green & 63) * 32 + (blue & 31)) & 0xFFFF;
    default: return colour;  // 8 bits use the low byte, 24 bits the low three
  }
}

// The fast way of a row that ends inside the window. The 24-bit pattern cycles through its
// three 4-byte groups; with wide stores on the other depths go 8 bytes at a time.
void Display::fillInWindow(uint8_t* at, uint32_t bytes, uint32_t stored) {
  if (bytesPerPixel_ == 1 && wideStores_) {
    std::memset(at, uint8_t(stored), bytes);
    return;
  }
  uint8_t pattern[kPatternBytes + 8];
  buildPattern(pattern, stored, bytesPerPixel_);
  if (wideStores_) {
    for (; bytes >= kPatternBytes; bytes -= kPatternBytes, at += kPatternBytes) std::memcpy(at, pattern, kPatternBytes);
    std::memcpy(at, pattern, bytes);
    return;
  }
  uint32_t phase = 0;  // the pattern's group that comes next (0, 4 or 8 for 24 bits)
  for (; bytes >= 4; bytes -= 4, at += 4) {
    std::memcpy(at, pattern + phase, 4);
    phase = (phase + 4) % 12;
  }
  std::memcpy(at, pattern + phase, bytes);
}

void Display::fillRow(uint32_t linear, uint32_t count, uint32_t stored) {
  uint32_t rowBytes = count * bytesPerPixel_;
  uint8_t* at = windowAt(linear);
  if ((linear & 0xFFFF) + rowBytes < 0x10000) {
    fillInWindow(at, rowBytes, stored);
    return;
  }
  for (uint32_t i = 0; i < count; ++i, linear += bytesPerPixel_) storePixel(linear, stored);
}

void Display::DrawPixel(int16_t x, int16_t y, ColourValue colour) {
  if (!insideClip(x, y)) return;
  storePixel(linearAt(x, y), storedForm(colour));
}

void Display::DrawHLine(int16_t y, int16_t xa, int16_t xb, ColourValue colour) {
  int32_t a = xa, b = xb;
  if (a >= b) std::swap(a, b);
  if (b >= clipRight_) b = clipRight_ - 1;
  if (a < clipLeft_) a = clipLeft_;
  if (b < clipLeft_ || a >= clipRight_ || y < clipTop_ || y >= clipBottom_ || a > b) return;
  fillRow(linearAt(a, y), uint32_t(b - a + 1), storedForm(colour));
}

void Display::FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourValue colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  for (int32_t y = y1; y <= y2; ++y) DrawHLine(int16_t(y), x1, x2, colour);
}

void Display::DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourValue colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  DrawHLine(y1, x1, x2, colour);
  for (int32_t y = y1 + 1; y <= y2 - 1; ++y) {
    DrawPixel(x1, int16_t(y), colour);
    if (x2 != x1) DrawPixel(x2, int16_t(y), colour);
  }
  if (y2 != y1) DrawHLine(y2, x1, x2, colour);
}

void Display::ClearView(ColourValue colour) {
  if (clipRight_ <= clipLeft_) return;
  uint32_t count = uint32_t(clipRight_ - clipLeft_);
  uint32_t stored = storedForm(colour);
  for (int32_t y = clipTop_; y < clipBottom_; ++y) fillRow(linearAt(clipLeft_, y), count, stored);
}

void Display::DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourValue colour, uint16_t style) {
  int32_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
  int32_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
  int32_t stepX = x1 > x2 ? -1 : 1, stepY = y1 > y2 ? -1 : 1;
  bool xMajor = dy < dx;
  int32_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  int32_t straightX = xMajor ? stepX : 0, straightY = xMajor ? 0 : stepY;
  int32_t d = 2 * minor - major;
  const int32_t straight = 2 * minor, diagonal = 2 * (minor - major);
  uint32_t stored = storedForm(colour);
  int32_t x = x1, y = y1;
  for (int32_t i = 0; i <= major; ++i) {
    style = uint16_t((style << 1) | (style >> 15));
    if ((style & 1) && insideClip(x, y)) storePixel(linearAt(x, y), stored);
    if (d < 0) {
      d += straight;
      x += straightX;
      y += straightY;
    } else {
      d += diagonal;
      x += stepX;
      y += stepY;
    }
  }
}

}  // namespace vx::gfx
