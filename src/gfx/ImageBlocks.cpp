/*
 * Copies rectangles from video memory into caller-supplied blocks and back. GetImage and PutImage
 * share one layout: a 4-byte header, then unpadded rows. The block does not record its depth, so
 * it must be drawn at the bytes per pixel it was taken with. GetImage clips to the screen size,
 * PutImage to the clip rectangle.
 */
#include <cstring>

#include "gfx/Display.h"

namespace vx::gfx {

namespace {

uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void write16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

uint32_t pixelValue(const uint8_t* p, uint16_t bytesPerPixel) {
  uint32_t v = 0;
  for (uint16_t i = 0; i < bytesPerPixel; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

}  // namespace

// The whole product: a block of more than 64 KB is sized correctly rather than wrapped.
uint32_t Display::ImageBlockSize(uint16_t width, uint16_t height) const {
  return uint32_t(width) * height * bytesPerPixel_ + 4;
}

void Display::GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* block) {
  if (y1 > y2) std::swap(y1, y2);
  if (x1 > x2) std::swap(x1, x2);
  // Returns before the header is written, so the block keeps its old contents.
  if (x2 < 0 || y2 < 0) return;
  write16(block, uint16_t(x2 - x1));
  write16(block + 2, uint16_t(y2 - y1));
  const uint32_t bpp = bytesPerPixel_;
  const uint32_t blockRowBytes = (uint32_t(uint16_t(x2 - x1)) + 1) * bpp;
  int32_t left = x1, right = x2;
  if (right >= width_) right = width_ - 1;
  if (left < 0) left = 0;
  if (left >= width_ || y1 >= height_ || left > right) return;
  const uint32_t rowBytes = uint32_t(right - left + 1) * bpp;
  const int32_t top = y1 < 0 ? 0 : y1, bottom = y2 >= height_ ? height_ - 1 : y2;
  for (int32_t y = top; y <= bottom; ++y) {
    // Rows keep their unclipped length, and bytes of off-screen pixels stay untouched: with x1 =
    // -2 at 2 bytes per pixel, copying starts 4 bytes into each row.
    uint8_t* row = block + 4 + uint32_t(y - y1) * blockRowBytes + uint32_t(left - x1) * bpp;
    loadBytes(linearAt(left, y), row, rowBytes);
  }
}

void Display::PutImage(int16_t x, int16_t y, const uint8_t* block) {
  const uint32_t bpp = bytesPerPixel_;
  int32_t x1 = x, x2 = x + int32_t(read16(block));
  // Taken before clipping, because source must step over whole block rows however few pixels are
  // drawn.
  const uint32_t sourceRowBytes = (uint32_t(read16(block)) + 1) * bpp;
  if (x2 < clipLeft_) return;
  int32_t y1 = y, y2 = y + int32_t(read16(block + 2));
  if (y2 < clipTop_) return;
  const uint8_t* source = block + 4;
  if (x2 >= clipRight_) x2 = clipRight_ - 1;
  if (x1 < clipLeft_) {
    source += uint32_t(clipLeft_ - x1) * bpp;
    x1 = clipLeft_;
  }
  if (x1 >= clipRight_ || y1 >= clipBottom_) return;
  if (y1 < clipTop_) {
    source += uint32_t(clipTop_ - y1) * sourceRowBytes;
    y1 = clipTop_;
  }
  if (y2 >= clipBottom_) y2 = clipBottom_ - 1;
  const uint32_t count = uint32_t(x2 - x1 + 1), rowBytes = count * bpp;
  for (int32_t line = y1; line <= y2; ++line, source += sourceRowBytes) {
    uint32_t linear = linearAt(x1, line);
    if (keyColour_ < 0) {
      uint8_t* at = storeAt(linear);
      // storeAt maps only the window holding the row's start, so a row crossing 64 KB is split by
      // storeBytes.
      if ((linear & 0xFFFF) + rowBytes <= 0x10000) std::memcpy(at, source, rowBytes);
      else storeBytes(linear, source, rowBytes);
      continue;
    }
    const uint32_t key = uint32_t(keyColour_);
    for (uint32_t i = 0; i < count; ++i, linear += bpp) {
      const uint8_t* pixel = source + i * bpp;
      // Compares stored bytes, so at 16 bits the key is a packed pixel, not a ColourValue.
      if (pixelValue(pixel, bytesPerPixel_) == key) continue;
      storeBytes(linear, pixel, bpp);
    }
  }
}

}  // namespace vx::gfx
