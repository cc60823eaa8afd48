#pragma once
// A fresh PC with a display, the XMS layer and a picture directory of its own (removed afterwards).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gfx/Display.h"
#include "image/Pictures.h"
#include "machine/Machine.h"
#include "platform/Platform.h"
#include "support/TempDir.h"

namespace vx::image::testing {

struct PictureMachine {
  explicit PictureMachine(std::filesystem::path root, machine::MachineConfig config = {})
      : machine(config), platform(machine, std::move(root)), display(platform),
        pictures(platform, display, platform.xms()) {}

  void mode(int16_t width, int16_t height, int16_t bits) { display.SelectVesaMode(width, height, bits); }

  // The stored pixel at (x, y) of page 0, read straight from video memory.
  uint32_t pixel(int x, int y) const {
    const machine::VideoAdapter& video = machine.video();
    const uint8_t* p = video.videoMemory() + size_t(y) * display.pitch() + size_t(x) * display.bytesPerPixel();
    uint32_t v = 0;
    // The lowest byte comes first in video memory: 00 F8 on a 16-bit screen reads as 0xF800.
    for (int k = 0; k < display.bytesPerPixel(); ++k) v |= uint32_t(p[k]) << 8 * k;
    return v;
  }
  const machine::DacEntry& dac(int index) const { return machine.video().dac().entries()[index]; }

  // Members are initialised in the order declared here, and the later ones are built from the
  // earlier ones, so this order must stay.
  machine::Machine machine;
  platform::Platform platform;
  gfx::Display display;
  Pictures pictures;
};

struct PictureTest : ::testing::Test {
  vx::test::TempDir folder;
  std::filesystem::path root = folder.path();
  PictureMachine pc{root};

  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(root / name, std::ios::binary) << bytes;
  }
};

}  // namespace vx::image::testing
