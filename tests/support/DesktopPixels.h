#pragma once
#include <cstdint>

#include "desktop/Desktop.h"
#include "gfx/Display.h"
#include "machine/Machine.h"

namespace vx::test {

// The pixels of a desktop's pages, read straight from video memory, and the stored form of
// the colours a test expects there.
struct DesktopPixels {
  const machine::Machine& machine;
  const gfx::Display& display;
  desktop::Desktop& desk;

  // The stored pixel at (x, y) of a page.
  uint32_t pixel(int x, int y, int page) const {
    const uint8_t* vram = machine.video().videoMemory();
    uint64_t at = (uint64_t(page) * display.height() + uint64_t(y)) * display.pitch() +
                  uint64_t(x) * display.bytesPerPixel();
    uint32_t value = 0;
    for (int b = 0; b < display.bytesPerPixel(); ++b) value |= uint32_t(vram[at + uint64_t(b)]) << (8 * b);
    return value;
  }
  // On the page shown now.
  uint32_t shown(int x, int y) const { return pixel(x, y, display.shownPage() < 0 ? 0 : display.shownPage()); }
  // On the page shown, with the cursor out of the way.
  uint32_t look(int x, int y) const {
    desk.HideCursor();
    const uint32_t value = shown(x, y);
    desk.ShowCursor();
    return value;
  }
  // The stored form of a colour value in the current depth.
  uint32_t stored(gfx::ColourValue c) const {
    uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    switch (display.GetBitsPerPixel()) {
      case 8: return c & 0xFF;
      case 15: return (r * 1024 + (g & 31) * 32 + (b & 31)) & 0xFFFF;
      case 16: return (r * 2048 + (g & 63) * 32 + (b & 31)) & 0xFFFF;
      case 24: return c & 0xFFFFFF;
      default: return c;
    }
  }
  uint32_t rgb(int r, int g, int b) const { return stored(display.RgbToColour(int16_t(r), int16_t(g), int16_t(b))); }
  uint32_t scheme(int s, int shade) const { return stored(desk.SchemeColour(int16_t(s), int16_t(shade))); }
};

}  // namespace vx::test
