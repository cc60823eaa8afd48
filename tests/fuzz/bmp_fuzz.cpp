// libFuzzer target: the BMP reader and the drawing that follows it. The input is the picture
// file itself; its reserved header bytes 6 to 9, which the reader ignores, choose the screen
// depth, the placement and the stretching, so that files of the BMP suite serve as seeds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "gfx/Display.h"
#include "image/BackgroundImage.h"
#include "image/Pictures.h"
#include "machine/Machine.h"
#include "platform/Platform.h"

namespace {

using namespace vx;

// One PC per screen depth, its mode set once.
struct Harness {
  Harness(std::filesystem::path dir, int16_t depth)
      : root(std::move(dir)), machine(config()), platform(machine, root), display(platform),
        pictures(platform, display, platform.xms()) {
    display.SelectVesaMode(320, 200, depth);
  }
  static machine::MachineConfig config() {
    machine::MachineConfig c;
    c.videoMemoryMiB = 4;
    c.extendedMemoryMiB = 32;
    return c;
  }
  std::filesystem::path root;
  machine::Machine machine;
  platform::Platform platform;
  gfx::Display display;
  image::Pictures pictures;
};

constexpr std::array<int16_t, 5> kDepths = {32, 8, 16, 15, 24};

const std::filesystem::path& directory() {
  static const std::filesystem::path dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "bmp_fuzz.XXXXXX").string();
    if (mkdtemp(d.data()) == nullptr) std::abort();
    return std::filesystem::path(d);
  }();
  return dir;
}

Harness& harness(size_t depthIndex) {
  static std::array<std::unique_ptr<Harness>, kDepths.size()> harnesses;
  if (!harnesses[depthIndex]) harnesses[depthIndex] = std::make_unique<Harness>(directory(), kDepths[depthIndex]);
  return *harnesses[depthIndex];
}

void draw(Harness& h, uint8_t how, int8_t x, int8_t y) {
  switch (how % 4) {
    case 0: h.pictures.DrawBmpFile("p.bmp", x, y); break;
    case 1: image::drawBackgroundImage(h.pictures, "p.bmp", "stretch", 320, 200); break;
    case 2: image::drawBackgroundImage(h.pictures, "p.bmp", "center", 320, 200); break;
    case 3:
      h.pictures.SetImageStretch(1);
      h.pictures.SetStretchSize(int16_t(x) * 8, int16_t(y) * 8);
      h.pictures.DrawBmpFile("p.bmp", x, y);
      h.pictures.SetImageStretch(0);
      break;
  }
  if (h.machine.xms().blockCount() != 0) std::abort();  // every call frees its store
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(directory() / "p.bmp", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  auto reserved = [&](size_t at) { return at < size ? data[at] : uint8_t(0); };
  size_t depthIndex = reserved(6) % kDepths.size();
  draw(harness(depthIndex), reserved(7), int8_t(reserved(8)), int8_t(reserved(9)));
  return 0;
}
