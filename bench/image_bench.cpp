// Pictures: a 1024 x 768 24-bit BMP drawn at natural size and stretched to 1280 x 1024, on a
// 32-bit and on an 8-bit screen (quantization included), beside ImageMagick decoding the same
// file. The counter convert_x says how many times faster than that decode a draw is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Display.h"
#include "image/Pictures.h"
#include "machine/Machine.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024, kHeight = 768;
const char* const kConvert = "/usr/bin/convert";  // Debian's ImageMagick

void put32(std::string& s, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) s[at + k] = char(v >> 8 * k);
}

// A photograph-like test picture: smooth gradients under a fine pattern, so that most of the
// 32768 reduced colours occur and the quantizer has its full work.
const fs::path& picture() {
  static const fs::path path = [] {
    fs::path dir = fs::temp_directory_path() / "voranex-image-bench";
    fs::create_directories(dir);
    const uint32_t stride = (kWidth * 3 + 3) / 4 * 4, offset = 54;
    std::string s(offset + size_t(stride) * kHeight, '\0');
    s[0] = 'B', s[1] = 'M';
    put32(s, 2, uint32_t(s.size()));
    put32(s, 10, offset);
    put32(s, 14, 40);
    put32(s, 18, kWidth);
    put32(s, 22, kHeight);
    s[26] = 1, s[28] = 24;
    for (int y = 0; y < kHeight; ++y) {
      char* row = &s[offset + size_t(stride) * (kHeight - 1 - y)];
      for (int x = 0; x < kWidth; ++x) {
        row[3 * x] = char((x ^ y) & 0xFF);
        row[3 * x + 1] = char(y * 255 / (kHeight - 1));
        row[3 * x + 2] = char(x * 255 / (kWidth - 1));
      }
    }
    std::ofstream(dir / "photo.bmp", std::ios::binary) << s;
    return dir / "photo.bmp";
  }();
  return path;
}

// Median wall time of ImageMagick decoding the picture to raw RGBA, measured once.
double convertSeconds() {
  static const double seconds = [] {
    if (!fs::exists(kConvert)) return 0.0;
    std::string command = std::string(kConvert) + " " + picture().string() + " rgba:- > /dev/null";
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
      auto start = std::chrono::steady_clock::now();
      if (std::system(command.c_str()) != 0) return 0.0;
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }();
  return seconds;
}

struct Screen {
  vx::machine::Machine machine;
  vx::platform::Platform platform{machine, picture().parent_path()};
  vx::gfx::Display display{platform};
  vx::image::Pictures pictures{platform, display, platform.xms()};
  explicit Screen(int16_t bits) { display.SelectVesaMode(1280, 1024, bits); }
};

void drawPicture(benchmark::State& state, int16_t bits, bool stretched) {
  Screen screen(bits);
  if (stretched) {
    screen.pictures.SetImageStretch(1);
    screen.pictures.SetStretchSize(1280, 1024);
  }
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    screen.pictures.DrawBmpFile("photo.bmp", 0, 0);
    benchmark::ClobberMemory();
  }
  double perDraw = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   double(std::max<benchmark::IterationCount>(1, state.iterations()));
  if (double c = convertSeconds(); c > 0) state.counters["convert_x"] = c / perDraw;
}

void BM_Draw32Natural(benchmark::State& state) { drawPicture(state, 32, false); }
void BM_Draw32Stretched(benchmark::State& state) { drawPicture(state, 32, true); }
void BM_Draw8Natural(benchmark::State& state) { drawPicture(state, 8, false); }
void BM_Draw8Stretched(benchmark::State& state) { drawPicture(state, 8, true); }
BENCHMARK(BM_Draw32Natural)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw32Stretched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw8Natural)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw8Stretched)->Unit(benchmark::kMillisecond);

void BM_ImageMagickDecode(benchmark::State& state) {
  if (!fs::exists(kConvert)) {
    state.SkipWithError("no /usr/bin/convert (Debian package imagemagick)");
    return;
  }
  std::string command = std::string(kConvert) + " " + picture().string() + " rgba:- > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("convert failed");
}
BENCHMARK(BM_ImageMagickDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
