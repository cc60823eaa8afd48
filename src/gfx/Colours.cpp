/*
 * Turns red, green and blue into colour numbers for the current depth and looks script colour
 * numbers up in a palette file. RgbToColour leaves each channel in its own byte, while RgbToPixel
 * packs them tightly at 15 and 16 bits. Both take the depth from the mode information, not from
 * what SetPixelFormat stores.
 */
#include <string>

#include "gfx/Display.h"
#include "platform/DataFiles.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::gfx {

namespace {

constexpr const char* kPaletteFile = "data\\8bit.Wgd";
constexpr size_t kRecordBytes = 6;

struct PixelFormat {
  uint8_t pixelShift;
  uint16_t bytesPerPixel;
};
// Indexed by format code, not depth: kLayouts gives 32 bits code 3 and 24 bits code 4.
constexpr PixelFormat kPixelFormats[] = {{0, 1}, {1, 2}, {1, 2}, {2, 4}, {1, 3}};

}  // namespace

void Display::SetPixelFormat(int code) {
  if (code < 0 || code > 4) return;
  pixelShift_ = kPixelFormats[code].pixelShift;
  bytesPerPixel_ = kPixelFormats[code].bytesPerPixel;
}

ColourValue Display::RgbToColour(int16_t red, int16_t green, int16_t blue) const {
  uint32_t r = uint8_t(red), g = uint8_t(green), b = uint8_t(blue);
  switch (GetBitsPerPixel()) {
    case 15: r >>= 3, g >>= 3, b >>= 3; break;
    // White becomes 0x1F3F1F here, but 0xFFFF in RgbToPixel.
    case 16: r >>= 3, g >>= 2, b >>= 3; break;
    default: break;
  }
  return r << 16 | g << 8 | b;
}

uint32_t Display::RgbToPixel(int16_t red, int16_t green, int16_t blue) const {
  uint32_t r = uint8_t(red), g = uint8_t(green), b = uint8_t(blue);
  switch (GetBitsPerPixel()) {
    case 8: return b;
    case 15: return (r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3);
    case 16: return (r >> 3) * 2048 + (g >> 2) * 32 + (b >> 3);
    default: return r << 16 | g << 8 | b;
  }
}

// The file is read anew for every colour number, as the desktop expects no caching.
// A record past the end of the file reads as zeros.
ColourValue Display::MapColour(int16_t colourNumber) {
  if (screenBits_ == 8 || colourNumber < 1) return ColourValue(int32_t(colourNumber));
  std::optional<std::string> file = platform::readDataFile(platform_.files(), kPaletteFile);
  if (!file) throw platform::RuntimeError{std::string("Palette file ") + kPaletteFile + " not found"};
  // Colour 3 starts at byte 18, with its channels in the low bytes at 18, 20 and 22.
  size_t at = size_t(colourNumber) * kRecordBytes;
  auto low = [&](size_t field) -> int16_t { return at + field < file->size() ? uint8_t((*file)[at + field]) : 0; };
  return RgbToColour(low(0), low(2), low(4));
}

}  // namespace vx::gfx
