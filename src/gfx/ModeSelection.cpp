#include <cstring>

#include "gfx/Display.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::gfx {

namespace {

constexpr uint16_t kFirstVesaMode = 0x100, kLastVesaMode = 0x400;
constexpr uint16_t kVgaMode13 = 0x13;
constexpr uint32_t kUnanswered = 0x56455341;  // "ASEV", as the block holds it before the call

struct DepthLayout {
  int16_t depth;
  uint8_t red, green, blue;
  int formatCode;
};
constexpr DepthLayout kLayouts[] = {{8, 0, 0, 0, 0}, {15, 5, 5, 5, 1}, {16, 5, 6, 5, 2}, {24, 8, 8, 8, 4}, {32, 8, 8, 8, 3}};

uint16_t at16(const std::array<uint8_t, 256>& b, size_t offset) { return uint16_t(b[offset] | b[offset + 1] << 8); }

bool matches(const std::array<uint8_t, 256>& info, int16_t width, int16_t height, const DepthLayout& layout) {
  if (at16(info, 18) != uint16_t(width) || at16(info, 20) != uint16_t(height)) return false;
  if (info[25] != layout.depth) return false;
  if (layout.depth == 8) return info[27] >= 4;
  return info[31] == layout.red && info[33] == layout.green && info[35] == layout.blue;
}

}  // namespace

bool Display::DetectVesa() {
  platform_.video().vesaControllerInfo(controllerInfo_);
  uint32_t signature = uint32_t(controllerInfo_[0]) | uint32_t(controllerInfo_[1]) << 8 |
                       uint32_t(controllerInfo_[2]) << 16 | uint32_t(controllerInfo_[3]) << 24;
  return signature < kUnanswered;
}

// Back to text mode, then the program's fatal-error path shows the message (and waits for a
// key when asked) and ends the program.
void Display::fatal(const char* message, bool waitForKey) {
  ReturnToTextMode();
  throw platform::RuntimeError::displayFailure(message, waitForKey);
}

void Display::SelectVesaMode(int16_t width, int16_t height, int16_t depth) {
  if (!DetectVesa()) fatal("VESA not supported", true);
  const DepthLayout* layout = nullptr;
  for (const DepthLayout& l : kLayouts)
    if (l.depth == depth) layout = &l;
  if (layout != nullptr) SetPixelFormat(layout->formatCode);
  uint16_t chosen = 0;
  scratch_.fill(0);
  for (uint32_t mode = kFirstVesaMode; layout != nullptr && mode <= kLastVesaMode; ++mode) {
    platform_.video().vesaModeInfo(uint16_t(mode), scratch_);
    if (at16(scratch_, 18) != 0 && matches(scratch_, width, height, *layout)) {
      chosen = uint16_t(mode);
      break;
    }
    scratch_.fill(0);
  }
  if (chosen == 0) {
    if (width == 320 && height == 200 && depth == 8) chosen = kVgaMode13;
    else fatal("VESA: Mode not found", false);
  }
  SetDisplayMode(chosen);
  SelectRomFont(1);
}

void Display::SetDisplayMode(uint16_t mode) {
  ++modeSetCount_;
  originX_ = originY_ = 0;
  displayStartX_ = displayStartY_ = 0;
  drawingPage_ = 0;
  windowPosition_ = -1;
  shownPage_ = -1;
  platform::VideoBios& bios = platform_.video();
  if (mode == kVgaMode13) {
    if (bios.vesaCurrentMode() != kVgaMode13) bios.setMode(uint8_t(kVgaMode13));
    modeInfo_.fill(0);
    modeInfo_[16] = uint8_t(320 & 0xFF), modeInfo_[17] = uint8_t(320 >> 8);
    modeInfo_[18] = uint8_t(320 & 0xFF), modeInfo_[19] = uint8_t(320 >> 8);
    modeInfo_[20] = 200;
    modeInfo_[25] = 8;
    modeInfo_[29] = 0;
  } else {
    bios.vesaModeInfo(mode, modeInfo_);
    if (bios.vesaCurrentMode() != mode) {
      bios.vesaSetMode(0x12);
      if (bios.vesaCurrentMode() != 0x0C) bios.setMode(0x12);
      bios.vesaSetMode(mode & 0x7FFF);
    }
    // 64 KB halved down to the granularity; a granularity that no halving reaches stops at
    // the first value at or below it.
    uint16_t granularity = field16(4), size = 64;
    windowShift_ = 0;
    while (size > granularity && windowShift_ < 6) {
      size /= 2;
      ++windowShift_;
    }
  }
  pitch_ = screenPitch_ = field16(16);
  width_ = screenWidth_ = field16(18);
  height_ = screenHeight_ = field16(20);
  pages_ = modeInfo_[29];
  clipLeft_ = clipTop_ = 0;
  clipRight_ = int16_t(width_);
  clipBottom_ = int16_t(height_);
  platform_.mouse().setEventRoutine(0x7F, mouseRoutineSegment_, mouseRoutineOffset_);
  platform_.mouse().setHorizontalRange(0, width_);
  platform_.mouse().setVerticalRange(0, height_);
  window_ = bios.window();
}

void Display::ReturnToTextMode() {
  platform_.mouse().setEventRoutine(0, mouseRoutineSegment_, mouseRoutineOffset_);
  platform::VideoBios& bios = platform_.video();
  for (uint8_t mode : {0x04, 0x03, 0x01, 0x03}) bios.setMode(mode);
  platform_.console().clearScreen();
  shownPage_ = -1;
}

}  // namespace vx::gfx
