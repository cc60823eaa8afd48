#include "gfx/Display.h"

#include <cstring>

#include "platform/Platform.h"

namespace vx::gfx {

namespace {

// The number a controller information block holds before the BIOS is asked: "ASEV", 0200h.
constexpr uint8_t kUnansweredController[6] = {0x41, 0x53, 0x45, 0x56, 0x00, 0x02};

}  // namespace

Display::Display(platform::Platform& platform) : platform_(platform) {
  nowhere_.resize(0x10000 + 8);
  std::memcpy(controllerInfo_.data(), kUnansweredController, sizeof kUnansweredController);
}

Display::~Display() = default;

// ---- the window ---------------------------------------------------------------------------

void Display::SetWindowPosition(uint16_t window) {
  uint16_t position = uint16_t(window << windowShift_);
  if (int32_t(position) == windowPosition_) return;
  windowPosition_ = position;
  platform_.video().vesaSetWindow(0, position);
  platform_.video().vesaSetWindow(1, position);
  window_ = platform_.video().window();
}

uint8_t* Display::window() { return platform_.video().window(); }

uint8_t* Display::storeAt(uint32_t linear) {
  platform_.video().noteStores();
  return windowAt(linear);
}

uint8_t* Display::positionedWindow(uint16_t window) {
  SetWindowPosition(window);
  if (window_ == nullptr) window_ = platform_.video().window();
  return window_ != nullptr ? window_ : nowhere_.data();
}

void Display::storeBytes(uint32_t linear, const uint8_t* bytes, uint32_t count) {
  while (count > 0) {
    uint32_t room = 0x10000 - (linear & 0xFFFF);
    uint32_t n = count < room ? count : room;
    std::memcpy(storeAt(linear), bytes, n);
    linear += n;
    bytes += n;
    count -= n;
  }
}

void Display::loadBytes(uint32_t linear, uint8_t* bytes, uint32_t count) {
  while (count > 0) {
    uint32_t room = 0x10000 - (linear & 0xFFFF);
    uint32_t n = count < room ? count : room;
    std::memcpy(bytes, windowAt(linear), n);
    linear += n;
    bytes += n;
    count -= n;
  }
}

void Display::storePixel(uint32_t linear, uint32_t stored) {
  if ((linear & 0xFFFF) + bytesPerPixel_ <= 0x10000) {
    uint8_t* at = storeAt(linear);
    switch (bytesPerPixel_) {
      case 4: at[3] = uint8_t(stored >> 24); [[fallthrough]];
      case 3: at[2] = uint8_t(stored >> 16); [[fallthrough]];
      case 2: at[1] = uint8_t(stored >> 8); [[fallthrough]];
      default: at[0] = uint8_t(stored);
    }
    return;
  }
  uint8_t bytes[4] = {uint8_t(stored), uint8_t(stored >> 8), uint8_t(stored >> 16), uint8_t(stored >> 24)};
  storeBytes(linear, bytes, bytesPerPixel_);
}

uint32_t Display::loadPixel(uint32_t linear) {
  uint8_t bytes[4] = {};
  loadBytes(linear, bytes, bytesPerPixel_);
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint32_t Display::linearAt(int32_t x, int32_t y) const {
  uint16_t line = uint16_t(y + originY_);
  uint16_t column = uint16_t(x + originX_);
  return uint32_t(line) * pitch_ + uint32_t(column) * bytesPerPixel_;
}

uint32_t Display::linearOffset(int16_t x, int16_t y) const { return linearAt(x, y); }

// ---- the context's fields -----------------------------------------------------------------

void Display::SetWideStores(int on) { wideStores_ = on != 0 ? 1 : 0; }

uint16_t Display::GetBitsPerPixel() const {
  return modeInfo_[platform::vesa::mode_info::kBitsPerPixel];
}

uint16_t Display::GetBytesPerLine() const {
  return platform::vesa::read16(modeInfo_, platform::vesa::mode_info::kBytesPerScanLine);
}

// ---- pages --------------------------------------------------------------------------------

void Display::SelectDrawPage(int16_t page) {
  width_ = screenWidth_;
  height_ = screenHeight_;
  pitch_ = screenPitch_;
  int16_t p = int8_t(uint8_t(page));
  if (p < 0) p = 0;
  if (p > int16_t(pages_)) p = int16_t(pages_);
  drawingPage_ = p;
  originX_ = 0;
  originY_ = uint16_t(p * height_);
}

void Display::ShowPage(int16_t page) {
  if (page < 0 || page > int16_t(pages_) || page == shownPage_) return;
  shownPage_ = page;
  uint16_t oldStartY = displayStartY_;
  displayStartX_ = 0;
  displayStartY_ = uint16_t(page * height_);
  // The cursor is drawn on the page at the display start: this puts it on the new page. When
  // the page shown is the same (the first flip of a one-page mode), the arrow is already there;
  // carrying it would capture the arrow as the screen under it and then wipe it out.
  bool carryCursor =
      cursor_ != nullptr && cursor_->cursorVisible() && displayStartY_ != oldStartY;
  if (carryCursor) cursor_->handOver();
  platform_.video().vesaSetDisplayStart(0, displayStartY_);
  if (carryCursor && cursor_->cursorVisible()) {
    waitForRetraceStart();
    cursor_->eraseFromOldPage(oldStartY);
  }
}

// On the host's clock the wait is kept for the main loop: wiping the arrow reads neither the
// clock nor a port, so it may come first.
void Display::waitForRetraceStart() { platform_.waits().untilRetraceStarts(); }

}  // namespace vx::gfx
