/*
 * Draws the arrow in software by saving the square of screen under it, drawing over it and putting
 * the square back before the arrow moves or disappears. Driver events only record a position in
 * state_; UpdateCursor later moves the arrow there, while ShowCursor asks the driver afresh.
 * Buffer 0 holds the arrow, buffer 1 the screen under it, and buffer 2 that screen during a page
 * flip, when handOver must run before eraseFromOldPage.
 */
#include "desktop/SoftwareCursor.h"

namespace vx::desktop {

namespace {

// The arrow, one word per row, leftmost pixel in the top bit.
constexpr uint16_t kTransparentRows[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF,
                                           0x00FF, 0x007F, 0x003F, 0x003F, 0x01FF, 0x10FF,
                                           0x30FF, 0xF87F, 0xF87F, 0xFC7F};
// Read only where the transparent bit is clear: row 1 has 0x1FFF above and 0x4000 here, so its
// first three pixels are black, white, black and the rest show the screen.
constexpr uint16_t kWhiteRows[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
                                     0x7E00, 0x7F00, 0x7F80, 0x7800, 0x6C00, 0x4600,
                                     0x0600, 0x0300, 0x0300, 0x0000};

struct CursorPixels {
  uint32_t transparent, white, black;
};

// The transparent value is 255 at each depth and must equal kCursorKey, or the arrow would be
// drawn inside a solid square.
CursorPixels pixelsForDepth(uint16_t bits) {
  switch (bits) {
    case 15:
    case 16:
      return {0x00FF, 0xFFFF, 0};
    case 24:
      return {0x0000FF, 0xFFFFFF, 0};
    case 32:
      return {0x000000FF, 0x00FFFFFF, 0};
    default:
      return {255, 15, 0};
  }
}

void writeHeader(SoftwareCursor::Buffer& buffer) {
  buffer[0] = SoftwareCursor::kSize - 1, buffer[1] = 0;
  buffer[2] = SoftwareCursor::kSize - 1, buffer[3] = 0;
}

}  // namespace

void SoftwareCursor::MouseEventHandler(uint16_t x, uint16_t y, uint16_t buttons) {
  state_.x = x;
  state_.y = y;
  state_.buttons = buttons;
}

void SoftwareCursor::SetMousePosition(int16_t x, int16_t y) {
  bool wasVisible = cursorVisible_;
  if (wasVisible) HideCursor();
  state_.x = uint16_t(x);
  state_.y = uint16_t(y);
  mouse_.setPosition(x, y);
  if (wasVisible) ShowCursor();
}

template <class Draw>
void SoftwareCursor::onDisplayedPage(int32_t key, uint16_t originY, Draw draw) {
  uint16_t savedOrigin = display_.originY();
  int32_t savedKey = display_.keyColour();
  display_.setOriginY(originY);
  display_.setKeyColour(key);
  draw();
  display_.setKeyColour(savedKey);
  display_.setOriginY(savedOrigin);
}

// Draws with key -1 instead of kCursorKey, so that saved pixels of value 255 are put back too.
void SoftwareCursor::putBack(const Buffer& buffer, const DrawnAt& at, uint16_t originY) {
  onDisplayedPage(-1, originY, [&] { display_.PutImage(at.x1, at.y1, buffer.data()); });
}

// Captures the screen under the square at (x, y) and draws the arrow over it.
void SoftwareCursor::drawAt(int16_t x, int16_t y) {
  cursorDrawnAt_ = {x, y, int16_t(x + kSize - 1), int16_t(y + kSize - 1)};
  onDisplayedPage(-1, display_.displayStartY(), [&] {
    display_.GetImage(cursorDrawnAt_.x1, cursorDrawnAt_.y1, cursorDrawnAt_.x2, cursorDrawnAt_.y2,
                      cursorBuffers_[1].data());
  });
  onDisplayedPage(kCursorKey, display_.displayStartY(),
                  [&] { display_.PutImage(x, y, cursorBuffers_[0].data()); });
}

void SoftwareCursor::HideCursor() {
  if (!cursorVisible_) return;
  cursorVisible_ = false;
  putBack(cursorBuffers_[1], cursorDrawnAt_, display_.displayStartY());
}

void SoftwareCursor::ShowCursor() {
  platform::MouseInput::Reading reading = mouse_.readPosition();
  state_.x = reading.x;
  state_.y = reading.y;
  if (cursorNeedsBuild()) BuildDefaultCursor();
  // Also true after a build, since BuildDefaultCursor ends by showing the arrow itself.
  if (cursorVisible_) return;
  cursorVisible_ = true;
  drawAt(int16_t(state_.x), int16_t(state_.y));
}

void SoftwareCursor::UpdateCursor() {
  if (!cursorVisible_) return;
  if (cursorDrawnAt_.x1 == int16_t(state_.x) && cursorDrawnAt_.y1 == int16_t(state_.y)) return;
  // The old square goes back before drawAt captures the new one; where the two overlap, the
  // capture would otherwise hold the old arrow.
  putBack(cursorBuffers_[1], cursorDrawnAt_, display_.displayStartY());
  drawAt(int16_t(state_.x), int16_t(state_.y));
}

void SoftwareCursor::BuildDefaultCursor() {
  if (cursorVisible_) HideCursor();
  for (Buffer& buffer : cursorBuffers_) writeHeader(buffer);
  const CursorPixels pixels = pixelsForDepth(display_.GetBitsPerPixel());
  const int p = display_.bytesPerPixel() < 4 ? display_.bytesPerPixel() : 4;
  uint8_t* out = cursorBuffers_[0].data() + 4;
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      uint16_t bit = uint16_t(0x8000 >> column);
      uint32_t value = (kTransparentRows[row] & bit) ? pixels.transparent
                       : (kWhiteRows[row] & bit)     ? pixels.white
                                                     : pixels.black;
      // Low byte first: at three bytes a pixel, 0x0000FF is stored as FF 00 00.
      for (int b = 0; b < p; ++b) *out++ = uint8_t(value >> (8 * b));
    }
  }
  // Both marks are set before ShowCursor, which would otherwise find the arrow outdated and call
  // back here without end.
  cursorNeedsBuild_ = false;
  builtForMode_ = display_.modeSetCount();
  ShowCursor();
}

void SoftwareCursor::modeChanged() {
  cursorVisible_ = false;
  cursorNeedsBuild_ = true;
}

void SoftwareCursor::handOver() {
  // ShowCursor overwrites buffer 1 and cursorDrawnAt_, so the old page's copies are set aside
  // first. Clearing the flag without putBack makes ShowCursor draw on the new page.
  cursorBuffers_[2] = cursorBuffers_[1];
  flipSpareAt_ = cursorDrawnAt_;
  cursorVisible_ = false;
  ShowCursor();
}

void SoftwareCursor::eraseFromOldPage(uint16_t oldDisplayStartY) {
  putBack(cursorBuffers_[2], flipSpareAt_, oldDisplayStartY);
}

}  // namespace vx::desktop
