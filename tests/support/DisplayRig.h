#pragma once
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

#include "gfx/Display.h"
#include "machine/Machine.h"
#include "platform/Platform.h"
#include "support/TempDir.h"

namespace vx::test {

inline machine::MachineConfig smallConfig(uint32_t vramMiB = 2, uint16_t granularityKiB = 64) {
  machine::MachineConfig c;
  c.videoMemoryMiB = vramMiB;
  c.windowGranularityKiB = granularityKiB;
  return c;
}

// A fresh machine, platform and display; video memory read back directly from the adapter.
struct DisplayRig {
  TempDir dir;
  machine::Machine machine;
  platform::Platform platform{machine, dir.path()};
  gfx::Display display{platform};

  explicit DisplayRig(machine::MachineConfig config = smallConfig()) : machine(std::move(config)) {}

  const uint8_t* vram() const { return machine.video().videoMemory(); }
  uint32_t bytesPerPixel() const { return display.bytesPerPixel(); }
  // The stored pixel at (x, y) of page 0, zero-extended.
  uint32_t pixel(int x, int y) const {
    uint32_t v = 0;
    const uint8_t* p = vram() + size_t(y) * display.pitch() + size_t(x) * bytesPerPixel();
    std::memcpy(&v, p, bytesPerPixel());
    return v;
  }
  // Every pixel of page 0 that is not zero.
  std::set<std::pair<int, int>> litPixels() const {
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < display.height(); ++y)
      for (int x = 0; x < display.width(); ++x)
        if (pixel(x, y) != 0) lit.insert({x, y});
    return lit;
  }
};

using Pixels = std::set<std::pair<int, int>>;

}  // namespace vx::test
