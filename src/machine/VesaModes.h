#pragma once
#include <cstdint>
#include <vector>

namespace vx::machine {

// One graphics mode the adapter lists through its VESA functions. Direct-colour fields lie
// blue lowest, then green, then red; their sizes are given, their positions follow.
struct VesaModeSpec {
  uint16_t number = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bitsPerPixel = 8;
  uint8_t memoryModel = 4;  // 4 packed pixel, 6 direct colour, 3 planar
  uint8_t redSize = 0, greenSize = 0, blueSize = 0;

  static VesaModeSpec indexed(uint16_t number, uint16_t width, uint16_t height) {
    return {number, width, height, 8, 4, 0, 0, 0};
  }
  // 15, 16, 24 or 32 bits with the usual 5-5-5, 5-6-5 or 8-8-8 fields.
  static VesaModeSpec direct(uint16_t number, uint16_t width, uint16_t height, uint8_t bits);

  uint8_t bytesPerPixel() const { return uint8_t((bitsPerPixel + 7) / 8); }
  uint32_t pitch() const { return uint32_t(width) * bytesPerPixel(); }
};

// The adapter's standard list: 8-bit modes 100h-107h, 15/16/24-bit modes 10Dh-11Bh and
// 32-bit modes from 120h on (320x200, 640x480, 800x600, 1024x768, 1280x1024).
std::vector<VesaModeSpec> standardVesaModes();

}  // namespace vx::machine
