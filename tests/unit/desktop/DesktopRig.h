#pragma once
#include <cstdint>
#include <memory>

#include "desktop/Desktop.h"
#include "gfx/Display.h"
#include "machine/Machine.h"
#include "platform/Platform.h"
#include "support/DesktopPixels.h"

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
    desk.InitGui(width, height, bits);
    desk.DesktopStep();  // the first step flips to page 0 and shows the cursor
  }

  // The mouse as the front end reports it, then one desktop step.
  void step(int x, int y, uint16_t buttons) {
    machine.mouse().hostMoved(x, y, buttons);
    desk.DesktopStep();
  }

  // The pixels of the pages (support/DesktopPixels.h).
  vx::test::DesktopPixels pixels{machine, display, desk};
  uint32_t pixel(int x, int y, int page) const { return pixels.pixel(x, y, page); }
  uint32_t shown(int x, int y) const { return pixels.shown(x, y); }
  uint32_t stored(gfx::ColourValue c) const { return pixels.stored(c); }
  uint32_t rgb(int r, int g, int b) const { return pixels.rgb(r, g, b); }
  uint32_t scheme(int s, int shade) const { return pixels.scheme(s, shade); }
};

}  // namespace vx::desktop::testing
