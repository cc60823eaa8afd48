// The drawing layer against the physical limit: each operation on a 1024 x 768 page in every
// depth beside memset or memcpy of the same number of bytes, and the frame conversion.
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORANEX_BENCH=ON
//   cmake --build build-bench -j6 && ./build-bench/bench/drawing_bench   (or: make bench)
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "gfx/Display.h"
#include "host/FrameRenderer.h"
#include "machine/Machine.h"
#include "platform/Platform.h"

namespace {

using vx::gfx::Display;

// A fresh rig is built for every run, outside the timed loop. Platform is constructed from machine
// and display from platform, so the members must stay declared in this order.
struct Rig {
  vx::machine::Machine machine;
  vx::platform::Platform platform{machine, std::filesystem::temp_directory_path()};
  Display display{platform};
  explicit Rig(int16_t depth) {
    display.SelectVesaMode(1024, 768, depth);
    display.SetWideStores(1);
  }
  // The display's own pitch is used, so the count follows the row length it reports and not an
  // assumed 1024 pixels times the pixel size. The cast makes the product a size_t.
  size_t pageBytes() const { return size_t(display.pitch()) * display.height(); }
};

constexpr int kImageSide = 256;
// 82 characters; at 8 pixels each that is 656 pixels, which fits on one line of the 1024-pixel
// page.
constexpr const char kText[] = "The quick brown fox jumps over the lazy dog, 0123456789 times over and over again.";

void ClearView(benchmark::State& state) {
  Rig rig(int16_t(state.range(0)));
  uint32_t colour = 0;
  for (auto _ : state) {
    // The colour changes with each pass, and the mask keeps the top bit of each of the three low
    // bytes clear.
    rig.display.ClearView(colour++ & 0x7F7F7F);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rig.pageBytes()));
}

void FillBox(benchmark::State& state) {
  Rig rig(int16_t(state.range(0)));
  uint32_t colour = 0;
  for (auto _ : state) {
    // The corner is the last column and row, 1023 and 767, to match the whole page counted below.
    rig.display.FillBox(0, 0, 1023, 767, colour++ & 0x7F7F7F);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rig.pageBytes()));
}

void MemsetPage(benchmark::State& state) {
  // Bits are rounded up to whole bytes: depth 15 gives (15 + 7) / 8 = 2, the same as 16, and 24
  // gives 3.
  size_t bytes = size_t(1024) * 768 * size_t((state.range(0) + 7) / 8);
  std::vector<uint8_t> page(bytes);
  int value = 0;
  for (auto _ : state) {
    std::memset(page.data(), value++ & 0x7F, bytes);
    // Nothing reads the page, so without this and the clobber the compiler could drop the memset.
    benchmark::DoNotOptimize(page.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void PutImage(benchmark::State& state) {
  Rig rig(int16_t(state.range(0)));
  std::vector<uint8_t> block(rig.display.ImageBlockSize(kImageSide, kImageSide));
  // The block is taken from the screen first, so PutImage gets one in the display's own layout and
  // depth.
  rig.display.GetImage(0, 0, kImageSide - 1, kImageSide - 1, block.data());
  for (auto _ : state) {
    rig.display.PutImage(100, 100, block.data());
    benchmark::ClobberMemory();
  }
  // Four bytes of the block are left out, to set the rate beside MemcpyImage, which counts pixel
  // rows only.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size() - 4));
}

void MemcpyImage(benchmark::State& state) {
  size_t row = size_t(kImageSide) * size_t((state.range(0) + 7) / 8), pitch = size_t(1024) * size_t((state.range(0) + 7) / 8);
  std::vector<uint8_t> source(row * kImageSide), page(pitch * 768);
  for (auto _ : state) {
    // Copies row by row to the position PutImage uses. The column offset is 100 pixels in bytes:
    // at 24 bits row is 768, so 100 * 768 / 256 = 300.
    for (int y = 0; y < kImageSide; ++y) std::memcpy(page.data() + (100 + y) * pitch + 100 * row / kImageSide, source.data() + y * row, row);
    benchmark::DoNotOptimize(page.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

void DrawText(benchmark::State& state) {
  Rig rig(int16_t(state.range(0)));
  for (auto _ : state) {
    // Both colour conversions are inside the loop and so are part of the measured time.
    rig.display.PrintText(0, 100, kText, rig.display.RgbToColour(255, 255, 0), rig.display.RgbToColour(0, 0, 128));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof kText - 1) * 8 * 16 * rig.display.bytesPerPixel());
}

// Fills the rectangle that the text covers, 16 rows of 82 * 8 pixels. At 32 bits a row is 2624
// bytes and one pass 41984.
void MemsetText(benchmark::State& state) {
  size_t bpp = size_t((state.range(0) + 7) / 8), row = (sizeof kText - 1) * 8 * bpp, pitch = 1024 * bpp;
  std::vector<uint8_t> page(pitch * 768);
  for (auto _ : state) {
    for (int y = 0; y < 16; ++y) std::memset(page.data() + (100 + y) * pitch, 0x55, row);
    benchmark::DoNotOptimize(page.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(row) * 16);
}

void RenderFrame32(benchmark::State& state) {
  Rig rig(32);
  rig.display.ClearView(0x123456);
  vx::host::FrameRenderer renderer(rig.machine);
  for (auto _ : state) {
    const auto& image = renderer.render();
    benchmark::DoNotOptimize(image.pixels.data());
  }
  // The 64-bit cast comes first, so the whole product is computed in 64 bits; one frame counts as
  // 3145728 bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 768 * 4);
}

void Depths(benchmark::internal::Benchmark* b) {
  // Each value becomes state.range(0) of a separate run.
  for (int depth : {8, 15, 16, 24, 32}) b->Arg(depth);
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(ClearView)->Apply(Depths);
BENCHMARK(FillBox)->Apply(Depths);
BENCHMARK(MemsetPage)->Apply(Depths);
BENCHMARK(PutImage)->Apply(Depths);
BENCHMARK(MemcpyImage)->Apply(Depths);
BENCHMARK(DrawText)->Apply(Depths);
BENCHMARK(MemsetText)->Apply(Depths);
// The depth is fixed at 32 inside the function, so only the time unit is set here and no arguments
// are given.
BENCHMARK(RenderFrame32)->Unit(benchmark::kMicrosecond);

