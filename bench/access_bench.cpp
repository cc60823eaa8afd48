// What the modes for those who cannot see the screen well cost: the high-contrast picture of a
// frame beside building the frame itself, and the screen reader's look before a pass at a
// desktop that did not change beside the desktop step of that pass.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/Desktop.h"
#include "gfx/Display.h"
#include "host/Announcer.h"
#include "host/FrameRenderer.h"
#include "host/HighContrast.h"
#include "machine/Machine.h"
#include "platform/Platform.h"

namespace {

// A 1024 x 768 x 32 desktop with ten overlapping windows, each with a button and a line of text.
struct BusyDesktop {
  vx::machine::Machine machine;
  vx::platform::Platform platform{machine, VORANEX_SOURCE_DIR};
  vx::gfx::Display display{platform};
  vx::desktop::Desktop desk{platform, display};

  BusyDesktop() {
    machine.clock().setSource(std::make_unique<vx::machine::FixedClock>(0.0, vx::machine::CalendarDate{}));
    desk.StartDesktop(1024, 768, 32);
    display.ClearView(display.RgbToColour(0, 64, 128));
    desk.store().SaveRect(0, 0, 1023, 767, desk.status().backgroundHandle);
    for (int i = 0; i < 10; ++i) {
      int16_t w = desk.CreateWindow(int16_t(40 + 60 * i), int16_t(30 + 40 * i), 400, 300, "window " + std::to_string(i));
      desk.CreateButton(20, 40, 80, 20, "ok", 1, w);
      desk.printOnDesktop("some text in the window", 12, 80, display.RgbToColour(255, 255, 255), 0xFFFFFFFF);
    }
    machine.mouse().hostMoved(900, 700, 0);
    desk.DesktopStep();
  }
};

void BM_RenderFrame(benchmark::State& state) {
  BusyDesktop d;
  vx::host::FrameRenderer renderer(d.machine);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.render().pixels.data());
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

void BM_HighContrast(benchmark::State& state) {
  BusyDesktop d;
  vx::host::FrameRenderer renderer(d.machine);
  const vx::host::RgbImage picture = renderer.render();
  vx::host::HighContrast contrast;
  vx::host::RgbImage out;
  for (auto _ : state) {
    contrast.apply(picture, out);
    benchmark::DoNotOptimize(out.pixels.data());
  }
}
BENCHMARK(BM_HighContrast)->Unit(benchmark::kMillisecond);

void BM_IdleDesktopStep(benchmark::State& state) {
  BusyDesktop d;
  for (auto _ : state) d.desk.DesktopStep();
}
BENCHMARK(BM_IdleDesktopStep);

void BM_ScreenReaderLookAtIdleDesktop(benchmark::State& state) {
  BusyDesktop d;
  vx::host::DesktopView view(d.desk);
  vx::host::Announcer announcer;
  std::vector<std::string> said;
  announcer.lookAtDesktop(view, {900, 700}, said);
  for (auto _ : state) {
    announcer.lookAtDesktop(view, {900, 700}, said);
    benchmark::DoNotOptimize(said.data());
  }
}
BENCHMARK(BM_ScreenReaderLookAtIdleDesktop);

}  // namespace
