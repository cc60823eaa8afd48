#include <benchmark/benchmark.h>

#include "BusyDesktop.h"

namespace {

using vx::bench::BusyDesktop;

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
