#include <algorithm>
#include <cstring>

#include "gfx/Display.h"

namespace vx::gfx {

uint32_t Display::storedForm(ColourValue colour) const {
  uint32_t red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
  switch (GetBitsPerPixel()) {
    case 15: return (red * 1024 + (green & 31) * 32 + (blue & 31)) & 0xFFFF;
    case 16: return (red * 2048 + (green & 63) * 32 + (blue & 31)) & 0xFFFF;
    default: return colour;  // 8 bits use the low byte, 24 bits the low three
  }
}

// The fast way of a row that ends inside the window. Without wide stores the pattern goes
// 4 bytes at a time (cycling through the three 4-byte groups of the 24-bit pattern); with
// them in large block moves from the repeated pattern.
void Display::fillInWindow(uint8_t* at, uint32_t bytes, uint32_t stored) {
  if (!wideStores_) {
    uint8_t groups[16];
    for (uint32_t i = 0; i < sizeof groups; ++i) groups[i] = uint8_t(stored >> (8 * (i % bytesPerPixel_)));
    uint32_t phase = 0;
    for (; bytes >= 4; bytes -= 4, at += 4) {
      std::memcpy(at, groups + phase, 4);
      phase = (phase + 4) % 12;
    }
    std::memcpy(at, groups + phase, bytes);
    return;
  }
  if (bytesPerPixel_ == 1) {
    std::memset(at, uint8_t(stored), bytes);
    return;
  }
#if defined(__x86_64__)
  // 2- and 4-byte pixels repeat every 8 bytes: the processor's string store fills them the
  // way memset fills bytes (the run begins at a pixel, so whole 8-byte units keep the pattern).
  if (bytesPerPixel_ != 3 && bytes >= 1024) {
    uint64_t unit = bytesPerPixel_ == 2 ? (stored & 0xFFFF) * 0x0001000100010001ull : (uint64_t(stored) << 32) | stored;
    size_t units = bytes / 8;
    asm volatile("rep stosq" : "+D"(at), "+c"(units) : "a"(unit) : "memory");
    std::memcpy(at, &unit, bytes % 8);
    return;
  }
#endif
  const uint8_t* pattern = patternFor(stored);
  for (; bytes >= kPatternBytes; bytes -= kPatternBytes, at += kPatternBytes) std::memcpy(at, pattern, kPatternBytes);
  std::memcpy(at, pattern, bytes);
}

const uint8_t* Display::patternFor(uint32_t stored) {
  if (!patternValid_ || patternStored_ != stored || patternBytesPerPixel_ != bytesPerPixel_) {
    for (uint32_t i = 0; i < bytesPerPixel_; ++i) pattern_[i] = uint8_t(stored >> (8 * i));
    for (size_t filled = bytesPerPixel_; filled < pattern_.size(); filled *= 2)
      std::memcpy(pattern_.data() + filled, pattern_.data(), std::min(filled, pattern_.size() - filled));
    patternStored_ = stored;
    patternBytesPerPixel_ = bytesPerPixel_;
    patternValid_ = true;
  }
  return pattern_.data();
}

// A row that crosses into the next 64 KB is stored as the pixels before the boundary, the one
// pixel that may straddle it, then the rest in the next window position: the same bytes and
// the same window moves as pixel by pixel, with block stores for the whole pixels on each side.
void Display::fillRow(uint32_t linear, uint32_t count, uint32_t stored) {
  while (count > 0) {
    uint32_t room = 0x10000 - (linear & 0xFFFF);
    uint32_t whole = room / bytesPerPixel_;
    if (whole >= count) {
      fillInWindow(storeAt(linear), count * bytesPerPixel_, stored);
      return;
    }
    if (whole > 0) fillInWindow(storeAt(linear), whole * bytesPerPixel_, stored);
    linear += whole * bytesPerPixel_;
    storePixel(linear, stored);
    linear += bytesPerPixel_;
    count -= whole + 1;
  }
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
  if (x1 <= clipLeft_ && x2 >= clipRight_ - 1 && rowsAreContiguous()) {
    int32_t top = std::max<int32_t>(y1, clipTop_), bottom = std::min<int32_t>(y2, clipBottom_ - 1);
    if (top <= bottom) fillRows(top, bottom, storedForm(colour));
    return;
  }
  for (int32_t y = y1; y <= y2; ++y) DrawHLine(int16_t(y), x1, x2, colour);
}

// Spans of the whole clip width follow each other without a gap when the scan line holds
// exactly the screen's pixels; they are then filled as one run.
bool Display::rowsAreContiguous() const {
  return clipLeft_ == 0 && clipRight_ > 0 && uint32_t(clipRight_) * bytesPerPixel_ == pitch_;
}

void Display::fillRows(int32_t top, int32_t bottom, uint32_t stored) {
  uint32_t count = uint32_t(clipRight_ - clipLeft_);
  if (rowsAreContiguous()) {
    fillRow(linearAt(clipLeft_, top), count * uint32_t(bottom - top + 1), stored);
    return;
  }
  for (int32_t y = top; y <= bottom; ++y) fillRow(linearAt(clipLeft_, y), count, stored);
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
  if (clipRight_ <= clipLeft_ || clipBottom_ <= clipTop_) return;
  fillRows(clipTop_, clipBottom_ - 1, storedForm(colour));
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
