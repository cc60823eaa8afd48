#include <cstring>

#include "gfx/Display.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::gfx {

namespace {

constexpr uint16_t kFirstVesaMode = 0x100, kLastVesaMode = 0x400;
constexpr uint16_t kVgaMode13 = 0x13;
constexpr uint8_t kVgaMode12 = 0x12;
constexpr uint16_t kAllMouseEvents = 0x7F, kNoMouseEvents = 0;
constexpr uint32_t kUnanswered = 0x56455341;  // "ASEV", as the block holds it before the call

struct DepthLayout {
  int16_t depth;
  uint8_t red, green, blue;
  int formatCode;
};
constexpr DepthLayout kLayouts[] = {{8, 0, 0, 0, 0}, {15, 5, 5, 5, 1}, {16, 5, 6, 5, 2}, {24, 8, 8, 8, 4}, {32, 8, 8, 8, 3}};

using platform::vesa::read16;
namespace info = platform::vesa::mode_info;

// A packed-pixel or direct-colour memory model; below it the planar and text models.
constexpr uint8_t kFirstPackedModel = 4;

bool matches(const platform::VesaBlock& block, int16_t width, int16_t height,
             const DepthLayout& layout) {
  if (read16(block, info::kXResolution) != uint16_t(width) ||
      read16(block, info::kYResolution) != uint16_t(height))
    return false;
  if (block[info::kBitsPerPixel] != layout.depth) return false;
  if (layout.depth == 8) return block[info::kMemoryModel] >= kFirstPackedModel;
  return block[info::kRedMaskSize] == layout.red && block[info::kGreenMaskSize] == layout.green &&
         block[info::kBlueMaskSize] == layout.blue;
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
    if (read16(scratch_, info::kXResolution) != 0 && matches(scratch_, width, height, *layout)) {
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
  forgetAdapterState();
  if (mode == kVgaMode13)
    enterVgaMode13();
  else
    enterVesaMode(mode);
  takeScreenFromModeInformation();
  // The mouse reports every event to the desktop's routine, within the new screen; the upper
  // limits are one past the last pixel.
  platform_.mouse().setEventRoutine(kAllMouseEvents, mouseRoutineSegment_, mouseRoutineOffset_);
  platform_.mouse().setHorizontalRange(0, width_);
  platform_.mouse().setVerticalRange(0, height_);
  window_ = platform_.video().window();
}

// A new mode: the cursor image is built anew for its depth, drawing and the display start
// at the top-left of page 0, and the next pixel access and the next page shown program the
// adapter whatever it did before.
void Display::forgetAdapterState() {
  ++modeSetCount_;
  originX_ = originY_ = 0;
  displayStartX_ = displayStartY_ = 0;
  drawingPage_ = 0;
  windowPosition_ = -1;
  shownPage_ = -1;
}

// The standard 256-colour mode has no mode information: the context is filled by hand, with
// a single page. Its 64,000 bytes never need a second window position.
void Display::enterVgaMode13() {
  platform::VideoBios& bios = platform_.video();
  if (bios.vesaCurrentMode() != kVgaMode13) bios.setMode(uint8_t(kVgaMode13));
  modeInfo_.fill(0);
  platform::vesa::write16(modeInfo_, info::kBytesPerScanLine, 320);
  platform::vesa::write16(modeInfo_, info::kXResolution, 320);
  platform::vesa::write16(modeInfo_, info::kYResolution, 200);
  modeInfo_[info::kBitsPerPixel] = 8;
  modeInfo_[info::kNumberOfImagePages] = 0;
}

void Display::enterVesaMode(uint16_t mode) {
  platform::VideoBios& bios = platform_.video();
  bios.vesaModeInfo(mode, modeInfo_);
  // The mode already set is kept as it is, with what its memory shows.
  if (bios.vesaCurrentMode() != mode) {
    // Through the standard 640x480 16-colour mode first: its set programs every register of
    // the VGA core, so the VESA BIOS starts from a known state whatever mode came before.
    // The check reads 0Ch, not 12h, so mode 12h is in practice set a second time through the
    // standard BIOS function, which also covers a BIOS whose 4F02h ignores standard modes.
    bios.vesaSetMode(kVgaMode12);
    if (bios.vesaCurrentMode() != 0x0C) bios.setMode(kVgaMode12);
    // Bit 15 clear: the adapter clears video memory.
    bios.vesaSetMode(mode & 0x7FFF);
  }
  windowShift_ = windowShiftFor(read16(modeInfo_, info::kWinGranularity));
}

// Window positions are given in granularity units: a 64 KB window index is shifted left by
// the number of halvings from 64 KB down to the granularity. A granularity that no halving
// reaches stops at the first value at or below it.
uint16_t Display::windowShiftFor(uint16_t granularityKiB) {
  uint16_t size = 64, shift = 0;
  while (size > granularityKiB && shift < 6) {
    size /= 2;
    ++shift;
  }
  return shift;
}

// The screen's size and pages as the mode information gives them; the clip rectangle is the
// whole screen (right and bottom exclusive).
void Display::takeScreenFromModeInformation() {
  pitch_ = screenPitch_ = read16(modeInfo_, info::kBytesPerScanLine);
  width_ = screenWidth_ = read16(modeInfo_, info::kXResolution);
  height_ = screenHeight_ = read16(modeInfo_, info::kYResolution);
  pages_ = modeInfo_[info::kNumberOfImagePages];
  clipLeft_ = clipTop_ = 0;
  clipRight_ = int16_t(width_);
  clipBottom_ = int16_t(height_);
}

void Display::ReturnToTextMode() {
  platform_.mouse().setEventRoutine(kNoMouseEvents, mouseRoutineSegment_, mouseRoutineOffset_);
  // A complete video reset: a graphics mode (320x200, 4 colours) first, so that the text
  // modes after it are set from scratch even when the adapter thinks it is in text mode
  // already; then 80x25, 40x25 and 80x25 again, which leaves the BIOS's columns, cursor and
  // font in step with the 80x25 colour text screen that the scripts' text output writes to.
  platform::VideoBios& bios = platform_.video();
  for (uint8_t mode : {0x04, 0x03, 0x01, 0x03}) bios.setMode(mode);
  platform_.console().clearScreen();
  shownPage_ = -1;
}

}  // namespace vx::gfx
