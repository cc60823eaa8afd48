#include "image/ScaledDrawing.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "gfx/Display.h"
#include "image/BmpFile.h"
#include "image/RowConversion.h"
#include "platform/Xms.h"

namespace vx::image {

namespace {

constexpr uint32_t kWindowSize = 0x10000;

template <int P>
uint32_t loadPixel(const uint8_t* at) {
  uint32_t pixel = 0;
  std::memcpy(&pixel, at, P);
  if constexpr (P == 4) pixel &= 0x00FFFFFF;
  return pixel;
}

// Stores pixels at successive offsets of the drawing page through the 64 KB window, moving
// the window on whenever the offset wraps.
class WindowCursor {
 public:
  WindowCursor(gfx::Display& display, uint32_t linear)
      : display_(display), window_(uint16_t(linear >> 16)), offset_(linear & 0xFFFF) {
    place();
  }

  template <int P>
  void store(uint32_t pixel) {
    if (memory_ == nullptr) {  // a window the adapter cannot show
      advance(P);
      return;
    }
    if (offset_ + P <= kWindowSize) {
      std::memcpy(memory_ + offset_, &pixel, P);  // little-endian host, as video memory
      advance(P);
      return;
    }
    for (int k = 0; k < P; ++k) {  // a pixel across the end of the window
      if (memory_ != nullptr) memory_[offset_] = uint8_t(pixel >> 8 * k);
      advance(1);
    }
  }

  // Stores up to count pixels of P bytes from source, as many as end inside the window;
  // returns how many it stored. Used at natural size without a key colour.
  template <int P>
  int copyInWindow(const uint8_t* source, int count) {
    int n = std::min<int64_t>(count, (kWindowSize - offset_) / P);
    if (memory_ != nullptr) {
      uint8_t* at = memory_ + offset_;
      if constexpr (P == 4) {
        for (int i = 0; i < n; ++i) {
          uint32_t pixel = loadPixel<4>(source + 4 * i);
          std::memcpy(at + 4 * i, &pixel, 4);
        }
      } else {
        std::memcpy(at, source, size_t(n) * P);
      }
    }
    advance(uint32_t(n) * P);
    return n;
  }

  void advance(uint32_t bytes) {
    offset_ += bytes;
    if (offset_ >= kWindowSize) {
      offset_ -= kWindowSize;
      ++window_;
      place();
    }
  }

 private:
  void place() {
    display_.SetWindowPosition(window_);
    memory_ = display_.window();
  }

  gfx::Display& display_;
  uint16_t window_;
  uint32_t offset_;
  uint8_t* memory_ = nullptr;
};

template <int P>
void storeRow(gfx::Display& display, std::span<const uint8_t> line, int y, int a, int count, int64_t step,
              int64_t sx) {
  const uint64_t linePixels = line.size() / P;
  const int32_t key = display.keyColour();
  WindowCursor cursor(display, display.linearOffset(int16_t(a), int16_t(y)));
  if (key < 0 && step == 0x10000 && sx >= 0) {
    // Natural size: whole runs of the line, window by window.
    uint64_t first = uint64_t(sx >> 16);
    if (first >= linePixels) return;
    int left = int(std::min<uint64_t>(uint64_t(count), linePixels - first));
    const uint8_t* source = line.data() + first * P;
    while (left > 0) {
      int n = cursor.copyInWindow<P>(source, left);
      source += size_t(n) * P;
      left -= n;
      if (left > 0 && n == 0) {  // the pixel across the end of the window
        cursor.store<P>(loadPixel<P>(source));
        source += P;
        --left;
      }
    }
    return;
  }
  for (int i = 0; i < count; ++i, sx += step) {
    uint64_t index = uint64_t(sx >> 16);
    if (sx < 0 || index >= linePixels) return;
    uint32_t pixel = loadPixel<P>(line.data() + index * P);
    if (key >= 0 && pixel == uint32_t(key)) cursor.advance(P);
    else cursor.store<P>(pixel);
  }
}

}  // namespace

void DrawScaledRow(gfx::Display& display, std::span<const uint8_t> line, int y, int a, int b, int32_t step,
                   int32_t start) {
  if (a > b) std::swap(a, b);
  if (b < display.clipLeft() || a >= display.clipRight() || y < display.clipTop() || y >= display.clipBottom())
    return;
  int64_t sx = start;
  if (a < display.clipLeft()) {
    sx += int64_t(display.clipLeft() - a) * step;
    a = display.clipLeft();
  }
  b = std::min(b, display.clipRight() - 1);
  int count = b - a + 1;
  switch (display.bytesPerPixel()) {
    case 1: storeRow<1>(display, line, y, a, count, step, sx); break;
    case 2: storeRow<2>(display, line, y, a, count, step, sx); break;
    case 3: storeRow<3>(display, line, y, a, count, step, sx); break;
    case 4: storeRow<4>(display, line, y, a, count, step, sx); break;
  }
}

// Kept out of line: inlined into the picture reader (link-time optimisation), its row loops lost
// their vector code to the reader's register pressure, a third of the drawing's speed.
[[gnu::noinline]] void DrawStoredImage(gfx::Display& display, platform::Xms& xms, const StoredImage& image, int tw,
                                       int th, int x, int y, std::span<uint8_t> rowBuffer,
                                       std::span<uint8_t> lineBuffer) {
  if (tw <= 0 || th <= 0 || image.width < 1 || image.height < 1) return;
  const int depth = display.GetBitsPerPixel();
  const size_t lineBytes = size_t(screenPixelBytes(depth)) * size_t(image.width);
  if (lineBytes == 0 || lineBuffer.size() < lineBytes) return;
  if (image.rowStride < RowStride(image.width, uint16_t(image.bits)) || rowBuffer.size() < image.rowStride) return;
  if (depth == 8 && image.colourMap == nullptr) return;
  if (image.bits != 24 && image.imagePalette == nullptr) return;

  int left = x, right = x + tw - 1, top = y, bottom = y + th - 1;
  const int32_t xstep = int32_t((int64_t(image.width - 1) << 16) / tw);
  const int32_t ystep = int32_t((int64_t(image.height - 1) << 16) / th);
  int32_t sx = 0;
  if (left < display.clipLeft()) {
    int d = display.clipLeft() - left;
    if (d >= tw) return;
    sx = d * xstep;
    left = display.clipLeft();
  }
  int64_t sy = 0;
  if (top < display.clipTop()) {
    int d = display.clipTop() - top;
    if (d >= th) return;
    sy = int64_t(d) * ystep;
    top = display.clipTop();
  }
  if (right >= display.clipRight()) right = display.clipRight() - 1;
  if (left >= display.clipRight()) return;
  // Rows below the clip rectangle would draw nothing.
  bottom = std::min(bottom, display.clipBottom() - 1);

  const std::span<const uint8_t> line = lineBuffer.first(lineBytes);
  int64_t shownRow = -1;  // the source row the line buffer holds
  for (int row = top; row <= bottom; ++row, sy += ystep) {
    int64_t r = sy >> 16;
    if (r != shownRow) {
      uint64_t offset = uint64_t(image.startOffset) + uint64_t(r) * image.rowStride;
      if (offset + image.rowStride <= image.capacity)
        xms.XmsReadBuffer(image.handle, rowBuffer.data(), image.rowStride, uint32_t(offset));
      ConvertImageRow(image.width, lineBuffer.data(), rowBuffer.data(), depth, image.bits, image.imagePalette,
                      image.colourMap);
      shownRow = r;
    }
    DrawScaledRow(display, line, row, left, right, xstep, sx);
  }
}

}  // namespace vx::image
