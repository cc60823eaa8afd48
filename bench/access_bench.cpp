// What the modes for those who cannot see the screen well cost: the high-contrast picture of a
// frame beside building the frame itself, and the screen reader's look before a pass at a
// desktop that did not change beside the desktop step of that pass.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BusyDesktop.h"
#include "host/Announcer.h"
#include "host/FrameRenderer.h"
#include "host/HighContrast.h"

namespace {

// The desktop of desktop_bench, with a line of text in each window.
struct BusyDesktop : vx::bench::BusyDesktop {
  BusyDesktop() : vx::bench::BusyDesktop(true) {}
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
