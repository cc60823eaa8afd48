#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "desktop/Desktop.h"
#include "gfx/Display.h"
#include "machine/Machine.h"
#include "platform/Platform.h"

namespace {

using vx::desktop::Desktop;

// A 1024 x 768 x 32 desktop with ten overlapping windows, each with a button, after its
// first step.
struct BusyDesktop {
  vx::machine::Machine machine;
  vx::platform::Platform platform{machine, VORANEX_SOURCE_DIR};
  vx::gfx::Display display{platform};
  Desktop desk{platform, display};

  BusyDesktop() {
    machine.clock().setSource(
        std::make_unique<vx::machine::FixedClock>(0.0, vx::machine::CalendarDate{}));
    desk.StartDesktop(1024, 768, 32);
    display.ClearView(display.RgbToColour(0, 64, 128));
    desk.store().SaveRect(0, 0, 1023, 767, desk.status().backgroundHandle);
    for (int i = 0; i < 10; ++i) {
      int16_t w = desk.CreateWindow(int16_t(40 + 60 * i), int16_t(30 + 40 * i), 400, 300,
                                    "window " + std::to_string(i));
      desk.CreateButton(20, 40, 80, 20, "ok", 1, w);
    }
    step(900, 700, 0);
  }
  void step(int x, int y, uint16_t buttons) {
    machine.mouse().hostMoved(x, y, buttons);
    desk.DesktopStep();
  }
};

// The step that drops a dragged window: the background and every window drawn anew into the
// hidden page. Taking the window up and the flip after the drop are not timed.
void BM_RedrawAfterDrop(benchmark::State& state) {
  BusyDesktop d;
  const vx::desktop::WindowRecord& top = d.desk.tables().windowTable[10];
  for (auto _ : state) {
    state.PauseTiming();
    int x = top.left + 100, y = top.top + 8;
    d.step(x, y, 1);
    d.step(x + 1, y, 1);
    state.ResumeTiming();
    d.step(x + 1, y, 0);
    state.PauseTiming();
    d.step(x + 1, y, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RedrawAfterDrop)->Unit(benchmark::kMillisecond);

void BM_IdleStep(benchmark::State& state) {
  BusyDesktop d;
  for (auto _ : state) d.desk.DesktopStep();
}
BENCHMARK(BM_IdleStep);

// A step in which the mouse moved while a window is dragged: four strips put back, saved at
// the new place and drawn over, and the cursor moved.
void BM_OutlineMove(benchmark::State& state) {
  BusyDesktop d;
  const vx::desktop::WindowRecord& top = d.desk.tables().windowTable[10];
  int x = top.left + 100, y = top.top + 8;
  d.step(x, y, 1);
  int dx = 0;
  for (auto _ : state) {
    dx ^= 1;
    d.step(x + dx, y + dx, 1);
  }
}
BENCHMARK(BM_OutlineMove)->Unit(benchmark::kMicrosecond);

}  // namespace
