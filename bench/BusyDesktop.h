#pragma once
#include <memory>
#include <string>

#include "desktop/Desktop.h"
#include "gfx/Display.h"
#include "machine/Machine.h"
#include "platform/Platform.h"

namespace vx::bench {

// A 1024 x 768 x 32 desktop with ten overlapping windows, each with a button (and, with
// `withText`, a line of white text), after its first step.
struct BusyDesktop {
  machine::Machine machine;
  platform::Platform platform{machine, VORANEX_SOURCE_DIR};
  gfx::Display display{platform};
  desktop::Desktop desk{platform, display};

  explicit BusyDesktop(bool withText = false) {
    machine.clock().setSource(std::make_unique<machine::FixedClock>(0.0, machine::CalendarDate{}));
    desk.StartDesktop(1024, 768, 32);
    display.ClearView(display.RgbToColour(0, 64, 128));
    desk.store().SaveRect(0, 0, 1023, 767, desk.status().backgroundHandle);
    for (int i = 0; i < 10; ++i) {
      int16_t w = desk.CreateWindow(int16_t(40 + 60 * i), int16_t(30 + 40 * i), 400, 300, "window " + std::to_string(i));
      desk.CreateButton(20, 40, 80, 20, "ok", 1, w);
      if (withText)
        desk.printOnDesktop("some text in the window", 12, 80, display.RgbToColour(255, 255, 255), 0xFFFFFFFF);
    }
    step(900, 700, 0);
  }
  void step(int x, int y, uint16_t buttons) {
    machine.mouse().hostMoved(x, y, buttons);
    desk.DesktopStep();
  }
};

}  // namespace vx::bench
