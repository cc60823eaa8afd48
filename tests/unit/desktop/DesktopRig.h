#pragma once
#include <cstdint>
#include <memory>

#include "desktop/Desktop.h"
#include "gfx/Display.h"
#include "machine/Machine.h"
#include "platform/Platform.h"

namespace vx::desktop::testing {

// A fresh PC with the display and the desktop on it. The clock stands still, so the page
// flip's wait for the retrace ends at once.
struct DesktopRig {
  machine::Machine machine;
  platform::Platform platform{machine, VORANEX_SOURCE_DIR};
  gfx::Display display{platform};
  Desktop desk{platform, display};

  DesktopRig() {
    machine.clock().setSource(std::make_unique<machine::FixedClock>(0.0, machine::CalendarDate{}));
  }

  void start(int16_t width = 640, int16_t height = 480, int16_t bits = 32) {
    desk.StartDesktop(width, height, bits);
    desk.store().SaveRect(0, 0, int16_t(width - 1), int16_t(height - 1),
                          desk.status().backgroundHandle);
    desk.DesktopStep();  // the first step flips to page 0 and shows the cursor
  }

  // The mouse as the front end reports it, then one desktop step.
  void step(int x, int y, uint16_t buttons) {
    machine.mouse().hostMoved(x, y, buttons);
    desk.DesktopStep();
  }

  // The stored pixel at (x, y) of a page, read straight from video memory.
  uint32_t pixel(int x, int y, int page) const {
    const uint8_t* vram = machine.video().videoMemory();
    uint64_t at = (uint64_t(page) * display.height() + uint64_t(y)) * display.pitch() +
                  uint64_t(x) * display.bytesPerPixel();
    uint32_t value = 0;
    for (int b = 0; b < display.bytesPerPixel(); ++b)
      value |= uint32_t(vram[at + uint64_t(b)]) << (8 * b);
    return value;
  }
  // On the page shown now.
  uint32_t shown(int x, int y) const {
    return pixel(x, y, display.shownPage() < 0 ? 0 : display.shownPage());
  }
  // The stored form of a colour value in the current depth.
  uint32_t stored(gfx::ColourValue c) const {
    uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    switch (display.GetBitsPerPixel()) {
      case 8:
        return c & 0xFF;
      case 15:
        return (r * 1024 + (g & 31) * 32 + (b & 31)) & 0xFFFF;
      case 16:
        return (r * 2048 + (g & 63) * 32 + (b & 31)) & 0xFFFF;
      case 24:
        return c & 0xFFFFFF;
      default:
        return c;
    }
  }
  uint32_t rgb(int r, int g, int b) const {
    return stored(display.RgbToColour(int16_t(r), int16_t(g), int16_t(b)));
  }
  uint32_t scheme(int s, int shade) const {
    return stored(desk.SchemeColour(int16_t(s), int16_t(shade)));
  }
};

}  // namespace vx::desktop::testing
