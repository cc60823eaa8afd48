#include "desktop/ScreenStore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gfx/Display.h"
#include "platform/Xms.h"

namespace vx::desktop {

namespace {

constexpr uint32_t kWindowSegment = 0xA000;
constexpr uint32_t kBankSize = 0x10000;

uint32_t windowAddress(uint32_t offsetInBank) {
  return (kWindowSegment << 16) | offsetInBank;
}

// The rows of a rectangle that survive the clipping, and where the first of them starts in
// its block. Columns and rows cut away keep the block's layout of the full rectangle.
struct RowRun {
  int x = 0, y = 0, lastY = 0;
  uint32_t rowBytes = 0;
  uint32_t blockOffset = 0, stride = 0;
};

bool clipRun(RowRun& run, uint32_t startPixel, int x, int y, int dw, int dh, int p, int left,
             int top, int right, int bottom) {
  run.blockOffset = startPixel * uint32_t(p);
  run.stride = uint32_t(dw + 1) * uint32_t(p);
  int x2 = x + dw, y2 = y + dh;
  if (x2 < left || y2 < top) return false;
  if (x2 >= right) x2 = right - 1;
  if (x < left) {
    run.blockOffset += uint32_t(left - x) * uint32_t(p);
    x = left;
  }
  if (x >= right || y >= bottom) return false;
  if (y < top) {
    run.blockOffset += uint32_t(top - y) * run.stride;
    y = top;
  }
  if (y2 >= bottom) y2 = bottom - 1;
  run.x = x, run.y = y, run.lastY = y2;
  run.rowBytes = uint32_t(x2 - x + 1) * uint32_t(p);
  return true;
}

}  // namespace

uint16_t ScreenStore::XmsAlloc(uint32_t bytes) {
  return xms_.XmsAlloc(bytes);
}

void ScreenStore::XmsFree(uint16_t handle) {
  if (handle != 0) xms_.XmsFree(handle);
}

void ScreenStore::releaseDirectory() {
  XmsFree(sizeDirectory_);
  sizeDirectory_ = 0;
}

void ScreenStore::SaveRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t handle) {
  if (handle == 0) return;
  if (sizeDirectory_ == 0) sizeDirectory_ = XmsAlloc(kDirectoryBytes);
  if (sizeDirectory_ == 0) return;
  uint16_t size[2] = {uint16_t(std::abs(x1 - x2)), uint16_t(std::abs(y1 - y2))};
  xms_.XmsWriteBuffer(sizeDirectory_, size, sizeof size, uint32_t(handle) * 4);
  lineBuffer_.resize(display_.GetBytesPerLine());
  CopyScreenToXms(0, lineBuffer_, x1, y1, handle, int16_t(size[0]), int16_t(size[1]));
}

void ScreenStore::RestoreRect(int16_t x, int16_t y, uint16_t handle) {
  if (handle == 0 || sizeDirectory_ == 0) return;
  uint16_t size[2] = {0, 0};
  xms_.XmsReadBuffer(sizeDirectory_, size, sizeof size, uint32_t(handle) * 4);
  lineBuffer_.resize(display_.GetBytesPerLine());
  CopyXmsToScreen(0, lineBuffer_, x, y, handle, int16_t(size[0]), int16_t(size[1]));
}

// Rows inside one bank go to the block in one move straight from the adapter window; a row
// that crosses the end of a bank is gathered in the line buffer first.
void ScreenStore::CopyScreenToXms(uint32_t startPixel, std::vector<uint8_t>& buffer, int16_t x,
                                  int16_t y, uint16_t handle, int16_t widthLess1,
                                  int16_t heightLess1) {
  RowRun run;
  if (!clipRun(run, startPixel, x, y, uint16_t(widthLess1), uint16_t(heightLess1),
               display_.bytesPerPixel(), 0, 0, display_.width(), display_.height()))
    return;
  if (buffer.size() < run.rowBytes) buffer.resize(run.rowBytes);
  for (int row = run.y; row <= run.lastY; ++row, run.blockOffset += run.stride) {
    uint32_t linear = display_.linearOffset(int16_t(run.x), int16_t(row));
    uint16_t bank = uint16_t(linear >> 16);
    uint32_t at = linear & 0xFFFF;
    display_.SetWindowPosition(bank);
    if (at + run.rowBytes <= kBankSize) {
      xms_.XmsWrite(handle, windowAddress(at), run.rowBytes, run.blockOffset);
      continue;
    }
    for (uint32_t done = 0; done < run.rowBytes; at = 0) {
      uint32_t piece = std::min(run.rowBytes - done, kBankSize - at);
      if (const uint8_t* window = display_.window())
        std::memcpy(buffer.data() + done, window + at, piece);
      done += piece;
      if (done < run.rowBytes) display_.SetWindowPosition(++bank);
    }
    xms_.XmsWriteBuffer(handle, buffer.data(), run.rowBytes, run.blockOffset);
  }
}

// Writes a row of pixels from the line buffer, moving the window whenever the offset wraps
// (a 3-byte pixel may be split across banks); pixels equal to a key of 0 or more are left out.
void ScreenStore::writeRowPixels(const uint8_t* row, uint32_t rowBytes, uint16_t bank, uint32_t at,
                                 int32_t key) {
  const uint32_t p = display_.bytesPerPixel();
  uint8_t* window = display_.window();
  for (uint32_t i = 0; i < rowBytes; i += p) {
    uint32_t pixel = 0;
    for (uint32_t b = 0; b < p; ++b) pixel |= uint32_t(row[i + b]) << (8 * b);
    bool skip = key >= 0 && pixel == uint32_t(key);
    for (uint32_t b = 0; b < p; ++b, ++at) {
      if (at == kBankSize) {
        display_.SetWindowPosition(++bank);
        window = display_.window();
        at = 0;
      }
      if (!skip && window != nullptr) window[at] = row[i + b];
    }
  }
}

// The same bookkeeping, cut at the clip rectangle. With no key colour a row inside one bank
// moves straight into the adapter window; otherwise it is written pixel by pixel from the
// line buffer, leaving out the pixels equal to the key.
void ScreenStore::CopyXmsToScreen(uint32_t startPixel, std::vector<uint8_t>& buffer, int16_t x,
                                  int16_t y, uint16_t handle, int16_t widthLess1,
                                  int16_t heightLess1) {
  RowRun run;
  const int p = display_.bytesPerPixel();
  if (!clipRun(run, startPixel, x, y, uint16_t(widthLess1), uint16_t(heightLess1), p,
               display_.clipLeft(), display_.clipTop(), display_.clipRight(),
               display_.clipBottom()))
    return;
  if (buffer.size() < run.rowBytes) buffer.resize(run.rowBytes);
  const int32_t key = display_.keyColour();
  for (int row = run.y; row <= run.lastY; ++row, run.blockOffset += run.stride) {
    uint32_t linear = display_.linearOffset(int16_t(run.x), int16_t(row));
    uint16_t bank = uint16_t(linear >> 16);
    uint32_t at = linear & 0xFFFF;
    display_.SetWindowPosition(bank);
    if (key == -1 && at + run.rowBytes <= kBankSize) {
      xms_.XmsRead(handle, windowAddress(at), run.rowBytes, run.blockOffset);
      continue;
    }
    xms_.XmsReadBuffer(handle, buffer.data(), run.rowBytes, run.blockOffset);
    writeRowPixels(buffer.data(), run.rowBytes, bank, at, key);
  }
}

}  // namespace vx::desktop
